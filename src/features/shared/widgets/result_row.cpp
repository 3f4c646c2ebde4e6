/*
 * Builds one horizontal row from a preview URL and a name: a network image, a bold wrapping label
 * and a download icon button. The row keeps no state after construction. Its only output is
 * downloadRequested, forwarded from the button's click.
 */
#include "features/shared/widgets/result_row.h"

#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/network_image.h"
#include "ui/theme_data.h"

#include <QHBoxLayout>
#include <QLabel>

namespace shared {

using namespace Qt::StringLiterals;

ResultRow::ResultRow(const QUrl &previewUrl, const QString &nombre, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(16);
    auto *preview = new ui::NetworkImage(previewUrl, QSize(250, 250),
                                         u":/assets/images/no-image.png"_s, QSize(150, 150), this);
    preview->setAccessibleName(u"Vista previa de "_s + nombre);
    layout->addWidget(preview);
    auto *name = new QLabel(nombre, this);
    name->setFont(ui::font(16, QFont::Bold));
    name->setWordWrap(true);
    // Plain-text format shows markup-like characters in a name as typed instead of rendering them.
    name->setTextFormat(Qt::PlainText);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 gives the name all the width left between the preview and the button.
    layout->addWidget(name, 1);
    auto *download = new ui::IconButton(ui::icons::fileDownload, u"Descargar"_s, this);
    download->setAccessibleName(u"Descargar "_s + nombre);
    // clicked carries a bool that Qt drops when connecting to the argument-less signal.
    connect(download, &QAbstractButton::clicked, this, &ResultRow::downloadRequested);
    layout->addWidget(download);
}

} // namespace shared
