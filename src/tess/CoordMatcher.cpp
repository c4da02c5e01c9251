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

// The shortest shift along one axis onto the lattice, in (−size/2, size/2].
float WrapToCell(float delta, float size) {
    float d = std::fmod(delta, size);
    if (d < 0.0f) {
        d = d + size;
    }
    if (d > size * 0.5f) {
        d = d - size;
    }
    return d;
}

}  // namespace

std::vector<Vec2> Tess::CoordMatcher::findPotentialDeltas(const Tile& tile) const {
    const Tess& tess = tessdetail::RequireTess(tile.tess(), "CoordMatcher::findPotentialDeltas");
    const Vec2 cell = tess.CellSize();
    std::vector<Vec2> result;
    for (int k = 0; k < tess.TileCount(); ++k) {
        const TessTile& base = tess.BaseTile(k);
        if (!base.EqualProperties(tile)) {
            continue;
        }
        const Vec2 d = base.center - tile.center;
        result.emplace_back(WrapToCell(d.x, cell.x), WrapToCell(d.y, cell.y));
    }
    return result;
}

const Tess::CoordMatcherVerticalFall& Tess::CoordMatcherVerticalFall::getInstance() {
    static const CoordMatcherVerticalFall instance;
    return instance;
}

int Tess::CoordMatcherVerticalFall::Compare(Vec2 p, Vec2 q) {
    return CompareAxes(p.x, q.x, p.y, q.y);
}

std::vector<Vec2> Tess::CoordMatcherVerticalFall::findPotentialDeltas(const Tile& tile) const {
    std::vector<Vec2> deltas = CoordMatcher::findPotentialDeltas(tile);
    SortStable(deltas, Compare);
    return deltas;
}

const Tess::CoordMatcherHorizontalFall& Tess::CoordMatcherHorizontalFall::getInstance() {
    static const CoordMatcherHorizontalFall instance;
    return instance;
}

int Tess::CoordMatcherHorizontalFall::Compare(Vec2 p, Vec2 q) {
    return CompareAxes(p.y, q.y, p.x, q.x);
}

std::vector<Vec2> Tess::CoordMatcherHorizontalFall::findPotentialDeltas(const Tile& tile) const {
    std::vector<Vec2> deltas = CoordMatcher::findPotentialDeltas(tile);
    SortStable(deltas, Compare);
    return deltas;
}

Tess::IntCoordGroup::IntCoordGroup(const TileGroup& tg, const CoordMatcher& matcher)
    : p_tess(tg.tess()) {
    if (tg.Count() == 0) {
        return;
    }
    const std::vector<Vec2> candidates = matcher.findPotentialDeltas(tg.Item(0));
    // The tiles are moved as copies, so tg stays exactly as it was whatever happens here.
    for (const Vec2& delta : candidates) {
        bool ok = true;
        for (int i = 0; i < tg.Count(); ++i) {
            Tile moved(tg.Item(i));
            moved.center = moved.center + delta;
            auto c = std::make_shared<IntCoord>(moved);
            if (ok) {
                ok = c->CheckProperties(moved);
            }
            coords.push_back(std::move(c));
        }
        if (ok) {
            return;
        }
        coords.clear();
    }
}

}  // namespace tessfall
