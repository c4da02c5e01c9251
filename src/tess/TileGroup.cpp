#include "tess/Require.h"
#include "tess/Tess.h"

#include <stdexcept>

namespace tessfall {

Tess::TileGroup::TileGroup(const Tess* tess) : p_tess(tess) {}

Tess::TileGroup& Tess::TileGroup::operator=(const TileGroup& tileGroup) {
    if (this != &tileGroup) {
        *this = TileGroup(tileGroup);
    }
    return *this;
}

namespace {

// The new tiles of a copied group or of one made from lattice coordinates share one allocation;
// each is still an object of its own, held through a pointer that shares ownership of the block (so
// a tile handed to another group stays alive with it). The block never grows, so the pointers stay
// valid. `source(i)` is what tile i is constructed from.
template <class Source>
std::vector<std::shared_ptr<Tess::Tile>> TileBlock(const Source& source, int count) {
    auto block = std::make_shared<std::vector<Tess::Tile>>();
    block->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        block->emplace_back(source(i));
    }
    std::vector<std::shared_ptr<Tess::Tile>> tiles;
    tiles.reserve(block->size());
    for (Tess::Tile& tile : *block) {
        tiles.emplace_back(block, &tile);
    }
    return tiles;
}

}  // namespace

Tess::TileGroup::TileGroup(const TileGroup& tileGroup)
    : p_tess(tileGroup.p_tess),
      // Through the Tile copy constructor on purpose: a TessTile becomes a plain Tile.
      tiles(TileBlock([&tileGroup](int i)
                          -> const Tile& { return *tileGroup.tiles[static_cast<std::size_t>(i)]; },
                      tileGroup.Count())) {}

Tess::TileGroup::TileGroup(const IntCoordGroup& coordGroup)
    : p_tess(coordGroup.tess()),
      tiles(TileBlock([&coordGroup](int i) -> const IntCoord& { return coordGroup.Item(i); },
                      coordGroup.Count())) {}

Tess::TileGroup::TileGroup(const Tess* tess, const std::vector<IntCoord>& coords)
    : p_tess(tess),
      tiles(TileBlock(
          [&coords](int i) -> const IntCoord& { return coords[static_cast<std::size_t>(i)]; },
          static_cast<int>(coords.size()))) {}

void Tess::TileGroup::AssignFrom(const TileGroup& tileGroup) {
    if (this == &tileGroup) {
        return;
    }
    if (tiles.size() != tileGroup.tiles.size()) {
        *this = TileGroup(tileGroup);
        return;
    }
    p_tess = tileGroup.p_tess;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // As the copy constructor makes them: the Tile part of each tile.
        *tiles[i] = static_cast<const Tile&>(*tileGroup.tiles[i]);
    }
}

void Tess::TileGroup::AssignFrom(const Tess* tess, const std::vector<IntCoord>& coords) {
    if (tiles.size() != coords.size()) {
        *this = TileGroup(tess, coords);
        return;
    }
    p_tess = tess;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        *tiles[i] = Tile(coords[i]);
    }
}

std::shared_ptr<Tess::Tile> Tess::TileGroup::SharedItem(int index) {
    tessdetail::RequireIndex(index, tiles.size(), "TileGroup::SharedItem");
    return tiles[static_cast<std::size_t>(index)];
}

void Tess::TileGroup::Add(std::shared_ptr<Tile> tile) {
    if (!tile) {
        throw std::invalid_argument("TileGroup::Add: null tile");
    }
    tiles.push_back(std::move(tile));
}

Vec2 Tess::TileGroup::Center() const {
    Vec2 s(0.0f, 0.0f);
    float w = 0.0f;
    for (const std::shared_ptr<Tile>& tile : tiles) {
        s = s + tile->center * tile->weight();
        w = w + tile->weight();
    }
    if (w > 0.0f) {
        return s / w;
    }
    return s;
}

void Tess::TileGroup::Center(Vec2 value) {
    Translate(value - Center());
}

void Tess::TileGroup::CenterByWeight() {
    Center(Vec2(0.0f, 0.0f));
}

void Tess::TileGroup::CenterByEnvelope() {
    if (tiles.empty()) {
        return;
    }
    const Vec2 cell = tessdetail::RequireTess(p_tess, "TileGroup::CenterByEnvelope").CellSize();
    const float dx = ((cell.x - MinX()) - MaxX()) * 0.5f;
    const float dy = ((cell.y - MinY()) - MaxY()) * 0.5f;
    Translate(Vec2(dx, dy));
}

void Tess::TileGroup::Translate(Vec2 translation) {
    for (const std::shared_ptr<Tile>& tile : tiles) {
        tile->center = tile->center + translation;
    }
}

void Tess::TileGroup::Rotate(float angle) {
    for (const std::shared_ptr<Tile>& tile : tiles) {
        tile->Rotate(angle);
    }
}

void Tess::TileGroup::RotateAround(Vec2 rotationCenter, float angle) {
    for (const std::shared_ptr<Tile>& tile : tiles) {
        tile->RotateAround(rotationCenter, angle);
    }
}

void Tess::TileGroup::SwapXY() {
    for (const std::shared_ptr<Tile>& tile : tiles) {
        tile->SwapXY();
    }
}

namespace {

// The first centre's coordinate, replaced by each later one that `better` prefers strictly.
template <typename Tiles, typename Coordinate, typename Better>
float Extreme(const Tiles& tiles, Coordinate coordinate, Better better) {
    if (tiles.empty()) {
        return 0.0f;
    }
    float result = coordinate(tiles.front()->center);
    for (const auto& tile : tiles) {
        const float value = coordinate(tile->center);
        if (better(value, result)) {
            result = value;
        }
    }
    return result;
}

float XOf(Vec2 v) {
    return v.x;
}
float YOf(Vec2 v) {
    return v.y;
}
bool Smaller(float a, float b) {
    return a < b;
}
bool Larger(float a, float b) {
    return a > b;
}

}  // namespace

float Tess::TileGroup::MinX() const {
    return Extreme(tiles, XOf, Smaller);
}
float Tess::TileGroup::MaxX() const {
    return Extreme(tiles, XOf, Larger);
}
float Tess::TileGroup::MinY() const {
    return Extreme(tiles, YOf, Smaller);
}
float Tess::TileGroup::MaxY() const {
    return Extreme(tiles, YOf, Larger);
}

namespace {

// Every tile of `from` equals exactly one tile of `to`.
bool EachMatchesOnce(const std::vector<std::shared_ptr<Tess::Tile>>& from,
                     const std::vector<std::shared_ptr<Tess::Tile>>& to) {
    for (const std::shared_ptr<Tess::Tile>& a : from) {
        int matches = 0;
        for (const std::shared_ptr<Tess::Tile>& b : to) {
            if (a->EqualsTile(*b)) {
                ++matches;
            }
        }
        if (matches != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Tess::TileGroup::EqualsTileGroup(const TileGroup& tg) const {
    if (tiles.size() != tg.tiles.size()) {
        return false;
    }
    // Both ways: one way alone would find {A, A} equal to {A, B}. For groups without repeated
    // tiles the second pass cannot change the answer.
    return EachMatchesOnce(tiles, tg.tiles) && EachMatchesOnce(tg.tiles, tiles);
}

}  // namespace tessfall
