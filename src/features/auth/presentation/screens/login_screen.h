#pragma once

#include "core/state/provider.h"

#include <QWidget>

namespace auth {

// The sign-in page: logo beside the two-field form over the login background. No app bar.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
};

} // namespace auth
