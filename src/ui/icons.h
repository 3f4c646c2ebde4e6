/*
 * Names the code points of the icon font that the screens use and declares the helpers in
 * icons.cpp that render them. A code point goes to icon or iconPixmap together with a color and a
 * logical pixel size, and comes back as a QIcon or a transparent square pixmap with the glyph
 * centered.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace ui {

// Code points of the Material Icons font that the screens use.
namespace icons {
// Each value is a single UTF-16 unit that iconPixmap draws as a one-character string, so only
// glyphs below 0x10000 fit here.
inline constexpr char16_t home = 0xe88a;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t fileUpload = 0xe2c6;
inline constexpr char16_t upload = 0xf09b;
inline constexpr char16_t uploadFile = 0xe9fc;
inline constexpr char16_t fileDownload = 0xe2c4;
inline constexpr char16_t group = 0xe7ef;
inline constexpr char16_t personAddAlt = 0xea4d;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t arrowForwardIos = 0xe5e1;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t menu = 0xe5d2;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t mail = 0xe0be;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t brokenImage = 0xe3ad;
inline constexpr char16_t pictureAsPdf = 0xe415;
inline constexpr char16_t code = 0xe86f;
inline constexpr char16_t save = 0xe161;
} // namespace icons

// The theme's icon family, or "Material Icons" when that is empty, at `pixelSize` pixels with
// hinting off.
[[nodiscard]] QFont iconFont(int pixelSize);
// `pixelSize` is logical: the pixmap holds pixelSize times devicePixelRatio device pixels per
// side.
[[nodiscard]] QPixmap iconPixmap(char16_t codePoint, int pixelSize, const QColor &color,
                                 qreal devicePixelRatio = 1.0);
// The QIcon carries a 1x and a 2x pixmap of the same glyph, 24 logical pixels square unless told
// otherwise.
[[nodiscard]] QIcon icon(char16_t codePoint, const QColor &color, int pixelSize = 24);

} // namespace ui
