#include "tess/Lattice.h"
#include "tess/Require.h"
#include "tess/Tess.h"

#include <cmath>

namespace tessfall {

namespace {

// Least |primary| first; among primaries equal within tolerance, least |secondary|.
int CompareAxes(float pPrimary, float qPrimary, float pSecondary, float qSecondary) {
    float a = std::fabs(pPrimary);
    float b = std::fabs(qPrimary);
    if (std::fabs(a - b) >= Tess::positionTolerance) {
        return a > b ? 1 : -1;
    }
    a = std::fabs(pSecondary);
    b = std::fabs(qSecondary);
    if (std::fabs(a - b) < Tess::positionTolerance) {
        return 0;
    }
    return a > b ? 1 : -1;
}

// Stable insertion sort: candidates that compare equal keep their base-tile order, and a
// tolerance comparison (not a strict weak order) can never make it misbehave.
template <typename Compare>
void SortStable(std::vector<Vec2>& deltas, Compare compare) {
    for (std::size_t i = 1; i < deltas.size(); ++i) {
        const Vec2 moving = deltas[i];
        std::size_t j = i;
        while (j > 0 && compare(deltas[j - 1], moving) > 0) {
            deltas[j] = deltas[j - 1];
            --j;
        }
        deltas[j] = moving;
    }
}

}  // namespace

std::vector<Vec2> Tess::CoordMatcher::findPotentialDeltas(const Tile& tile) const {
    std::vector<Vec2> result;
    FindPotentialDeltasInto(tile, result);
    return result;
}

void Tess::CoordMatcher::FindPotentialDeltasInto(const Tile& tile, std::vector<Vec2>& out) const {
    const Tess& tess = tessdetail::RequireTess(tile.tess(), "CoordMatcher::findPotentialDeltas");
    const Vec2 cell = tess.CellSize();
    const double inverseX = 1.0 / static_cast<double>(cell.x);
    const double inverseY = 1.0 / static_cast<double>(cell.y);
    out.clear();
    for (int k = 0; k < tess.TileCount(); ++k) {
        const TessTile& base = tess.BaseTile(k);
        if (!base.EqualProperties(tile)) {
            continue;
        }
        const Vec2 d = base.center - tile.center;
        out.emplace_back(tessdetail::WrapToCell(d.x, cell.x, inverseX),
                         tessdetail::WrapToCell(d.y, cell.y, inverseY));
    }
}

const Tess::CoordMatcherVerticalFall& Tess::CoordMatcherVerticalFall::getInstance() {
    static const CoordMatcherVerticalFall instance;
    return instance;
}

int Tess::CoordMatcherVerticalFall::Compare(Vec2 p, Vec2 q) {
    return CompareAxes(p.x, q.x, p.y, q.y);
}

void Tess::CoordMatcherVerticalFall::FindPotentialDeltasInto(const Tile& tile,
                                                             std::vector<Vec2>& out) const {
    CoordMatcher::FindPotentialDeltasInto(tile, out);
    SortStable(out, Compare);
}

const Tess::CoordMatcherHorizontalFall& Tess::CoordMatcherHorizontalFall::getInstance() {
    static const CoordMatcherHorizontalFall instance;
    return instance;
}

int Tess::CoordMatcherHorizontalFall::Compare(Vec2 p, Vec2 q) {
    return CompareAxes(p.y, q.y, p.x, q.x);
}

void Tess::CoordMatcherHorizontalFall::FindPotentialDeltasInto(const Tile& tile,
                                                               std::vector<Vec2>& out) const {
    CoordMatcher::FindPotentialDeltasInto(tile, out);
    SortStable(out, Compare);
}

Tess::IntCoordGroup::IntCoordGroup(const TileGroup& tg, const CoordMatcher& matcher)
    : p_tess(tg.tess()) {
    std::vector<Vec2> deltas;
    auto block = std::make_shared<std::vector<IntCoord>>();
    SnapInto(tg, matcher, deltas, *block);
    AdoptBlock(std::move(block));
}

void Tess::IntCoordGroup::SnapInto(const TileGroup& tg, const CoordMatcher& matcher,
                                   std::vector<Vec2>& deltas, std::vector<IntCoord>& out) {
    out.clear();
    if (tg.Count() == 0) {
        return;
    }
    matcher.FindPotentialDeltasInto(tg.Item(0), deltas);
    if (deltas.empty()) {
        return;
    }
    // The first tile has a tessellation, or the matcher would have thrown.
    const Tess* tess = tg.Item(0).tess();
    const tessdetail::BaseCenters bases(*tess);
    const Vec2 cell = tess->CellSize();
    out.reserve(static_cast<std::size_t>(tg.Count()));
    // Each tile is taken at its centre plus the shift, as a moved copy would be; tg itself is
    // never changed. Every coordinate of a candidate is worked out, even after a misfit, so that
    // a tile beyond the lattice is reported whatever the order.
    for (const Vec2& delta : deltas) {
        bool ok = true;
        for (int i = 0; i < tg.Count(); ++i) {
            const Tile& tile = tg.Item(i);
            const Vec2 moved = tile.center + delta;
            if (tile.tess() == tess) {
                int x = 0;
                int y = 0;
                int k = 0;
                tessdetail::NearestLatticeTile(bases, cell, moved, x, y, k);
                out.emplace_back(tess, x, y, k);
            } else {
                // A tile of another (or no) tessellation: the general route, with its checks.
                Tile copy(tile);
                copy.center = moved;
                out.emplace_back(copy);
            }
            // Only the centre differs between the tile and its moved copy.
            if (ok) {
                ok = out.back().CheckProperties(tile);
            }
        }
        if (ok) {
            return;
        }
        out.clear();
    }
}

}  // namespace tessfall
