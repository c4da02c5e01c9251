#pragma once

#include "core/Rgba.h"

#include <array>

namespace tessfall::engine {

// What one simulated advertisement advertises: invented house ads of our own, drawn by the card
// and the banner in the advertiser's colours. `motifCorners` is the shape of the pattern on the
// card's picture and the app icon (6 hexagons, 3 triangles, 4 diamonds).
struct AdCreative {
    const char* title;
    const char* tagline;
    const char* details;
    const char* action;
    Rgba brand;
    Rgba brandDark;
    Rgba brandLight;
    int motifCorners;
};

inline constexpr std::array<AdCreative, 3> kAdCreatives{{
    {"Harbour Hex", "One hexagon at a time", "4.7 stars - Puzzle", "Play free",
     Rgba(0.12f, 0.62f, 0.58f), Rgba(0.06f, 0.42f, 0.40f), Rgba(0.60f, 0.87f, 0.82f), 6},
    {"Prism Drift", "Ride the triangle sea", "4.5 stars - Arcade", "Install",
     Rgba(0.47f, 0.36f, 0.87f), Rgba(0.31f, 0.22f, 0.66f), Rgba(0.78f, 0.72f, 0.98f), 3},
    {"Tile Bakery", "Bake, stack and serve", "4.8 stars - Casual", "Get it now",
     Rgba(0.93f, 0.42f, 0.30f), Rgba(0.71f, 0.27f, 0.18f), Rgba(0.99f, 0.78f, 0.68f), 4},
}};

}  // namespace tessfall::engine
