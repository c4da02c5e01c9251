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
// first tile's snap alone. Whenever that is not certain (the first snap did not fit with the
// first candidate, candidates whose x shifts lie within the tolerance, a tile moved against
// the others, the first tile moved sideways), the snap is taken in full.
//
// Between two snaps the caller may move the group any way it likes; only the speed depends on
// it moving straight down.
class FallSnaps {
  public:
    // Forgets the last group: the next snap is taken in full.
    void Reset() {
        prepared = false;
        lastFromFirstTile = false;
    }

    // The snap of `tg` into `out` (cleared first; empty when nothing fits). True when it is
    // known to be the same as the snap of the call before.
    bool Snap(const Tess::TileGroup& tg, std::vector<Tess::IntCoord>& out);

  private:
    // After a full snap into `out`: whether later snaps may be worked out from the first tile.
    bool Prepare(const Tess::TileGroup& tg, const std::vector<Tess::IntCoord>& out);
    // The snap worked out from the first tile, into out; false when it is not certain.
    bool SnapFromFirstTile(const Tess::TileGroup& tg, std::vector<Tess::IntCoord>& out);

    bool prepared = false;
    bool lastFromFirstTile = false;  // the last snap was worked out from the first tile
    int row = 0;                     // the first tile's cell row in the last snap
    const Tess* tess = nullptr;
    std::vector<Tess::IntCoord> reference;  // the prepared full snap
    std::vector<Vec2> offsets;              // each tile's centre minus the first tile's
    std::vector<float> rotations;           // each tile's rotation
    Vec2 first;                             // the first tile's centre at the full snap
    int firstBase = 0;                      // the base tile of the first tile's snap
    double inverseX = 0.0;                  // 1 / cell size, in double, as the matcher has it
    double inverseY = 0.0;
    std::vector<Vec2> deltas;  // scratch of the full snaps
};

}  // namespace tessfall
