/*
 * Numbers the tiles of a rectangular block of lattice cells with consecutive ints and turns such
 * indices back into coordinates. Within the numbering the base tile runs fastest, then the cell's
 * column, then its row. A block is given either by its size in cells or by a real rectangle; in
 * the second case tiles whose centres fall outside the rectangle keep their index but are marked
 * absent. Construction has a fixed order: the block and its coefficients first, then the presence
 * marks, and last the real extent, which is taken from the tiles present.
 */
#include "tess/Require.h"
#include "tess/Tess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace tessfall {

namespace {

// 32-bit two's-complement arithmetic without signed overflow: out-of-block coordinates get an
// index (Contains rejects it) instead of undefined behaviour.
int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A cell bound as an int; bounds that no 32-bit cell index reaches are a programming error.
int CellBound(float value) {
    // Written as a negation so that NaN is refused too. With both bounds within 1e9, a size of
    // high - low + 1 is at most 2000000001, which still fits in an int.
    if (!(std::fabs(value) <= 1.0e9f)) {
        throw std::invalid_argument("PlaygroundMapping: bounds not finite or too far out (" +
                                    std::to_string(value) + " cells)");
    }
    return static_cast<int>(value);
}

}  // namespace

Tess::PlaygroundMapping::PlaygroundMapping(const Tess* tess, int sizeX, int sizeY) : p_tess(tess) {
    if (sizeX < 0 || sizeY < 0) {
        throw std::invalid_argument("PlaygroundMapping: negative size " + std::to_string(sizeX) +
                                    " x " + std::to_string(sizeY));
    }
    Init(0, 0, sizeX, sizeY);
    InitMinMaxReal();
}

// The parameters hide the members of the same names here: the members are set by InitMinMaxReal to
// the outermost centres present, which may lie inside the rectangle asked for.
Tess::PlaygroundMapping::PlaygroundMapping(const Tess* tess, float minRealX, float minRealY,
                                           float maxRealX, float maxRealY)
    : p_tess(tess) {
    const Tess& t = tessdetail::RequireTess(tess, "PlaygroundMapping");
    const Vec2 cell = t.CellSize();
    const float tol = positionTolerance;
    int lowX = std::numeric_limits<int>::max();
    int lowY = std::numeric_limits<int>::max();
    int highX = std::numeric_limits<int>::min();
    int highY = std::numeric_limits<int>::min();
    for (int k = 0; k < t.TileCount(); ++k) {
        const Vec2 b = t.BaseTile(k).center;
        // Rounding up gives the first cell whose copy of this base tile is within the bounds, and
        // rounding down below gives the last. Leaving the tolerance aside, bounds 0 to 10 with
        // cells 2 wide and a base centre at 1 give cells 0 to 4, centres 1 to 9.
        lowX = std::min(lowX, CellBound(std::ceil(((minRealX - tol) - b.x) / cell.x)));
        lowY = std::min(lowY, CellBound(std::ceil(((minRealY - tol) - b.y) / cell.y)));
        highX = std::max(highX, CellBound(std::floor(((maxRealX + tol) - b.x) / cell.x)));
        highY = std::max(highY, CellBound(std::floor(((maxRealY + tol) - b.y) / cell.y)));
    }
    // Without base tiles the limits still hold their starting extremes, whose difference would
    // overflow an int; these values give size 0 instead.
    if (t.TileCount() == 0) {
        lowX = lowY = 0;
        highX = highY = -1;
    }
    // The block starts at the lowest cell the bounds reach, so no tile inside them is left
    // unmapped; for the game's wells that cell is (0, 0). An inverted rectangle covers no cell.
    const int sizeX = std::max(0, highX - lowX + 1);
    const int sizeY = std::max(0, highY - lowY + 1);
    Init(lowX, lowY, sizeX, sizeY);
    for (int i = 0; i < IndexCount(); ++i) {
        const Vec2 p = IntToCoord(i).RealCoord();
        // The block is the union over all base tiles, so a border cell can hold tiles beyond the
        // rectangle, and each centre is tested by itself. The tolerance lets a centre right on a
        // bound count as inside.
        const bool inside = (minRealX < p.x + tol) && (maxRealX > p.x - tol) &&
                            (minRealY < p.y + tol) && (p.y - tol < maxRealY);
        presence[static_cast<std::size_t>(i)] = inside ? 1 : 0;
    }
    InitMinMaxReal();
}

void Tess::PlaygroundMapping::Init(int deltaX, int deltaY, int sizeX, int sizeY) {
    const Tess& t = tessdetail::RequireTess(p_tess, "PlaygroundMapping");
    // Multiplied as long long because the product can pass the int range long before the sizes do:
    // 50000 x 50000 cells of 2 tiles make 5000000000.
    const long long count =
        static_cast<long long>(sizeX) * static_cast<long long>(sizeY) * t.TileCount();
    if (count > std::numeric_limits<int>::max()) {
        throw std::invalid_argument("PlaygroundMapping: block of " + std::to_string(count) +
                                    " tiles is too large to index");
    }
    coef0 = 0;
    minCoordX = deltaX;
    minCoordY = deltaY;
    // The upper bounds are inclusive, so a size of 0 puts them one below the lower ones.
    maxCoordX = deltaX + sizeX - 1;
    maxCoordY = deltaY + sizeY - 1;
    coefX = t.TileCount();
    coefY = sizeX;
    presence.assign(static_cast<std::size_t>(count), 1);
}

// Must follow the marking of `presence`. When no tile is present, the extent is left as it was.
void Tess::PlaygroundMapping::InitMinMaxReal() {
    bool first = true;
    for (int i = 0; i < IndexCount(); ++i) {
        if (presence[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        const Vec2 p = IntToCoord(i).RealCoord();
        if (first) {
            minRealX = maxRealX = p.x;
            minRealY = maxRealY = p.y;
            first = false;
            continue;
        }
        if (p.x < minRealX) {
            minRealX = p.x;
        }
        if (p.y < minRealY) {
            minRealY = p.y;
        }
        if (p.x > maxRealX) {
            maxRealX = p.x;
        }
        if (p.y > maxRealY) {
            maxRealY = p.y;
        }
    }
}

// Entry i belongs to Item(i); coordinates outside the block are not left out, so the result has
// the length of the group.
std::vector<int> Tess::PlaygroundMapping::CoordToInt(const IntCoordGroup& coordGroup) const {
    std::vector<int> result;
    result.reserve(static_cast<std::size_t>(coordGroup.Count()));
    for (int i = 0; i < coordGroup.Count(); ++i) {
        result.push_back(CoordToInt(coordGroup.Item(i)));
    }
    return result;
}

Tess::IntCoord Tess::PlaygroundMapping::IntToCoord(int i) const {
    // Keeps the divisions below from dividing by zero when there are no base tiles or no columns.
    if (coefX <= 0 || coefY <= 0) {
        throw std::out_of_range("PlaygroundMapping::IntToCoord: the mapping has no cells");
    }
    const int j = WrapSub(i, coef0);
    // With 2 base tiles and 10 columns from cell (0, 0), index 47 gives a = 23 and tile 1, then b
    // = 2, so column 3 of row 2. The index is not checked against the block: one past its end
    // gives a row above it.
    const int a = j / coefX;
    const int tile = j - a * coefX;
    const int b = a / coefY;
    const int x = WrapAdd(minCoordX, a - b * coefY);
    const int y = WrapAdd(minCoordY, b);
    return IntCoord(p_tess, x, y, tile);
}

// Gives new coordinates in ascending index order, with the absent tiles left out, so a position in
// the result need not equal the tile's index.
Tess::IntCoordGroup Tess::PlaygroundMapping::AllCoords() const {
    IntCoordGroup result(p_tess);
    for (int i = 0; i < IndexCount(); ++i) {
        if (Contains(i)) {
            result.Add(std::make_shared<IntCoord>(IntToCoord(i)));
        }
    }
    return result;
}

}  // namespace tessfall
