/*
 * Makes outside text safe to lay out as one plain line, truncating at a UTF-16 length and
 * replacing control characters with spaces.
 */
#include "ui/plain_text.h"

namespace ui {

QString plainText(const QString &text, int maxLength)
{
    // Example: 301 units with a maximum of 300 keep 300, or 299 when the last is a high surrogate,
    // and then get the ellipsis.
    const bool cut = text.size() > maxLength;
    QString out = cut ? text.left(maxLength) : text;
    // Never end on half a surrogate pair.
    if (cut && !out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Replaced are the C0 controls, DEL, the C1 range, and the line and paragraph separators.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    if (cut)
        out.append(QChar(0x2026));
    return out;
}

} // namespace ui
