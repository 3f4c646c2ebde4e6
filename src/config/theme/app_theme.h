#pragma once

#include "ui/theme_data.h"

class QApplication;

namespace apptheme {

inline constexpr std::uint32_t seedColor = 0xFFFFFF00;

class AppTheme
{
public:
    [[nodiscard]] ui::ThemeData getTheme() const;
};

// Loads the embedded fonts and makes `theme` the application's look (palette, font, kit colours).
void installTheme(QApplication &app, const ui::ThemeData &theme);

} // namespace apptheme
