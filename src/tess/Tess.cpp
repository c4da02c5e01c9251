/*
 * Builds the four built-in tilings and supplies the steps from which a custom one is assembled. A
 * request to GetTessType runs a builder once: it adds the base tiles in number order, centres them
 * in the cell and hands the result to BuiltIn, which finishes it before it becomes const. The two
 * mirrored tilings start from a fresh unmirrored one and swap its axes. Edges refer to tiles by
 * number, so the order of the AddBaseTile calls is part of the data.
 */
#include "tess/Tess.h"

#include "tess/Require.h"

#include <stdexcept>
#include <string>

namespace tessfall {

namespace {

using Edge = Tess::TileEdge;

// Every built-in tile has kind 0 and weight 1.
void AddBaseTile(Tess& tess, Vec2 center, int symetry, float rotation, std::vector<Edge> edges) {
    auto tile = std::make_shared<Tess::TessTile>(&tess, center, symetry, 0, 1.0f, rotation);
    tile->edges = std::move(edges);
    tess.AddTile(std::move(tile));
}

}  // namespace

Tess::Tess(Vec2 cellSize, int symetryCount)
    : cellSize(cellSize), symetryCount(symetryCount), p_tiles(this) {}

const Tess* Tess::GetTessType(TessTypes tessType) {
    // One function-local static per type: the first caller builds it, and the language makes
    // every other thread that asks meanwhile wait for it, so the cache needs no lock of its own.
    switch (tessType) {
        case TessTypes::Tri1: {
            // If building throws, the static stays uninitialised and the next request tries again.
            static const std::unique_ptr<const Tess> tri1 = BuiltIn(Tri1(), tessType);
            return tri1.get();
        }
        case TessTypes::Tri2: {
            static const std::unique_ptr<const Tess> tri2 = BuiltIn(Tri2(), tessType);
            return tri2.get();
        }
        case TessTypes::Hexa1: {
            static const std::unique_ptr<const Tess> hexa1 = BuiltIn(Hexa1(), tessType);
            return hexa1.get();
        }
        case TessTypes::Hexa2: {
            static const std::unique_ptr<const Tess> hexa2 = BuiltIn(Hexa2(), tessType);
            return hexa2.get();
        }
        case TessTypes::Unknown:
            throw std::invalid_argument("Tess::GetTessType: Unknown has no tessellation");
    }
    throw std::out_of_range("Tess::GetTessType: no tessellation type " +
                            std::to_string(static_cast<int>(tessType)));
}

std::unique_ptr<const Tess> Tess::BuiltIn(std::unique_ptr<Tess> built, TessTypes tessType) {
    built->p_tessType = tessType;
    built->InitNearestSearchExit();
    return built;
}

void Tess::IndexOutOfRange(int index, std::size_t count, const char* operation) {
    // Returns normally for a valid index, so the throw below is what keeps the [[noreturn]]
    // promise on every path.
    tessdetail::RequireIndex(index, count, operation);
    throw std::out_of_range(std::string(operation) + ": index out of range");  // not reached
}

void Tess::AddTile(std::shared_ptr<TessTile> tile) {
    if (!tile) {
        throw std::invalid_argument("Tess::AddTile: null tile");
    }
    if (tile->tess() != this) {
        throw std::invalid_argument("Tess::AddTile: the tile belongs to another tessellation");
    }
    // Both lists hold the same object at the same index, so a change made through p_tiles shows in
    // BaseTile. The copy must come before the move, which leaves tile null.
    baseTiles.push_back(tile);
    p_tiles.Add(std::move(tile));
}

// Puts every base tile in cell (0, 0) and counts the distinct projections of their centres. Tri1
// has two along (0, 1), because its four centres lie at two heights, and four along (1, 0).
int Tess::PatternLevelCount(Vec2 direction) const {
    IntCoordGroup base(this);
    for (int k = 0; k < TileCount(); ++k) {
        base.Add(std::make_shared<IntCoord>(this, 0, 0, k));
    }
    return IntCoordGroupList::LevelsByDirection(base, direction).Count();
}

void Tess::InitNearestSearchExit() {
    // The base centres lie in one cell, so the nearest copy of a base tile relative to another
    // is at most one cell away along each axis; two cells cover it with room to spare.
    float least = 0.0f;
    bool any = false;
    for (int k = 0; k < TileCount(); ++k) {
        for (int m = 0; m < TileCount(); ++m) {
            for (int i = -2; i <= 2; ++i) {
                for (int j = -2; j <= 2; ++j) {
                    // A tile's distance to itself is 0 and would make the minimum useless; its
                    // copies in other cells still count.
                    if (k == m && i == 0 && j == 0) {
                        continue;
                    }
                    const Vec2 other =
                        BaseTile(m).center + Vec2(cellSize.x * static_cast<float>(i),
                                                  cellSize.y * static_cast<float>(j));
                    const float d = (other - BaseTile(k).center).Magnitude();
                    if (!any || d < least) {
                        least = d;
                        any = true;
                    }
                }
            }
        }
    }
    // A point within a quarter of the least spacing of one centre is at least three quarters from
    // any other, so that centre is surely the nearest. For Hexa1 the spacing is 1.732, giving
    // 0.433 squared, about 0.1875.
    const float quarter = 0.25f * least;
    nearestSearchExit = any ? quarter * quarter : 0.0f;
}

// Cell and tiles must swap together, or the cell offsets in the edges would no longer match the
// centres. Tile numbers stay as they are.
void Tess::SwapXY() {
    cellSize = Vec2(cellSize.y, cellSize.x);
    p_tiles.SwapXY();
}

std::unique_ptr<Tess> Tess::Tri1() {
    // The cell holds four triangles of side 2: 4 × √3 equals its area, 2√3 × 2.
    auto tess = std::make_unique<Tess>(Vec2(3.4641016f, 2.0f), 6);
    const float w = tess->cellSize.x;
    const float h = tess->cellSize.y;
    const float third = 1.0471976f;  // π/3
    // Each edge has its reverse in the neighbour's list: {-1, 0, 3} here is answered by {1, 0, 0}
    // in tile 3.
    AddBaseTile(*tess, Vec2(0.0f, 0.0f), 3, 0.0f, {{0, 0, 1}, {0, -1, 1}, {-1, 0, 3}});
    AddBaseTile(*tess, Vec2(w / 6.0f, h * 0.5f), 3, third, {{0, 0, 0}, {0, 1, 0}, {0, 0, 2}});
    AddBaseTile(*tess, Vec2(w * 0.5f, h * 0.5f), 3, 0.0f, {{0, 0, 1}, {0, 1, 3}, {0, 0, 3}});
    AddBaseTile(*tess, Vec2((w * 4.0f) / 6.0f, 0.0f), 3, third, {{0, 0, 2}, {1, 0, 0}, {0, -1, 2}});
    tess->p_tiles.CenterByEnvelope();
    return tess;
}

std::unique_ptr<Tess> Tess::Tri2() {
    // Takes a new object rather than the cached Tri1, since SwapXY changes tiles in place.
    std::unique_ptr<Tess> tess = Tri1();
    tess->SwapXY();
    return tess;
}

std::unique_ptr<Tess> Tess::Hexa1() {
    auto tess = std::make_unique<Tess>(Vec2(1.7320508f, 3.0f), 6);
    AddBaseTile(*tess, Vec2(0.0f, 0.0f), 6, 0.0f,
                {{0, 0, 1}, {1, 0, 0}, {0, -1, 1}, {-1, -1, 1}, {-1, 0, 0}, {-1, 0, 1}});
    AddBaseTile(*tess, tess->cellSize / 2.0f, 6, 0.0f,
                {{0, 0, 0}, {-1, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}});
    // Runs after the last tile is added, since the box depends on all centres; edges hold only
    // offsets and numbers, so the shift leaves them valid.
    tess->p_tiles.CenterByEnvelope();
    return tess;
}

std::unique_ptr<Tess> Tess::Hexa2() {
    std::unique_ptr<Tess> tess = Hexa1();
    tess->SwapXY();
    return tess;
}

}  // namespace tessfall
