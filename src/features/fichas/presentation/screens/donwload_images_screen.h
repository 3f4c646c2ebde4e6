#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace fichas {

// Search product images by model and download them.
class DownloadImagesScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    explicit DownloadImagesScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
};

} // namespace fichas
