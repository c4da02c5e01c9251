/*
 * Converts hue, saturation and brightness to red, green and blue by splitting the hue circle into
 * six sectors of 60 degrees.
 */
#include "core/HSBColor.h"

#include <algorithm>

namespace tessfall {

Rgba HSBColor::ToColor(HSBColor hsb) {
    float r = 0.0f;
    float g = 0.0f;
    float bl = 0.0f;
    // Without saturation the hue is not looked at, so a grey comes out even for a hue beyond a
    // full turn.
    if (hsb.s == 0.0f) {
        r = g = bl = hsb.b;
    } else {
        const float v = hsb.b;
        const float c = hsb.b * hsb.s;
        const float m = v - c;
        const float hue = hsb.h * 360.0f;  // degrees
        if (hue < 60.0f) {
            r = v;
            g = m + c * hue / 60.0f;
            bl = m;
        } else if (hue < 120.0f) {
            // Hue 0.25 is 90 degrees: at full saturation and brightness c is 1 and m is 0, giving
            // red 0.5, green 1 and blue 0.
            r = m + c * (120.0f - hue) / 60.0f;
            g = v;
            bl = m;
        } else if (hue < 180.0f) {
            r = m;
            g = v;
            bl = m + c * (hue - 120.0f) / 60.0f;
        } else if (hue < 240.0f) {
            r = m;
            g = m + c * (240.0f - hue) / 60.0f;
            bl = v;
        } else if (hue < 300.0f) {
            r = m + c * (hue - 240.0f) / 60.0f;
            g = m;
            bl = v;
        } else if (hue <= 360.0f) {
            r = v;
            g = m;
            bl = m + c * (360.0f - hue) / 60.0f;
        }
        // Beyond a full turn all three stay 0: black.
    }
    return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(bl, 0.0f, 1.0f),
            hsb.a};
}

}  // namespace tessfall
