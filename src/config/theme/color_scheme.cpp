/*
 * Derives a full colour scheme from one seed colour. Six tonal palettes come from the seed's hue.
 * Each role's recipe names a palette, its nominal light and dark tones per contrast level, and
 * optionally a background role, a contrast curve and a partner role. SchemeResolver resolves tones
 * lazily and caches them. A role with a background first resolves that background's tone, then
 * moves its own tone until it reaches the required contrast ratio against it. The two roles of a
 * container/accent pair are also kept a fixed tone distance apart. tonalSpotScheme asks the
 * resolver for every role and copies the resulting ARGB values into ColorScheme.
 */
#include "config/theme/color_scheme.h"

#include "config/theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace theme {

namespace {

// The enumerators index m_palettes, so their order must match the array built in makePalettes.
enum class Palette { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

enum class Role {
    Background,
    OnBackground,
    Surface,
    SurfaceDim,
    SurfaceBright,
    SurfaceContainerLowest,
    SurfaceContainerLow,
    SurfaceContainer,
    SurfaceContainerHigh,
    SurfaceContainerHighest,
    OnSurface,
    SurfaceVariant,
    OnSurfaceVariant,
    InverseSurface,
    InverseOnSurface,
    Outline,
    OutlineVariant,
    Shadow,
    Scrim,
    SurfaceTint,
    Primary,
    OnPrimary,
    PrimaryContainer,
    OnPrimaryContainer,
    InversePrimary,
    Secondary,
    OnSecondary,
    SecondaryContainer,
    OnSecondaryContainer,
    Tertiary,
    OnTertiary,
    TertiaryContainer,
    OnTertiaryContainer,
    Error,
    OnError,
    ErrorContainer,
    OnErrorContainer,
    // Enumerators before Count each own a slot in the tone cache. The placeholders after it have
    // none, so they must be mapped to a real role (see concrete) before a tone is looked up.
    Count,
    // Background placeholders, not roles of their own.
    None,
    HighestSurface, // surfaceDim in light, surfaceBright in dark
};

constexpr std::size_t kRoleCount = static_cast<std::size_t>(Role::Count);

// A value for each contrast level: reduced (-1), standard (0), medium (0.5) and high (1),
// interpolated in between.
struct ContrastCurve
{
    double low;
    double normal;
    double medium;
    double high;

    // Example: kText at level 0.25 gives lerp(7, 11, 0.5) = 9, and at -0.5 gives lerp(4.5, 7, 0.5)
    // = 5.75. Levels at or below -1 give low, and levels at or above 1 give high.
    [[nodiscard]] double at(double level) const
    {
        const auto lerp = [](double a, double b, double t) {
            return (1.0 - t) * a + t * b;
        };
        if (level <= -1.0) {
            return low;
        }
        if (level < 0.0) {
            return lerp(low, normal, level + 1.0);
        }
        if (level < 0.5) {
            return lerp(normal, medium, level / 0.5);
        }
        if (level < 1.0) {
            return lerp(medium, high, (level - 0.5) / 0.5);
        }
        return high;
    }
};

constexpr ContrastCurve fixedTone(double tone)
{
    return {tone, tone, tone, tone};
}

// A container and its accent must stay `delta` tones apart; the container is the one nearer
// to the surface.
struct TonePair
{
    Role container;
    Role accent;
    double delta;
    // When the accent alone lands in the 50-59 band, true moves both tones and false moves only
    // the accent. Every pair built here uses false.
    bool stayTogether;
};

struct Recipe
{
    Palette palette;
    ContrastCurve lightTone;
    ContrastCurve darkTone;
    // Marks roles that other colours are drawn on; only these are pushed out of the 50-59 band in
    // computeTone.
    bool isBackground = false;
    // None means the nominal tone is used as is, with no contrast adjustment.
    Role background = Role::None;
    // Needed whenever background is not None. computeTone reads it for unpaired roles, and
    // pairedTone reads it for both members of a pair.
    std::optional<ContrastCurve> contrast;
    std::optional<TonePair> pair;
};

// Standard curves for text, UI elements and containers.
constexpr ContrastCurve kText {4.5, 7, 11, 21};
constexpr ContrastCurve kContainerText {3, 4.5, 7, 11};
constexpr ContrastCurve kAccent {3, 4.5, 7, 7};
constexpr ContrastCurve kContainer {1, 1, 3, 4.5};

// Accent: tone 40 in light and 80 in dark, checked against the highest surface and kept 10 tones
// from its container.
Recipe accentRecipe(Palette palette, Role container, Role accent)
{
    return {palette,
            fixedTone(40),
            fixedTone(80),
            true,
            Role::HighestSurface,
            kAccent,
            TonePair {container, accent, 10, false}};
}

// Container: tone 90 in light and 30 in dark. It has the same background and pair as its accent,
// so both resolve against one background tone.
Recipe containerRecipe(Palette palette, Role container, Role accent)
{
    return {palette,
            fixedTone(90),
            fixedTone(30),
            true,
            Role::HighestSurface,
            kContainer,
            TonePair {container, accent, 10, false}};
}

// Content drawn on an accent: tone 100 in light and 20 in dark, held to kText against the accent's
// resolved tone.
Recipe onAccentRecipe(Palette palette, Role accent)
{
    return {palette, fixedTone(100), fixedTone(20), false, accent, kText, std::nullopt};
}

Recipe onContainerRecipe(Palette palette, Role container)
{
    // Tone 30 in light follows the current library (0.12+) that Flutter pins; 0.11 used 10.
    return {palette, fixedTone(30), fixedTone(90), false, container, kContainerText, std::nullopt};
}

// Surfaces have no background, so their tone is the curve's value alone. For example, SurfaceDim
// in light at level 0.5 is 80.
Recipe surfaceRecipe(ContrastCurve light, ContrastCurve dark)
{
    return {Palette::Neutral, light, dark, true, Role::None, std::nullopt, std::nullopt};
}

Recipe plainRecipe(Palette palette, double light, double dark, bool isBackground = false)
{
    return {palette,    fixedTone(light), fixedTone(dark), isBackground,
            Role::None, std::nullopt,     std::nullopt};
}

Recipe textRecipe(Palette palette, double light, double dark, Role background, ContrastCurve curve)
{
    return {palette, fixedTone(light), fixedTone(dark), false, background, curve, std::nullopt};
}

// Background and Surface share one recipe, so they always resolve to the same tone.
Recipe recipeOf(Role role)
{
    using enum Role;
    switch (role) {
    case Background:
    case Surface:
        return plainRecipe(Palette::Neutral, 98, 6, true);
    case OnBackground:
        return textRecipe(Palette::Neutral, 10, 90, Background, {3, 3, 4.5, 7});
    case SurfaceDim:
        return surfaceRecipe({87, 87, 80, 75}, fixedTone(6));
    case SurfaceBright:
        return surfaceRecipe(fixedTone(98), {24, 24, 29, 34});
    case SurfaceContainerLowest:
        return surfaceRecipe(fixedTone(100), {4, 4, 2, 0});
    case SurfaceContainerLow:
        return surfaceRecipe({96, 96, 96, 95}, {10, 10, 11, 12});
    case SurfaceContainer:
        return surfaceRecipe({94, 94, 92, 90}, {12, 12, 16, 20});
    case SurfaceContainerHigh:
        return surfaceRecipe({92, 92, 88, 85}, {17, 17, 21, 25});
    case SurfaceContainerHighest:
        return surfaceRecipe({90, 90, 84, 80}, {22, 22, 26, 30});
    case OnSurface:
        return textRecipe(Palette::Neutral, 10, 90, HighestSurface, kText);
    case SurfaceVariant:
        return plainRecipe(Palette::NeutralVariant, 90, 30, true);
    case OnSurfaceVariant:
        return textRecipe(Palette::NeutralVariant, 30, 80, HighestSurface, kContainerText);
    case InverseSurface:
        return plainRecipe(Palette::Neutral, 20, 90);
    case InverseOnSurface:
        return textRecipe(Palette::Neutral, 95, 20, InverseSurface, kText);
    case Outline:
        return textRecipe(Palette::NeutralVariant, 50, 60, HighestSurface, {1.5, 3, 4.5, 7});
    case OutlineVariant:
        return textRecipe(Palette::NeutralVariant, 80, 30, HighestSurface, kContainer);
    case Shadow:
    case Scrim:
        return plainRecipe(Palette::Neutral, 0, 0);
    case SurfaceTint:
        return plainRecipe(Palette::Primary, 40, 80, true);
    case Primary:
        return accentRecipe(Palette::Primary, PrimaryContainer, Primary);
    case OnPrimary:
        return onAccentRecipe(Palette::Primary, Primary);
    case PrimaryContainer:
        return containerRecipe(Palette::Primary, PrimaryContainer, Primary);
    case OnPrimaryContainer:
        return onContainerRecipe(Palette::Primary, PrimaryContainer);
    case InversePrimary:
        return textRecipe(Palette::Primary, 80, 40, InverseSurface, kAccent);
    case Secondary:
        return accentRecipe(Palette::Secondary, SecondaryContainer, Secondary);
    case OnSecondary:
        return onAccentRecipe(Palette::Secondary, Secondary);
    case SecondaryContainer:
        return containerRecipe(Palette::Secondary, SecondaryContainer, Secondary);
    case OnSecondaryContainer:
        return onContainerRecipe(Palette::Secondary, SecondaryContainer);
    case Tertiary:
        return accentRecipe(Palette::Tertiary, TertiaryContainer, Tertiary);
    case OnTertiary:
        return onAccentRecipe(Palette::Tertiary, Tertiary);
    case TertiaryContainer:
        return containerRecipe(Palette::Tertiary, TertiaryContainer, Tertiary);
    case OnTertiaryContainer:
        return onContainerRecipe(Palette::Tertiary, TertiaryContainer);
    case Error:
        return accentRecipe(Palette::Error, ErrorContainer, Error);
    case OnError:
        return onAccentRecipe(Palette::Error, Error);
    case ErrorContainer:
        return containerRecipe(Palette::Error, ErrorContainer, Error);
    case OnErrorContainer:
        return onContainerRecipe(Palette::Error, ErrorContainer);
    case Count:
    case None:
    case HighestSurface:
        break;
    }
    // Count and the placeholders get a plain black recipe; real roles never reach this line.
    return plainRecipe(Palette::Neutral, 0, 0);
}

bool tonePrefersLightForeground(double tone)
{
    // Rounding sets the boundary: 59.4 rounds to 59 and prefers light text, while 59.5 rounds to
    // 60 and prefers dark.
    return std::round(tone) < 60.0;
}

// The tone reaching `ratio` against `bgTone`, light or dark as the background suggests.
double foregroundTone(double bgTone, double ratio)
{
    // Both directions are measured, and the one favoured by the background's tone wins if it
    // reaches the ratio or beats the other. On a dark background, light also wins when neither
    // reaches the ratio and they differ by less than 0.1.
    const double lighterTone = contrast::lighterUnsafe(bgTone, ratio);
    const double darkerTone = contrast::darkerUnsafe(bgTone, ratio);
    const double lighterRatio = contrast::ratioOfTones(lighterTone, bgTone);
    const double darkerRatio = contrast::ratioOfTones(darkerTone, bgTone);
    if (tonePrefersLightForeground(bgTone)) {
        // When neither reaches the ratio and they are about as good, light still reads better.
        const bool negligible = std::fabs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio
            && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighterTone
                                                                                  : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

class SchemeResolver
{
public:
    SchemeResolver(Argb seed, bool dark, double contrastLevel)
        : m_dark(dark)
        , m_level(contrastLevel)
        , m_palettes {makePalettes(Hct::fromArgb(seed).hue())}
    { }

    // Resolves the role's tone first, then reads that tone from the palette its recipe names.
    [[nodiscard]] Argb argb(Role role)
    {
        return m_palettes[static_cast<std::size_t>(recipeOf(role).palette)].tone(tone(role));
    }

private:
    // Every palette shares the seed's hue except tertiary, rotated 60 degrees, and error, fixed at
    // hue 25 whatever the seed. Chroma falls from 36 (primary) to 6 (neutral).
    static std::array<TonalPalette, 6> makePalettes(double hue)
    {
        // Order follows the Palette enum.
        return {TonalPalette(hue, 36.0),
                TonalPalette(hue, 16.0),
                TonalPalette(sanitizeDegrees(hue + 60.0), 24.0),
                TonalPalette(hue, 6.0),
                TonalPalette(hue, 8.0),
                TonalPalette(25.0, 84.0)};
    }

    [[nodiscard]] double nominalTone(Role role) const
    {
        const Recipe recipe = recipeOf(role);
        return (m_dark ? recipe.darkTone : recipe.lightTone).at(m_level);
    }

    // Turns the HighestSurface placeholder into a real role before its tone is looked up.
    [[nodiscard]] Role concrete(Role background) const
    {
        if (background == Role::HighestSurface) {
            return m_dark ? Role::SurfaceBright : Role::SurfaceDim;
        }
        return background;
    }

    // Cached per role. Recursion through backgrounds ends because every chain reaches a surface or
    // plain role with no background. For example, OnPrimaryContainer goes to PrimaryContainer,
    // then SurfaceDim, then stops.
    double tone(Role role)
    {
        auto &cached = m_tones[static_cast<std::size_t>(role)];
        if (!cached) {
            cached = computeTone(role);
        }
        return *cached;
    }

    double computeTone(Role role)
    {
        const Recipe recipe = recipeOf(role);
        if (recipe.background == Role::None) {
            return nominalTone(role);
        }
        const double bgTone = tone(concrete(recipe.background));
        if (recipe.pair) {
            return pairedTone(role, *recipe.pair, bgTone);
        }

        const double desired = recipe.contrast->at(m_level);
        double answer = nominalTone(role);
        // Below standard contrast the tone is always recomputed to the minimum, even if the
        // nominal tone already passes.
        if (contrast::ratioOfTones(bgTone, answer) < desired || m_level < 0.0) {
            // Below standard contrast, colours settle at the bare minimum ratio.
            answer = foregroundTone(bgTone, desired);
        }
        // Example: a background role resolved to 55 becomes 49 if 49 still reaches the desired
        // ratio against its own background, otherwise 60.
        if (recipe.isBackground && answer >= 50.0 && answer < 60.0) {
            // Mid tones carry neither light nor dark text well.
            answer = contrast::ratioOfTones(49.0, bgTone) >= desired ? 49.0 : 60.0;
        }
        return answer;
    }

    // Both members are first resolved on their own against the same background, then spread apart.
    // This works because the two recipes share their background.
    double pairedTone(Role role, const TonePair &pair, double bgTone) const
    {
        const double direction = m_dark ? 1.0 : -1.0; // away from the surface
        const auto solo = [&](Role r, double ratio) {
            const double initial = nominalTone(r);
            if (m_level < 0.0 || contrast::ratioOfTones(bgTone, initial) < ratio) {
                return foregroundTone(bgTone, ratio);
            }
            return initial;
        };
        double nearTone = solo(pair.container, recipeOf(pair.container).contrast->at(m_level));
        double farTone = solo(pair.accent, recipeOf(pair.accent).contrast->at(m_level));

        // Example in light (direction -1), with container 5 and accent 8. The accent moves to
        // clamp(-5) = 0, still only 5 apart, so the container is pulled to 10.
        if ((farTone - nearTone) * direction < pair.delta) {
            // Push the accent away first; if it hits the end of the range, pull the container.
            farTone = std::clamp(nearTone + pair.delta * direction, 0.0, 100.0);
            if ((farTone - nearTone) * direction < pair.delta) {
                nearTone = std::clamp(farTone - pair.delta * direction, 0.0, 100.0);
            }
        }

        // Keep out of the 50-59 band, where neither light nor dark text works.
        const auto leaveMidBand = [&] {
            // Example in dark: a container at 55 moves to 60, and the accent goes to at least 70.
            nearTone = m_dark ? 60.0 : 49.0;
            farTone = m_dark ? std::max(farTone, nearTone + pair.delta)
                             : std::min(farTone, nearTone - pair.delta);
        };
        if (nearTone >= 50.0 && nearTone < 60.0) {
            leaveMidBand();
        } else if (farTone >= 50.0 && farTone < 60.0) {
            if (pair.stayTogether) {
                leaveMidBand();
            } else {
                // Only the accent moves; the 10-tone gap to the container may shrink as a result.
                farTone = m_dark ? 60.0 : 49.0;
            }
        }
        // Each role of a pair runs this same calculation and takes its own half, so the container
        // and accent always agree.
        return role == pair.container ? nearTone : farTone;
    }

    bool m_dark;
    double m_level;
    std::array<TonalPalette, 6> m_palettes;
    // One slot per real role, empty until that role is first resolved.
    std::array<std::optional<double>, kRoleCount> m_tones {};
};

} // namespace

ColorScheme tonalSpotScheme(std::uint32_t seedArgb, bool dark, double contrastLevel)
{
    // Memoized tones make the order of the calls below irrelevant.
    SchemeResolver r(seedArgb, dark, contrastLevel);
    using enum Role;
    ColorScheme s {};
    s.primary = r.argb(Primary);
    s.onPrimary = r.argb(OnPrimary);
    s.primaryContainer = r.argb(PrimaryContainer);
    s.onPrimaryContainer = r.argb(OnPrimaryContainer);
    s.secondary = r.argb(Secondary);
    s.onSecondary = r.argb(OnSecondary);
    s.secondaryContainer = r.argb(SecondaryContainer);
    s.onSecondaryContainer = r.argb(OnSecondaryContainer);
    s.tertiary = r.argb(Tertiary);
    s.onTertiary = r.argb(OnTertiary);
    s.tertiaryContainer = r.argb(TertiaryContainer);
    s.onTertiaryContainer = r.argb(OnTertiaryContainer);
    s.error = r.argb(Error);
    s.onError = r.argb(OnError);
    s.errorContainer = r.argb(ErrorContainer);
    s.onErrorContainer = r.argb(OnErrorContainer);
    s.background = r.argb(Background);
    s.onBackground = r.argb(OnBackground);
    s.surface = r.argb(Surface);
    s.onSurface = r.argb(OnSurface);
    s.surfaceVariant = r.argb(SurfaceVariant);
    s.onSurfaceVariant = r.argb(OnSurfaceVariant);
    s.surfaceContainerLowest = r.argb(SurfaceContainerLowest);
    s.surfaceContainerLow = r.argb(SurfaceContainerLow);
    s.surfaceContainer = r.argb(SurfaceContainer);
    s.surfaceContainerHigh = r.argb(SurfaceContainerHigh);
    s.surfaceContainerHighest = r.argb(SurfaceContainerHighest);
    s.surfaceDim = r.argb(SurfaceDim);
    s.surfaceBright = r.argb(SurfaceBright);
    s.outline = r.argb(Outline);
    s.outlineVariant = r.argb(OutlineVariant);
    s.shadow = r.argb(Shadow);
    s.scrim = r.argb(Scrim);
    s.inverseSurface = r.argb(InverseSurface);
    s.onInverseSurface = r.argb(InverseOnSurface);
    s.inversePrimary = r.argb(InversePrimary);
    s.surfaceTint = r.argb(SurfaceTint);
    return s;
}

ColorScheme tonalSpotLightScheme(std::uint32_t seedArgb)
{
    // Standard contrast (level 0) in light mode.
    return tonalSpotScheme(seedArgb, false, 0.0);
}

} // namespace theme
