#pragma once

// Material 3 colour roles generated from one seed colour with the HCT "tonal spot" recipe,
// matching what Flutter's ColorScheme.fromSeed produces.

#include <cstdint>

namespace theme {

// 0xAARRGGBB, always opaque.
struct ColorScheme
{
    std::uint32_t primary, onPrimary, primaryContainer, onPrimaryContainer;
    std::uint32_t secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    std::uint32_t tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    std::uint32_t error, onError, errorContainer, onErrorContainer;
    std::uint32_t background, onBackground, surface, onSurface, surfaceVariant, onSurfaceVariant;
    std::uint32_t surfaceContainerLowest, surfaceContainerLow, surfaceContainer,
        surfaceContainerHigh, surfaceContainerHighest, surfaceDim, surfaceBright;
    std::uint32_t outline, outlineVariant, shadow, scrim, inverseSurface, onInverseSurface,
        inversePrimary, surfaceTint;
};

// Light scheme, tonal-spot variant, contrast level 0 (standard), as Flutter's ColorScheme.fromSeed
// does.
[[nodiscard]] ColorScheme tonalSpotLightScheme(std::uint32_t seedArgb);

// The general form: light or dark, contrastLevel in [-1, 1] (-1 reduced, 0 standard, 0.5 medium,
// 1 high).
[[nodiscard]] ColorScheme tonalSpotScheme(std::uint32_t seedArgb, bool dark, double contrastLevel);

} // namespace theme
