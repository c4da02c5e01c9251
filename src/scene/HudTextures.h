#pragma once

#include "core/Rgba.h"
#include "platform/Texture.h"

#include <memory>

namespace tessfall::scene {

// The images of the HUD and the backdrop. Each is drawn tinted by its material's "_Color" (the
// level's colour for the bar and the picker rows), so they are mostly white.

// The level bar: its left half (u < 0.5) is the filled part, white with a light top edge; its
// right half the empty track, white at a quarter alpha (drawn faded, so the track is a pale
// shade of the level's colour over whatever is behind it). With the bar mesh (PlateMeshes.h)
// a "_MainTex" offset x of (1 − progress) × 0.5 fills the bar to `progress`.
std::shared_ptr<Texture> MakeLevelBarTexture();
// The final level's bar: filled across its whole width, with diagonal light stripes.
std::shared_ptr<Texture> MakeFinalLevelBarTexture();
// A level picker row: a white face shading to light grey at the bottom, with a light top rim.
std::shared_ptr<Texture> MakePickerRowTexture();
// A vertical gradient from `bottom` (v = 0) to `top` (v = 1).
std::shared_ptr<Texture> MakeGradientTexture(Rgba bottom, Rgba top);

}  // namespace tessfall::scene
