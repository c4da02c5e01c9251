#pragma once

#include "core/Vec2.h"
#include "platform/Mesh.h"

#include <memory>

namespace tessfall::scene {

// A plate of width × height with corners rounded by `radius` (clamped to half the shorter
// side), centred on its origin at z = 0 and facing the camera. Its texture coordinates run
// linearly across the plate's box, from uvMin at the bottom-left corner to uvMax at the
// top-right, so shifting the texture slides the image under an outline that stays put.
std::shared_ptr<Mesh> MakeRoundedPlateMesh(float width, float height, float radius,
                                           Vec2 uvMin = {0.0f, 0.0f}, Vec2 uvMax = {1.0f, 1.0f});

// The same plate without its middle: a hole inset by `inset` (0 < inset < the shorter half
// side) on every side, its corners rounded about the same centres as the plate's. For a plate
// whose middle an opaque plate in front always hides (the hole must lie inside that plate), so
// that it is rasterised only where it shows. Its outline is the plate's, vertex for vertex, and
// it covers each point of the ring once. Texture coordinates run 0..1 across the plate's box.
std::shared_ptr<Mesh> MakeRoundedRingMesh(float width, float height, float radius, float inset);

// The level bar: a pill whose texture coordinates span u 0..0.5 and v 0.45..1.45, so that with
// the level widget's "_MainTex" offset (x from 0.5 empty to 0 full, y −0.45) it shows u from
// x to x + 0.5 of the bar texture and its whole height.
std::shared_ptr<Mesh> MakeLevelBarMesh(float width, float height);
// A level picker row: a rounded plate with v 0.35..1.35, for the row image's offset y −0.35.
std::shared_ptr<Mesh> MakePickerRowMesh(float width, float height);

}  // namespace tessfall::scene
