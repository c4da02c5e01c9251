#pragma once

namespace tessfall {

// A rectangle in screen pixels, origin at the bottom-left corner, y up.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool operator==(const ScreenRect&) const = default;
};

// The drawable surface as the backend reports it at the start of each frame.
struct ScreenMetrics {
    int width = 0;   // pixels of the drawable (not window points)
    int height = 0;  // pixels
    // The part not covered by notches, rounded corners or system bars; the whole screen where
    // the platform knows of none.
    ScreenRect safeArea;
    // Pixels per density-independent unit (1 on a plain desktop monitor).
    float displayScale = 1.0f;

    constexpr bool operator==(const ScreenMetrics&) const = default;
};

}  // namespace tessfall
