#pragma once

namespace tessfall {

// A colour: four 32-bit floats, each 0..1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const Rgba&) const = default;

    // The same colour with another alpha.
    constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Straight interpolation of all four components; t is not clamped.
    static constexpr Rgba Lerp(Rgba from, Rgba to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
};

}  // namespace tessfall
