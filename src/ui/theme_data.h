#pragma once

#include "config/theme/color_scheme.h"

#include <QColor>
#include <QFont>

namespace ui {

// Everything the widget kit draws with; produced by AppTheme and installed once at start-up.
struct ThemeData
{
    theme::ColorScheme colorScheme {};
    bool useMaterial3 = true;
    bool centerAppBarTitle = false;
    QString fontFamily;
    QString iconFontFamily;

    [[nodiscard]] static QColor c(std::uint32_t argb) { return QColor::fromRgba(argb); }
};

// The accent that the login and home screens put on top of the theme.
inline constexpr std::uint32_t amberArgb = 0xFFFFB71B;
[[nodiscard]] inline QColor amber()
{
    return QColor::fromRgba(amberArgb);
}

void setTheme(const ThemeData &theme);
[[nodiscard]] const ThemeData &theme();
[[nodiscard]] inline const theme::ColorScheme &scheme()
{
    return theme().colorScheme;
}
[[nodiscard]] inline QColor color(std::uint32_t argb)
{
    return QColor::fromRgba(argb);
}

// A font of the theme's family at a pixel size and weight.
[[nodiscard]] QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace ui
