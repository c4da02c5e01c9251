#pragma once

// The pieces the advertisement card and banner are laid out with. They are built under one
// object whose local units are screen pixels (origin at the screen's bottom-left corner, y up,
// z toward the scene), so layouts are plain pixel arithmetic on the screen metrics; a smaller z
// is drawn in front.

#include "core/Rgba.h"
#include "engine/ads/AdCreative.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

#include <memory>
#include <string_view>

namespace tessfall::engine {

// Colours the card and the banner share.
inline constexpr Rgba kAdBadgeColor{0.95f, 0.71f, 0.20f};  // the "Ad" badge, the progress bar
inline constexpr Rgba kAdInkColor{0.11f, 0.13f, 0.19f};    // text on light surfaces
inline constexpr Rgba kAdMutedColor{0.37f, 0.41f, 0.48f};  // secondary text on light surfaces
inline constexpr Rgba kAdSurfaceColor{1.0f, 1.0f, 1.0f};   // the advertiser's card, the banner
inline constexpr Rgba kAdBackdropColor{0.055f, 0.075f, 0.125f};  // the full-screen card's ground
inline constexpr Rgba kAdCloseIdleColor{0.17f, 0.20f, 0.27f};    // the close button, not yet
inline constexpr Rgba kAdCloseActiveColor{0.93f, 0.95f, 0.97f};  // the close button, working

// Width of a line of the renderer's font per unit of line height, an upper bound for the texts
// the advertisements show (lower case averages about 0.52; single wide capitals such as M and W
// reach 0.74 and 0.85, which the mostly lower-case texts absorb): labels are sized so that
// this estimate of their width fits. AdLayoutTest checks it against the font.
inline constexpr float kTextWidthPerHeight = 0.6f;

// The line height at most `height` whose estimated width fits in maxWidth.
float FitTextHeight(std::string_view text, float height, float maxWidth);

inline float Right(const ScreenRect& r) {
    return r.x + r.width;
}
inline float Top(const ScreenRect& r) {
    return r.y + r.height;
}

// The safe area, or the whole screen where the safe area is empty.
ScreenRect UsableArea(const ScreenMetrics& screen);

// Pixels per density-independent unit, 1 where the screen reports none.
float PixelsPerDp(const ScreenMetrics& screen);

// A child of parent drawn unlit in one colour; its mesh comes with the layout.
SceneObject& AddFlatShape(Scene& scene, SceneObject& parent, std::string_view name, Rgba color);
// A child of parent with an empty text label in that colour and alignment.
SceneObject& AddLabel(Scene& scene, SceneObject& parent, std::string_view name, Rgba color,
                      TextAlign align);

// Sets a shape's mesh and puts its origin at (x, y) pixels, z in front of its parent's plane.
void PlaceShape(SceneObject& shape, std::shared_ptr<const Mesh> mesh, float x, float y, float z);
// The advertiser's app icon: a rounded square of `size` in its colour at (x, y, z), with its
// motif in white centred on it, nearer by `motifZ`.
void PlaceAppIcon(SceneObject& icon, SceneObject& motif, const AdCreative& creative, float size,
                  float x, float y, float z, float motifZ);

// Sets a label's text and puts its origin at (x, y, z), its line `height` tall.
void PlaceLabel(SceneObject& label, std::string_view text, float x, float y, float z, float height);

}  // namespace tessfall::engine
