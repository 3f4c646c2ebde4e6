// Reference values are the published expectations of Google's material-color-utilities tests
// (cam_test, hct_test, palettes_test / tones_test, scheme_tonal_spot_test), seed 0xFF0000FF.

#include "config/theme/color_scheme.h"
#include "config/theme/hct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using theme::ColorScheme;
using Field = std::uint32_t ColorScheme::*;

// Red, green, blue, white and black are converted to CAM16 and each of six correlates is compared
// to three decimals.
TEST(ThemeHct, Cam16MatchesPublishedAppearanceValues)
{
    struct Case
    {
        std::uint32_t argb;
        // Hue in degrees, then chroma, lightness J, colorfulness M, saturation s and brightness Q.
        double hue, chroma, j, m, s, q;
    };
    const std::vector<Case> cases = {
        {0xFFFF0000, 27.408, 113.357, 46.445, 89.494, 91.889, 105.988},
        {0xFF00FF00, 142.139, 108.410, 79.331, 85.587, 78.604, 138.520},
        {0xFF0000FF, 282.788, 87.230, 25.465, 68.867, 93.674, 78.481},
        {0xFFFFFFFF, 209.492, 2.869, 100.0, 2.265, 12.068, 155.521},
        {0xFF000000, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        // The colour is printed in hex, so a failure names the case it came from.
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        const theme::Cam16 cam = theme::Cam16::fromArgb(c.argb);
        EXPECT_NEAR(cam.hue, c.hue, 0.001);
        EXPECT_NEAR(cam.chroma, c.chroma, 0.001);
        EXPECT_NEAR(cam.j, c.j, 0.001);
        EXPECT_NEAR(cam.m, c.m, 0.001);
        EXPECT_NEAR(cam.s, c.s, 0.001);
        EXPECT_NEAR(cam.q, c.q, 0.001);
    }
    // L* 50 corresponds to a relative luminance Y of about 18.418 on a 0 to 100 scale.
    EXPECT_NEAR(theme::yFromLstar(50.0), 18.418, 0.001);
}

TEST(ThemeHct, ConversionsRoundTrip)
{
    // Primaries, white, a grey and several mixed colours; each one must survive both conversions
    // exactly.
    for (const std::uint32_t argb :
         {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF777777u, 0xFF4285F4u, 0xFFFFFF00u,
          0xFF6750A4u, 0xFF123456u}) {
        SCOPED_TRACE(testing::Message() << std::hex << argb);
        const theme::Cam16 cam = theme::Cam16::fromArgb(argb);
        // Exact equality: going back from CAM16 must land on the same 8-bit channels, not merely
        // nearby.
        EXPECT_EQ(cam.toArgb(), argb);
        const theme::Hct hct = theme::Hct::fromArgb(argb);
        // Rebuilding from its own hue, chroma and tone makes the solver find the original colour
        // again.
        EXPECT_EQ(theme::Hct(hct.hue(), hct.chroma(), hct.tone()).toArgb(), argb);
        // The tone of an Hct is the colour's L*, to within 1e-9.
        EXPECT_NEAR(hct.tone(), theme::lstarFromArgb(argb), 1e-9);
    }
}

TEST(ThemeHct, SolverClampsChromaToTheGamutButKeepsHueAndTone)
{
    // Far more chroma than sRGB holds: the result sits on the gamut edge.
    const theme::Hct hct(120.0, 200.0, 50.0);
    // Hue may drift by up to 2 degrees and tone by half a unit, but chroma must fall below the 200
    // requested.
    EXPECT_NEAR(hct.hue(), 120.0, 2.0);
    EXPECT_NEAR(hct.tone(), 50.0, 0.5);
    EXPECT_LT(hct.chroma(), 200.0);
    const std::uint32_t argb = hct.toArgb();
    // At least one channel at 0 or 255 means the colour touches the sRGB boundary; a result with
    // every channel strictly inside would fail.
    const bool onEdge = theme::redOf(argb) == 0 || theme::redOf(argb) == 255
        || theme::greenOf(argb) == 0 || theme::greenOf(argb) == 255 || theme::blueOf(argb) == 0
        || theme::blueOf(argb) == 255;
    EXPECT_TRUE(onEdge) << std::hex << argb;
}

TEST(ThemeTonalPalette, TonesMatchPublishedPalettes)
{
    const theme::Hct blue = theme::Hct::fromArgb(0xFF0000FF);
    // The primary palette keeps the seed's own hue and chroma; the secondary keeps the hue at
    // chroma 16.
    const theme::TonalPalette primary(blue.hue(), blue.chroma());
    const theme::TonalPalette secondary(blue.hue(), 16.0);
    struct Case
    {
        double tone;
        std::uint32_t primary;
        // Only tones 3 and 99 skip the secondary check; tone 0 expects opaque black, which is
        // non-zero, so it is checked.
        std::uint32_t secondary; // 0: not published
    };
    const std::vector<Case> cases = {
        {0, 0xFF000000, 0xFF000000},  {3, 0xFF00003C, 0},
        {10, 0xFF00006E, 0xFF191A2C}, {20, 0xFF0001AC, 0xFF2E2F42},
        {30, 0xFF0000EF, 0xFF444559}, {40, 0xFF343DFF, 0xFF5C5D72},
        {50, 0xFF5A64FF, 0xFF75758B}, {60, 0xFF7C84FF, 0xFF8F8FA6},
        {70, 0xFF9DA3FF, 0xFFA9A9C1}, {80, 0xFFBEC2FF, 0xFFC5C4DD},
        {90, 0xFFE0E0FF, 0xFFE1E0F9}, {95, 0xFFF1EFFF, 0xFFF1EFFF},
        {99, 0xFFFFFBFF, 0},          {100, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tone " << c.tone);
        // tone returns a packed ARGB value, so the comparison is exact.
        EXPECT_EQ(primary.tone(c.tone), c.primary);
        if (c.secondary != 0) {
            EXPECT_EQ(secondary.tone(c.tone), c.secondary);
        }
    }
}

TEST(ThemeContrast, RatioOfTones)
{
    // Tone 0 against 100 gives (100 + 5) / (0 + 5) = 21, the largest ratio; equal tones give 1.
    EXPECT_NEAR(theme::contrast::ratioOfTones(0, 100), 21.0, 1e-9);
    EXPECT_NEAR(theme::contrast::ratioOfTones(40, 40), 1.0, 1e-9);
    // Out-of-range tones are clamped, and lighter/darker land on the requested ratio.
    EXPECT_NEAR(theme::contrast::ratioOfTones(-10, 110), 21.0, 1e-9);
    // darker and lighter return a tone that, measured against the given tone, reaches at least the
    // requested ratio.
    EXPECT_GE(theme::contrast::ratioOfTones(theme::contrast::darker(90, 4.5), 90), 4.5);
    EXPECT_GE(theme::contrast::ratioOfTones(theme::contrast::lighter(20, 7), 20), 7.0);
    // Against tone 90, whose Y is about 76.3, even tone 100 gives only 105 / 81.3, about 1.29, so
    // lighter returns -1 because no tone reaches 10.
    EXPECT_EQ(theme::contrast::lighter(90, 10), -1.0);
}

TEST(ThemeColorScheme, TonalSpotMatchesPublishedRoles)
{
    // Standard contrast; the library's reduced/high contrast expectations were published for an
    // older contrast algorithm, so those levels are covered by ContrastHoldsAtEveryLevel instead.
    struct Case
    {
        bool dark;
        // A pointer to a ColorScheme member, so a single table can name any role.
        Field field;
        std::uint32_t expected;
        const char *what;
    };
    const std::vector<Case> cases = {
        {false, &ColorScheme::primary, 0xFF555992, "light primary"},
        {false, &ColorScheme::primaryContainer, 0xFFE0E0FF, "light primaryContainer"},
        {false, &ColorScheme::surface, 0xFFFBF8FF, "light surface"},
        {false, &ColorScheme::onSurface, 0xFF1B1B21, "light onSurface"},
        {false, &ColorScheme::onSecondary, 0xFFFFFFFF, "light onSecondary"},
        {false, &ColorScheme::onTertiary, 0xFFFFFFFF, "light onTertiary"},
        {false, &ColorScheme::onError, 0xFFFFFFFF, "light onError"},
        {true, &ColorScheme::primary, 0xFFBEC2FF, "dark primary"},
        {true, &ColorScheme::primaryContainer, 0xFF3E4278, "dark primaryContainer"},
        {true, &ColorScheme::onPrimaryContainer, 0xFFE0E0FF, "dark onPrimaryContainer"},
        {true, &ColorScheme::onTertiaryContainer, 0xFFFFD8EE, "dark onTertiaryContainer"},
        {true, &ColorScheme::onSecondary, 0xFF2E2F42, "dark onSecondary"},
        {true, &ColorScheme::onTertiary, 0xFF46263B, "dark onTertiary"},
        {true, &ColorScheme::onError, 0xFF690005, "dark onError"},
        {true, &ColorScheme::surface, 0xFF131318, "dark surface"},
        {true, &ColorScheme::onSurface, 0xFFE4E1E9, "dark onSurface"},
    };
    for (const Case &c : cases) {
        // Level 0.0 is standard contrast; the scheme is built again for each case.
        const ColorScheme scheme = theme::tonalSpotScheme(0xFF0000FF, c.dark, 0.0);
        // On a mismatch the role's name and the actual value in hex are printed.
        EXPECT_EQ(scheme.*c.field, c.expected) << c.what << ": got " << std::hex << scheme.*c.field;
    }
}

// The guarantees the contrast machinery exists for, at every contrast level: each foreground
// reaches its curve's ratio against its background (4.5 at least where more is asked, unless
// pinned at black or white), containers keep 10 tones from their accents, and background-like
// roles avoid the 50-59 band.
TEST(ThemeColorScheme, ContrastHoldsAtEveryLevel)
{
    struct Curve
    {
        double low, normal, medium, high;
        // Piecewise linear over the contrast level. For kText, level -0.5 gives 4.5 + 2.5 × 0.5 =
        // 5.75, level 0.75 gives 11 + 10 × 0.5 = 16, and any level of 1 or above gives 21.
        [[nodiscard]] double at(double level) const
        {
            if (level <= -1) {
                return low;
            }
            if (level < 0) {
                return low + (normal - low) * (level + 1);
            }
            if (level < 0.5) {
                return normal + (medium - normal) * level / 0.5;
            }
            if (level < 1) {
                return medium + (high - medium) * (level - 0.5) / 0.5;
            }
            return high;
        }
    };
    // Each curve lists the ratio wanted at levels -1, 0, 0.5 and 1 for one kind of pair.
    constexpr Curve kText {4.5, 7, 11, 21};
    constexpr Curve kContainerText {3, 4.5, 7, 11};
    constexpr Curve kAccent {3, 4.5, 7, 7};
    // Containers need no contrast with the surface at low or standard levels, only from medium up.
    constexpr Curve kContainer {0, 0, 3, 4.5};
    struct Pair
    {
        Field foreground;
        Field background;
        Curve curve;
        const char *name;
    };
    using S = ColorScheme;
    // Each foreground is measured against a dim or a bright surface, its own accent or the inverse
    // surface.
    const std::vector<Pair> pairs = {
        {&S::onSurface, &S::surfaceDim, kText, "onSurface/surfaceDim"},
        {&S::onSurface, &S::surfaceBright, kText, "onSurface/surfaceBright"},
        {&S::primary, &S::surfaceDim, kAccent, "primary/surfaceDim"},
        {&S::primary, &S::surfaceBright, kAccent, "primary/surfaceBright"},
        {&S::secondary, &S::surfaceDim, kAccent, "secondary/surfaceDim"},
        {&S::tertiary, &S::surfaceBright, kAccent, "tertiary/surfaceBright"},
        {&S::error, &S::surfaceDim, kAccent, "error/surfaceDim"},
        {&S::onSurfaceVariant, &S::surfaceDim, kContainerText, "onSurfaceVariant/surfaceDim"},
        {&S::outline, &S::surfaceBright, {1.5, 3, 4.5, 7}, "outline/surfaceBright"},
        {&S::primaryContainer, &S::surfaceDim, kContainer, "primaryContainer/surfaceDim"},
        {&S::tertiaryContainer, &S::surfaceBright, kContainer, "tertiaryContainer/surfaceBright"},
        {&S::outlineVariant, &S::surfaceDim, kContainer, "outlineVariant/surfaceDim"},
        {&S::onInverseSurface, &S::inverseSurface, kText, "onInverseSurface/inverseSurface"},
        {&S::inversePrimary, &S::inverseSurface, kAccent, "inversePrimary/inverseSurface"},
        {&S::onPrimary, &S::primary, kText, "onPrimary/primary"},
        {&S::onSecondary, &S::secondary, kText, "onSecondary/secondary"},
        {&S::onTertiary, &S::tertiary, kText, "onTertiary/tertiary"},
        {&S::onError, &S::error, kText, "onError/error"},
        {&S::onPrimaryContainer, &S::primaryContainer, kContainerText, "onPrimaryContainer"},
        {&S::onSecondaryContainer, &S::secondaryContainer, kContainerText, "onSecondaryContainer"},
        {&S::onTertiaryContainer, &S::tertiaryContainer, kContainerText, "onTertiaryContainer"},
        {&S::onErrorContainer, &S::errorContainer, kContainerText, "onErrorContainer"},
    };
    // Pairs of a container and its accent, whose tones must stay about 10 apart.
    const std::vector<std::pair<Field, Field>> deltas = {
        {&S::primaryContainer, &S::primary},
        {&S::secondaryContainer, &S::secondary},
        {&S::tertiaryContainer, &S::tertiary},
        {&S::errorContainer, &S::error},
    };
    // Roles that other colours are drawn on; their tones must stay out of the mid band.
    const std::vector<Field> backgrounds
        = {&S::primary,          &S::primaryContainer,  &S::secondary, &S::secondaryContainer,
           &S::tertiary,         &S::tertiaryContainer, &S::error,     &S::errorContainer,
           &S::surfaceContainer, &S::surfaceVariant};

    // Four seeds × two modes × five levels: 40 schemes, each checked against every rule below.
    for (const std::uint32_t seed : {0xFFFFFF00u, 0xFF0000FFu, 0xFF4285F4u, 0xFF00FF00u}) {
        for (const bool dark : {false, true}) {
            for (const double level : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << seed << std::dec << (dark ? " dark" : " light")
                             << " level " << level);
                const ColorScheme s = theme::tonalSpotScheme(seed, dark, level);
                // Every check compares tones (L*) rather than raw ARGB values.
                const auto tone = [&](Field f) {
                    return theme::lstarFromArgb(s.*f);
                };
                for (const Pair &p : pairs) {
                    const double desired = p.curve.at(level);
                    const double fg = tone(p.foreground);
                    const double actual = theme::contrast::ratioOfTones(fg, tone(p.background));
                    // A foreground already at tone 0 or 100 cannot move any further, so it is held
                    // only to the lower floor.
                    const bool pinned = std::round(fg) == 0.0 || std::round(fg) == 100.0;
                    // Every pair reaches min(desired, 4.5) less 0.05. For example, kText at level
                    // 1 asks 21, but a pinned foreground needs only 4.45; any other foreground
                    // must reach 20.95.
                    EXPECT_GE(actual, std::min(desired, 4.5) - 0.05) << p.name;
                    if (!pinned) {
                        EXPECT_GE(actual, desired - 0.05) << p.name;
                    }
                }
                for (const auto &[container, accent] : deltas) {
                    // Containers sit nearer the surface: lighter in light, darker in dark.
                    const double apart
                        = dark ? tone(accent) - tone(container) : tone(container) - tone(accent);
                    // 9.5 allows half a tone of slack on the 10-tone gap.
                    EXPECT_GE(apart, 9.5);
                }
                for (const Field f : backgrounds) {
                    const double t = tone(f);
                    // A tone from 50.5 up to just under 59.5 fails; 50.4 and 59.5 both pass.
                    EXPECT_FALSE(t >= 50.5 && t < 59.5) << t;
                }
            }
        }
    }
}

TEST(ThemeColorScheme, LightSchemeRolesComeFromPublishedPaletteTones)
{
    // Roles without a direct published scheme value, checked against published palette tones
    // of the same hue and chroma (primary chroma 36 tones appear as other roles' values).
    const ColorScheme s = theme::tonalSpotLightScheme(0xFF0000FF);
    EXPECT_EQ(s.onPrimary, 0xFFFFFFFFu);
    EXPECT_EQ(s.onPrimaryContainer, 0xFF3E4278u); // primary T30 (= dark primaryContainer)
    EXPECT_EQ(s.inversePrimary, 0xFFBEC2FFu); // primary T80 (= dark primary)
    // Some roles are required to equal another role rather than a fixed value.
    EXPECT_EQ(s.surfaceTint, s.primary);
    EXPECT_EQ(s.secondary, 0xFF5C5D72u); // secondary palette T40
    EXPECT_EQ(s.secondaryContainer, 0xFFE1E0F9u); // T90
    EXPECT_EQ(s.onSecondaryContainer, 0xFF444559u); // T30
    EXPECT_EQ(s.background, s.surface);
    EXPECT_EQ(s.shadow, 0xFF000000u);
    EXPECT_EQ(s.scrim, 0xFF000000u);
}

// At standard contrast every role's tone is fixed regardless of the seed.
TEST(ThemeColorScheme, LightRolesSitAtTheirToneForAnySeed)
{
    struct Role
    {
        Field field;
        double tone;
        const char *name;
    };
    const std::vector<Role> roles = {
        {&ColorScheme::primary, 40, "primary"},
        {&ColorScheme::onPrimary, 100, "onPrimary"},
        {&ColorScheme::primaryContainer, 90, "primaryContainer"},
        {&ColorScheme::onPrimaryContainer, 30, "onPrimaryContainer"},
        {&ColorScheme::secondary, 40, "secondary"},
        {&ColorScheme::secondaryContainer, 90, "secondaryContainer"},
        {&ColorScheme::onSecondaryContainer, 30, "onSecondaryContainer"},
        {&ColorScheme::tertiary, 40, "tertiary"},
        {&ColorScheme::tertiaryContainer, 90, "tertiaryContainer"},
        {&ColorScheme::onTertiaryContainer, 30, "onTertiaryContainer"},
        {&ColorScheme::error, 40, "error"},
        {&ColorScheme::errorContainer, 90, "errorContainer"},
        {&ColorScheme::onErrorContainer, 30, "onErrorContainer"},
        {&ColorScheme::surface, 98, "surface"},
        {&ColorScheme::onSurface, 10, "onSurface"},
        {&ColorScheme::surfaceVariant, 90, "surfaceVariant"},
        {&ColorScheme::onSurfaceVariant, 30, "onSurfaceVariant"},
        {&ColorScheme::surfaceContainerLowest, 100, "surfaceContainerLowest"},
        {&ColorScheme::surfaceContainerLow, 96, "surfaceContainerLow"},
        {&ColorScheme::surfaceContainer, 94, "surfaceContainer"},
        {&ColorScheme::surfaceContainerHigh, 92, "surfaceContainerHigh"},
        {&ColorScheme::surfaceContainerHighest, 90, "surfaceContainerHighest"},
        {&ColorScheme::surfaceDim, 87, "surfaceDim"},
        {&ColorScheme::surfaceBright, 98, "surfaceBright"},
        {&ColorScheme::outline, 50, "outline"},
        {&ColorScheme::outlineVariant, 80, "outlineVariant"},
        {&ColorScheme::inverseSurface, 20, "inverseSurface"},
        {&ColorScheme::onInverseSurface, 95, "onInverseSurface"},
        {&ColorScheme::inversePrimary, 80, "inversePrimary"},
    };
    // The same yellow and blue seeds as the contrast test, plus a red one not used there.
    for (const std::uint32_t seed : {0xFFFFFF00u, 0xFF0000FFu, 0xFF4285F4u, 0xFFFF0000u}) {
        const ColorScheme s = theme::tonalSpotLightScheme(seed);
        for (const Role &role : roles) {
            // Each role's L* must lie within 0.5 of its fixed tone, whatever the seed.
            EXPECT_NEAR(theme::lstarFromArgb(s.*role.field), role.tone, 0.5)
                << role.name << " for seed " << std::hex << seed;
        }
    }
}

TEST(ThemeColorScheme, YellowSeedKeepsItsHue)
{
    constexpr std::uint32_t kYellow = 0xFFFFFF00;
    const theme::Hct seed = theme::Hct::fromArgb(kYellow);
    // Yellow's tone is about 97, so roles at tone 40 or 90 must move far from the seed's tone
    // while keeping its hue.
    EXPECT_NEAR(seed.hue(), 111.0, 1.0);
    EXPECT_NEAR(seed.tone(), 97.1, 0.5);

    const ColorScheme s = theme::tonalSpotLightScheme(kYellow);
    const auto hueGap = [](double a, double b) {
        // The shortest angle between two hues: 350 and 10 give 180 − |340 − 180| = 20.
        return 180.0 - std::fabs(std::fabs(a - b) - 180.0);
    };
    struct Accent
    {
        std::uint32_t argb;
        // Tertiary is expected 60 degrees round from the seed's hue, and the others at the seed's
        // hue.
        double hueOffset;
        // The chroma each accent is expected near: 36 for primary and its container, 16 for
        // secondary, 24 for tertiary.
        double chroma;
        const char *name;
    };
    for (const Accent &a :
         {Accent {s.primary, 0, 36, "primary"},
          Accent {s.primaryContainer, 0, 36, "primaryContainer"},
          Accent {s.secondary, 0, 16, "secondary"}, Accent {s.tertiary, 60, 24, "tertiary"}}) {
        const theme::Hct hct = theme::Hct::fromArgb(a.argb);
        // Hue must stay within 3 degrees of the target.
        EXPECT_LT(hueGap(hct.hue(), seed.hue() + a.hueOffset), 3.0) << a.name;
        // Chroma may differ from the target by up to 2.5.
        EXPECT_NEAR(hct.chroma(), a.chroma, 2.5) << a.name;
    }
    // Text roles keep the readable contrast they are built for.
    EXPECT_GE(theme::contrast::ratioOfTones(theme::lstarFromArgb(s.onPrimary),
                                            theme::lstarFromArgb(s.primary)),
              4.5);
    // Text on the surface is held to 7, above the 4.5 for text on primary.
    EXPECT_GE(theme::contrast::ratioOfTones(theme::lstarFromArgb(s.onSurface),
                                            theme::lstarFromArgb(s.surface)),
              7.0);
}

} // namespace
