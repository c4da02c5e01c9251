#pragma once

#include "core/Rgba.h"

namespace tessfall {

// A colour given as hue, saturation and brightness, for colours the game derives rather than
// stores (one per catalogue shape, one per game level).
struct HSBColor {
    float h = 0.0f;  // fraction of a full turn: 0 red, 1/3 green, 2/3 blue; callers keep it in 0..1
    float s = 0.0f;  // 0..1
    float b = 0.0f;  // 0..1
    float a = 1.0f;  // carried through the conversion unchanged

    constexpr HSBColor() = default;
    constexpr HSBColor(float h_, float s_, float b_) : h(h_), s(s_), b(b_), a(1.0f) {}

    constexpr bool operator==(const HSBColor&) const = default;

    // Hue-saturation-value to red-green-blue; r, g and b are clamped to 0..1, alpha is not.
    // A hue above one full turn gives black; a negative hue falls into the red-to-yellow sector.
    static Rgba ToColor(HSBColor hsb);
};

}  // namespace tessfall
