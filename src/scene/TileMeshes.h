#pragma once

#include "core/Vec2.h"
#include "platform/Mesh.h"
#include "tess/Tess.h"

#include <memory>
#include <vector>

namespace tessfall::scene {

// How far a bevelled tile's outline stands in front of its origin (−z, logic units at scale 1):
// more than the ghost's 0.01, so a block or the falling shape always covers the flat grid cell
// and the ghost tile it overlaps, whatever order they are drawn in.
inline constexpr float kBevelLift = 0.03f;

// The tile templates' meshes: one tile of the tessellation at rotation 0 and scale 1, centred
// on its origin — the triangle of side 2 with a corner toward +x (symmetry count 3) or the
// hexagon of side 1 with a corner straight up (6). Flat ones lie at z = 0; bevelled ones are
// lifted by kBevelLift.
std::shared_ptr<Mesh> MakeTileMesh(int symetryCount, bool bevel);

// The corners of the polygon those meshes draw for `tile` at scale 1, in the tile's own
// coordinates (its centre and rotation applied), counter-clockwise.
std::vector<Vec2> TileOutline(const Tess::Tile& tile);

}  // namespace tessfall::scene
