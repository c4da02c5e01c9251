#include "tess/FallSnaps.h"

#include "tess/Lattice.h"

#include <algorithm>
#include <cmath>

namespace tessfall {

namespace {

using IntCoord = Tess::IntCoord;
using TileGroup = Tess::TileGroup;

// How far, along each axis, a tile may lie from where the group's shape puts it, in logic
// units. Far below the quarter of the least tile distance (0.29 in the built-in tilings) that
// decides a nearest tile, so every tile's nearest lattice tile is the shifted one.
constexpr float kShapeTolerance = 0.001f;
// How far the first tile may drift sideways from its x at the full snap, and how much more
// than the tolerance the first candidate's x shift must stand below every other's, so that
// the drift cannot change their order.
constexpr float kSideDrift = 0.0001f;
constexpr float kOrderMargin = Tess::positionTolerance + 0.001f;
// Where the first tile's centre lies farther than this (in cells) from the half-way point
// between two rows or columns of its base tile, the float arithmetic of its snap, whose
// rounding stays below 1e-5 cells here, cannot put it in any but the nearest one.
constexpr double kHalfWayGuard = 0.001;
// Centres beyond this are left to the full snap: below it a float's rounding (half an ulp,
// at most 2^-18 units) stays far below the tolerances above.
constexpr float kFarOut = 64.0f;
// Moves of the group as a whole between two checks of its shape: each moves a tile against
// the others by at most two roundings, 2^-18 units, so 256 of them by at most 0.001.
constexpr int kMovesBetweenChecks = 256;

bool Within(Vec2 a, Vec2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool Near(Vec2 p) {
    return std::fabs(p.x) < kFarOut && std::fabs(p.y) < kFarOut;
}

}  // namespace

namespace {

// The cell nearest to q (in cells) when q lies clear of the half-way points, as `cell`; false
// when it does not.
bool ClearCell(double q, int& cell) {
    if (!(std::fabs(q) < 1.0e6)) {
        return false;
    }
    // Rounded half away from zero by truncation; the halves themselves are refused below.
    const auto nearest = static_cast<double>(static_cast<long long>(q + (q < 0.0 ? -0.5 : 0.5)));
    if (!(std::fabs(q - nearest) <= 0.5 - kHalfWayGuard)) {
        return false;
    }
    cell = static_cast<int>(nearest);
    return true;
}

}  // namespace

const std::vector<IntCoord>& FallSnaps::Snap(const TileGroup& tg, bool& unchanged) {
    // The common case first: the group moved as a whole, its first tile still in the height
    // band of the last snap's row.
    if (prepared && shapeChecked && movesSinceCheck < kMovesBetweenChecks &&
        static_cast<std::size_t>(tg.Count()) == reference.size()) {
        const Tess::Tile& firstTile = tg.Item(0);
        const Vec2 p0 = firstTile.center;
        const auto py = static_cast<double>(p0.y);
        if (firstTile.tess() == tess && std::fabs(p0.x - first.x) <= kSideDrift &&
            std::fabs(p0.x) + extent.x < kFarOut && std::fabs(p0.y) + extent.y < kFarOut &&
            bandLow <= py && py <= bandHigh) {
            ++movesSinceCheck;
            unchanged = true;
            return result;
        }
    }
    unchanged = false;
    int y = 0;
    if (prepared && KeepsItsShape(tg) && FirstTileRow(tg.Item(0).center, y)) {
        if (y != row) {
            row = y;
            const int dy = y - reference.front().y;
            result.clear();
            for (const IntCoord& c : reference) {
                result.emplace_back(tess, c.x, c.y + dy, c.tile);
            }
        } else {
            unchanged = true;
        }
        return result;
    }
    Tess::IntCoordGroup::SnapInto(tg, Tess::CoordMatcherVerticalFall::getInstance(), deltas,
                                  result);
    prepared = Prepare(tg);
    shapeChecked = prepared;
    movesSinceCheck = 0;
    return result;
}

bool FallSnaps::Prepare(const TileGroup& tg) {
    const std::vector<IntCoord>& out = result;
    const int n = tg.Count();
    if (n == 0 || out.size() != static_cast<std::size_t>(n) || deltas.empty()) {
        return false;
    }
    const Tess::Tile& firstTile = tg.Item(0);
    tess = firstTile.tess();
    first = firstTile.center;
    // The first tile went with the first candidate, onto a lattice tile of its kind.
    const Vec2 moved = first + deltas.front();
    if (!Near(first) || !Within(out.front().RealCoord(), moved, kShapeTolerance)) {
        return false;
    }
    for (std::size_t j = 1; j < deltas.size(); ++j) {
        if (!(std::fabs(deltas[j].x) - std::fabs(deltas.front().x) >= kOrderMargin)) {
            return false;
        }
    }
    if (!IsLatticeCopy(tg)) {
        return false;
    }
    firstBase = out.front().tile;
    const Vec2 cell = tess->CellSize();
    inverseX = 1.0 / static_cast<double>(cell.x);
    inverseY = 1.0 / static_cast<double>(cell.y);
    // The first tile's column stays that of this snap while it keeps its x.
    const Vec2 base = tess->BaseTile(firstBase).center;
    int column = 0;
    if (!ClearCell((static_cast<double>(first.x) - base.x) * inverseX, column) ||
        column != out.front().x) {
        return false;
    }
    row = out.front().y;
    bandLow = 1.0;
    bandHigh = 0.0;
    return true;
}

bool FallSnaps::IsLatticeCopy(const TileGroup& tg) {
    // Every tile moved by the same shift onto its lattice tile: the group is a copy of lattice
    // tiles, and its tiles (of this tessellation) keep their properties while it falls.
    const std::vector<IntCoord>& out = result;
    const auto n = out.size();
    reference = out;
    offsets.resize(n);
    rotations.resize(n);
    extent = Vec2(0.0f, 0.0f);
    const Vec2 shift = out.front().RealCoord() - first;
    for (std::size_t k = 0; k < n; ++k) {
        const Tess::Tile& tile = tg.Item(static_cast<int>(k));
        if (tile.tess() != tess || out[k].tess() != tess || !Near(tile.center) ||
            !Within(out[k].RealCoord() - tile.center, shift, kShapeTolerance)) {
            return false;
        }
        offsets[k] = tile.center - first;
        rotations[k] = tile.rotation();
        extent = Vec2(std::max(extent.x, std::fabs(offsets[k].x)),
                      std::max(extent.y, std::fabs(offsets[k].y)));
    }
    return true;
}

bool FallSnaps::KeepsItsShape(const TileGroup& tg) {
    const int n = tg.Count();
    if (static_cast<std::size_t>(n) != reference.size()) {
        return false;
    }
    const Tess::Tile& firstTile = tg.Item(0);
    const Vec2 p0 = firstTile.center;
    if (firstTile.tess() != tess || !(std::fabs(p0.x - first.x) <= kSideDrift)) {
        return false;
    }
    if (shapeChecked && movesSinceCheck < kMovesBetweenChecks) {
        // Moved as a whole since the last check: near enough, its tiles still are where its
        // shape puts them.
        ++movesSinceCheck;
        return std::fabs(p0.x) + extent.x < kFarOut && std::fabs(p0.y) + extent.y < kFarOut;
    }
    for (int i = 0; i < n; ++i) {
        const Tess::Tile& tile = tg.Item(i);
        const auto k = static_cast<std::size_t>(i);
        if (!(tile.rotation() == rotations[k]) || !Near(tile.center) ||
            !Within(tile.center - p0, offsets[k], kShapeTolerance)) {
            return false;
        }
    }
    shapeChecked = true;
    movesSinceCheck = 0;
    return true;
}

bool FallSnaps::FirstTileRow(Vec2 p0, int& y) {
    // By its first candidate (that of firstBase, the order unchanged) the first tile goes onto
    // a copy of firstBase, which is then its nearest tile. Clear of the half-way points its row
    // is the nearest one; near them it is worked out as the full snap does.
    const auto py = static_cast<double>(p0.y);
    if (bandLow <= py && py <= bandHigh) {
        y = row;
        return true;
    }
    const Vec2 base = tess->BaseTile(firstBase).center;
    const Vec2 cell = tess->CellSize();
    if (ClearCell((py - base.y) * inverseY, y)) {
        // Heights whose row is as clearly y, twice as far from the half-way points: there the
        // row is y without working it out again.
        bandLow = base.y + (y - 0.5 + 2.0 * kHalfWayGuard) * static_cast<double>(cell.y);
        bandHigh = base.y + (y + 0.5 - 2.0 * kHalfWayGuard) * static_cast<double>(cell.y);
        return true;
    }
    bandLow = 1.0;
    bandHigh = 0.0;
    const Vec2 d = base - p0;
    const Vec2 moved = p0 + Vec2(tessdetail::WrapToCell(d.x, cell.x, inverseX),
                                 tessdetail::WrapToCell(d.y, cell.y, inverseY));
    if (tessdetail::NearestCell((moved.x - base.x) / cell.x) != reference.front().x) {
        return false;
    }
    y = tessdetail::NearestCell((moved.y - base.y) / cell.y);
    return true;
}

}  // namespace tessfall
