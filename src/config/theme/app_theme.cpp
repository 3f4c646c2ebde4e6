/*
 * Builds the theme data from the seed colour and installs it in a QApplication. It registers the
 * embedded fonts and hands the theme to the ui kit. It then switches to the Fusion style and maps
 * colour-scheme roles onto the Qt palette and base font. The family names stored in the installed
 * theme are those reported for the loaded files. The theme's own names are used only as fallbacks
 * when a file fails to load.
 */
#include "config/theme/app_theme.h"

#include "config/theme/color_scheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>
#include <QStyleFactory>

namespace apptheme {

using namespace Qt::StringLiterals;

namespace {
// Returns the first family the font database reports for the file. It returns fallback when
// registration fails (id below 0) or reports no families. A missing or compressed resource goes
// through addApplicationFont with the resource path instead of the raw bytes.
QString loadFont(const QString &resource, const QString &fallback)
{
    // The fonts are stored uncompressed, so the database can use the embedded bytes in place
    // instead of a private copy of each file.
    const QResource embedded(resource);
    const int id = embedded.isValid() && embedded.compressionAlgorithm() == QResource::NoCompression
        ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(embedded.data()), static_cast<int>(embedded.size())))
        : QFontDatabase::addApplicationFont(resource);
    const QStringList families
        = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? fallback : families.first();
}
} // namespace

ui::ThemeData AppTheme::getTheme() const
{
    ui::ThemeData data;
    // Light tonal-spot scheme at standard contrast, derived from seedColor.
    data.colorScheme = theme::tonalSpotLightScheme(seedColor);
    data.useMaterial3 = true;
    data.centerAppBarTitle = false;
    data.fontFamily = u"Roboto"_s;
    data.iconFontFamily = u"Material Icons"_s;
    return data;
}

void installTheme(QApplication &app, const ui::ThemeData &theme)
{
    ui::ThemeData installed = theme;
    // Only the regular face decides fontFamily; the medium and bold files are registered for their
    // weights, and the names they return are not used.
    installed.fontFamily = loadFont(u":/fonts/Roboto-Regular.ttf"_s, theme.fontFamily);
    loadFont(u":/fonts/Roboto-Medium.ttf"_s, theme.fontFamily);
    loadFont(u":/fonts/Roboto-Bold.ttf"_s, theme.fontFamily);
    installed.iconFontFamily
        = loadFont(u":/fonts/MaterialIcons-Regular.ttf"_s, theme.iconFontFamily);
    ui::setTheme(installed);

    // Fusion draws the few stock controls (scroll bars, tooltips) the same way everywhere.
    if (auto *fusion = QStyleFactory::create(u"Fusion"_s))
        QApplication::setStyle(fusion);

    const auto &s = installed.colorScheme;
    // Scheme colours are 32-bit ARGB words; fromRgba keeps the alpha byte instead of forcing full
    // opacity.
    const auto c = [](std::uint32_t argb) {
        return QColor::fromRgba(argb);
    };
    QPalette pal;
    pal.setColor(QPalette::Window, c(s.surface));
    pal.setColor(QPalette::WindowText, c(s.onSurface));
    pal.setColor(QPalette::Base, c(s.surface));
    pal.setColor(QPalette::AlternateBase, c(s.surfaceContainerLow));
    pal.setColor(QPalette::Text, c(s.onSurface));
    pal.setColor(QPalette::PlaceholderText, c(s.onSurfaceVariant));
    pal.setColor(QPalette::Button, c(s.surfaceContainer));
    pal.setColor(QPalette::ButtonText, c(s.primary));
    pal.setColor(QPalette::Highlight, c(s.primary));
    pal.setColor(QPalette::HighlightedText, c(s.onPrimary));
    pal.setColor(QPalette::ToolTipBase, c(s.inverseSurface));
    pal.setColor(QPalette::ToolTipText, c(s.onInverseSurface));
    pal.setColor(QPalette::Link, c(s.primary));
    // Disabled text is onSurface at 38% opacity. It is set only in the Disabled group, for Text,
    // WindowText and ButtonText.
    QColor disabled = c(s.onSurface);
    disabled.setAlphaF(0.38);
    pal.setColor(QPalette::Disabled, QPalette::Text, disabled);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    app.setPalette(pal);

    // Uses the family name that loading actually produced, so a failed font load falls back to the
    // theme's name.
    QFont base(installed.fontFamily);
    base.setPixelSize(14);
    app.setFont(base);
}

} // namespace apptheme
