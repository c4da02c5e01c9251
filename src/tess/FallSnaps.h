#pragma once

#include "core/Vec2.h"
#include "tess/Tess.h"

#include <vector>

namespace tessfall {

// The snaps of one tile group falling straight down: each exactly what IntCoordGroup::SnapInto
// gives with the vertical-fall matcher, but only the first worked out in full.
//
// A group that is a copy of lattice tiles (its tiles on lattice tiles of their kind, all moved
// by one common shift) snaps by its first tile's first candidate, which then puts every tile
// back on lattice tiles: the lattice group of the first snap, moved by the cells that the
// first tile's snap moves. So while the group keeps its shape and its first tile keeps its x
// (the vertical-fall matcher orders the candidates by their x shift first), a snap needs the
// first tile's row alone. Whenever that is not certain (the first snap did not fit with the
// first candidate, candidates whose x shifts lie within the tolerance, a tile moved against
// the others, the first tile moved sideways, a row nearly half-way), the snap is taken in full.
//
// Use: Begin, then Snap after each move. After Begin the group may have changed in any way;
// between two snaps after that, it may only have been moved as a whole (TileGroup::Translate
// or Center), which keeps its shape up to the rounding of its tiles: the shape is then not
// checked again tile by tile, only the bound on that rounding.
class FallSnaps {
  public:
    // A new fall: the next snap checks the group's shape in full.
    void Begin() { shapeChecked = false; }

    // The snap of `tg` (empty when nothing fits), valid until the next call. `unchanged` tells
    // that it is the same as the last call's.
    const std::vector<Tess::IntCoord>& Snap(const Tess::TileGroup& tg, bool& unchanged);

  private:
    // After a full snap into `result`: whether later snaps may be worked out from the first
    // tile.
    bool Prepare(const Tess::TileGroup& tg);
    // Whether the group is a copy of `result`'s lattice tiles; keeps its shape as the
    // reference when it is.
    bool IsLatticeCopy(const Tess::TileGroup& tg);
    // Whether the group keeps the shape it had at the full snap: every tile checked, or only
    // the bound on the rounding since the last check.
    bool KeepsItsShape(const Tess::TileGroup& tg);
    // The first tile's cell row in the snap, as the full snap would find it; false when it is
    // not certain.
    bool FirstTileRow(Vec2 firstCenter, int& y);

    bool prepared = false;
    bool shapeChecked = false;
    int movesSinceCheck = 0;
    const Tess* tess = nullptr;
    std::vector<Tess::IntCoord> result;     // the last snap
    std::vector<Tess::IntCoord> reference;  // the full snap the shortcut starts from
    std::vector<Vec2> offsets;              // each tile's centre minus the first tile's
    std::vector<float> rotations;           // each tile's rotation
    Vec2 extent;                            // the largest offset along each axis
    Vec2 first;                             // the first tile's centre at the full snap
    int firstBase = 0;                      // the base tile of the first tile's snap
    int row = 0;                            // the first tile's cell row in `result`
    // First tile heights at which that row is certain without working it out (empty: none).
    double bandLow = 1.0;
    double bandHigh = 0.0;
    double inverseX = 0.0;  // 1 / cell size, in double, as the matcher has it
    double inverseY = 0.0;
    std::vector<Vec2> deltas;  // scratch of the full snaps
};

}  // namespace tessfall
