#pragma once

#include <QString>

namespace ui {

// The longest outside text (a server's "detail", a name) the screens show at once.
inline constexpr int maxShownTextLength = 300;

// Outside text made fit to show as one plain paragraph: line breaks and other control characters
// become spaces, and a text longer than `maxLength` is cut with an ellipsis. Labels that show it
// also use Qt::PlainText, so markup arrives as the characters it is made of.
[[nodiscard]] QString plainText(const QString &text, int maxLength = maxShownTextLength);

} // namespace ui
