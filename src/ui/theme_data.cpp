/*
 * Keeps one process-wide ThemeData in a function-local static that setTheme replaces as a whole;
 * font falls back to Roboto when the theme names no family.
 */
#include "ui/theme_data.h"

namespace ui {

namespace {
ThemeData &current()
{
    static ThemeData data;
    return data;
}
} // namespace

void setTheme(const ThemeData &theme)
{
    current() = theme;
}

const ThemeData &theme()
{
    return current();
}

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f(theme().fontFamily.isEmpty() ? QStringLiteral("Roboto") : theme().fontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

} // namespace ui
