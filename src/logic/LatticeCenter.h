#pragma once

// Lattice arithmetic the rules share between the step, the moves and the fall. Internal to the
// logic library.

#include "tess/Tess.h"

#include <vector>

namespace tessfall::logicdetail {

// Centre of the tile group of lattice coordinates, worked out without building that group but
// with exactly the operations of TileGroup(g).Center(): each tile's real centre times its base
// tile's weight, summed in order, over the summed weights.
template <class Item>
inline Vec2 WeightedLatticeCenter(int count, Item item) {
    Vec2 s(0.0f, 0.0f);
    float w = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Tess::IntCoord& c = item(i);
        const Vec2 center = c.RealCoord();
        const float weight = c.tess()->BaseTile(c.tile).weight();
        s = s + center * weight;
        w = w + weight;
    }
    if (w > 0.0f) {
        return s / w;
    }
    return s;
}

inline Vec2 LatticeCenter(const Tess::IntCoordGroup& g) {
    return WeightedLatticeCenter(g.Count(),
                                 [&g](int i) -> const Tess::IntCoord& { return g.Item(i); });
}

inline Vec2 LatticeCenter(const std::vector<Tess::IntCoord>& g) {
    return WeightedLatticeCenter(static_cast<int>(g.size()), [&g](int i) -> const Tess::IntCoord& {
        return g[static_cast<std::size_t>(i)];
    });
}

inline void MoveAll(std::vector<Tess::IntCoord>& coords, int deltaX, int deltaY) {
    for (Tess::IntCoord& c : coords) {
        c.Move(deltaX, deltaY);
    }
}

}  // namespace tessfall::logicdetail
