#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace fichas {

// All promotional flyers as a grid of pictures, loaded ten at a time while scrolling; each cell
// downloads its flyer.
class DownloadFlyersScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    explicit DownloadFlyersScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
};

} // namespace fichas
