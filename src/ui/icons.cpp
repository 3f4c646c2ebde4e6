/*
 * Turns a code point of the icon font into something a widget can show. iconFont picks the family
 * from the theme, iconPixmap paints one glyph centered in a square transparent pixmap with that
 * font, and icon packs the 1x and 2x pixmaps into one QIcon.
 */
#include "ui/icons.h"

#include "ui/theme_data.h"

#include <QPainter>

namespace ui {

QFont iconFont(int pixelSize)
{
    // An empty family in the theme falls back to "Material Icons".
    QFont f(theme().iconFontFamily.isEmpty() ? QStringLiteral("Material Icons")
                                             : theme().iconFontFamily);
    f.setPixelSize(pixelSize);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPixmap iconPixmap(char16_t codePoint, int pixelSize, const QColor &color, qreal devicePixelRatio)
{
    // Device pixels are the logical size times the ratio: 24 at 2.0 gives a 48x48 pixmap. Setting
    // the ratio lets the painter draw in the 24x24 logical rectangle below.
    QPixmap pm(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(iconFont(pixelSize));
    p.setPen(color);
    p.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, QString(QChar(codePoint)));
    return pm;
}

QIcon icon(char16_t codePoint, const QColor &color, int pixelSize)
{
    QIcon result;
    // Both densities are added so QIcon can pick the sharper one for the screen.
    result.addPixmap(iconPixmap(codePoint, pixelSize, color, 1.0));
    result.addPixmap(iconPixmap(codePoint, pixelSize, color, 2.0));
    return result;
}

} // namespace ui
