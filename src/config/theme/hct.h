#pragma once

// Colour science behind the theme: CAM16 appearance model, the HCT colour space
// (CAM16 hue and chroma with L* as tone), tonal palettes and WCAG contrast on tones.
// Pure computation on 0xAARRGGBB values, no Qt.

#include <array>
#include <cstdint>

namespace theme {

using Argb = std::uint32_t;

[[nodiscard]] constexpr Argb argbFromRgb(int red, int green, int blue)
{
    return 0xFF000000u | (static_cast<Argb>(red & 0xFF) << 16)
        | (static_cast<Argb>(green & 0xFF) << 8) | static_cast<Argb>(blue & 0xFF);
}
[[nodiscard]] constexpr int redOf(Argb argb)
{
    return static_cast<int>((argb >> 16) & 0xFF);
}
[[nodiscard]] constexpr int greenOf(Argb argb)
{
    return static_cast<int>((argb >> 8) & 0xFF);
}
[[nodiscard]] constexpr int blueOf(Argb argb)
{
    return static_cast<int>(argb & 0xFF);
}

// sRGB channel (0..255) to linear light scaled to 0..100, and back (rounded, clamped).
[[nodiscard]] double linearized(int component);
[[nodiscard]] int delinearized(double linear);

// Relative luminance Y (0..100) <-> CIE L* (0..100). HCT tone is L*.
[[nodiscard]] double yFromLstar(double lstar);
[[nodiscard]] double lstarFromY(double y);
[[nodiscard]] double lstarFromArgb(Argb argb);
// Grey with the given L*.
[[nodiscard]] Argb argbFromLstar(double lstar);

// Wraps to [0, 360).
[[nodiscard]] double sanitizeDegrees(double degrees);

// CAM16 surround and adaptation state. standard() is the one HCT is defined with:
// D65 white, 200/pi * Y(L*50)/100 cd/m^2, L*50 background, average surround.
struct ViewingConditions
{
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    double fl = 0;
    double flRoot = 0;
    double z = 0;
    std::array<double, 3> rgbD {};

    [[nodiscard]] static ViewingConditions make(const std::array<double, 3> &whitePoint,
                                                double adaptingLuminance, double backgroundLstar,
                                                double surround, bool discountingIlluminant);
    [[nodiscard]] static const ViewingConditions &standard();
};

struct Cam16
{
    double hue = 0;
    double chroma = 0;
    double j = 0;
    double q = 0;
    double m = 0;
    double s = 0;
    double jstar = 0;
    double astar = 0;
    double bstar = 0;

    [[nodiscard]] static Cam16
    fromArgb(Argb argb, const ViewingConditions &vc = ViewingConditions::standard());
    [[nodiscard]] static Cam16 fromJch(double j, double chroma, double hue,
                                       const ViewingConditions &vc = ViewingConditions::standard());
    // Inverse model; out-of-gamut results are clamped per channel.
    [[nodiscard]] Argb toArgb(const ViewingConditions &vc = ViewingConditions::standard()) const;
};

// Finds the sRGB colour with the given hue and L*, and the chroma closest to the request
// (the highest available when the request is out of gamut).
[[nodiscard]] Argb solveHct(double hue, double chroma, double tone);

class Hct
{
public:
    // The requested values are solved into sRGB; the getters report the colour actually reached.
    Hct(double hue, double chroma, double tone);
    [[nodiscard]] static Hct fromArgb(Argb argb);

    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double chroma() const { return m_chroma; }
    [[nodiscard]] double tone() const { return m_tone; }
    [[nodiscard]] Argb toArgb() const { return m_argb; }

private:
    explicit Hct(Argb argb);

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    Argb m_argb = 0xFF000000u;
};

// A hue and chroma; every tone 0..100 of it.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);
    [[nodiscard]] static TonalPalette fromArgb(Argb argb);

    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double chroma() const { return m_chroma; }
    [[nodiscard]] Argb tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};

// WCAG contrast expressed on tones (L*), so it holds for any hue at that tone.
namespace contrast {
// 1..21; tones are clamped to 0..100.
[[nodiscard]] double ratioOfTones(double toneA, double toneB);
// Lightest/darkest tone reaching the ratio against `tone`, or -1 when impossible.
[[nodiscard]] double lighter(double tone, double ratio);
[[nodiscard]] double darker(double tone, double ratio);
// As above, but falling back to 100 / 0 when the ratio is out of reach.
[[nodiscard]] double lighterUnsafe(double tone, double ratio);
[[nodiscard]] double darkerUnsafe(double tone, double ratio);
} // namespace contrast

} // namespace theme
