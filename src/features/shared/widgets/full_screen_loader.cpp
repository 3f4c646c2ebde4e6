/*
 * Expands in both directions and centres one circular progress indicator, drawn with a stroke
 * width of 4, in a vertical layout.
 */
#include "features/shared/widgets/full_screen_loader.h"

#include "ui/progress_indicator.h"

#include <QVBoxLayout>

namespace shared {

FullScreenLoader::FullScreenLoader(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    auto *indicator = new ui::CircularProgressIndicator(this);
    indicator->setStrokeWidth(4);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
}

} // namespace shared
