/*
 * Names the tiles of an endless lattice by integers, a cell and the number of a base tile in it,
 * and converts between these and real positions. Groups hold their coordinates through shared
 * pointers, and the operations differ in what they share: copying a group makes new coordinates,
 * while handing out or adding pointers leaves one coordinate in several groups, where a move shows
 * in each of them. Adjacency is worked out on the integers, from the edges of the base tiles.
 * Shapes are compared as real tile groups instead, which can be centred and turned.
 */
#include "tess/Lattice.h"
#include "tess/Require.h"
#include "tess/Tess.h"

#include <cmath>
#include <stdexcept>

namespace tessfall {

Tess::IntCoord::IntCoord(const Tess* tess, int x, int y, int tile)
    : x(x), y(y), tile(tile), p_tess(tess) {}

// Only the tile's centre decides; its other properties are not looked at, so a caller that needs a
// tile of the same kind must ask CheckProperties as well. A centre that is NaN or too far out for
// an int cell makes the search throw std::invalid_argument.
Tess::IntCoord::IntCoord(const Tile& t) : x(0), y(0), tile(0), p_tess(t.tess()) {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord(Tile)");
    const tessdetail::BaseCenters bases(tess);
    tessdetail::NearestLatticeTile(bases, tess.CellSize(), t.center, x, y, tile);
}

// Whole cells are added to the base tile's centre: with cells 2 wide and a base centre at x = 0.5,
// cell 3 lies at 6.5.
Vec2 Tess::IntCoord::RealCoord() const {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord::RealCoord");
    const Vec2 cell = tess.CellSize();
    return tess.BaseTile(tile).center +
           Vec2(cell.x * static_cast<float>(x), cell.y * static_cast<float>(y));
}

// The cell plays no part: two coordinates with the same tile number give the same answer.
bool Tess::IntCoord::CheckProperties(const Tile& t) const {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord::CheckProperties");
    return tess.BaseTile(tile).EqualProperties(t);
}

void Tess::IntCoord::Move(int deltaX, int deltaY) {
    x = x + deltaX;
    y = y + deltaY;
}

// An edge carries the cell step to the tile across it and that tile's number: from cell (4, 7), an
// edge with step (1, 0) and tile 2 leads to tile 2 of cell (5, 7). The result follows the order of
// the edges.
Tess::IntCoordGroup Tess::IntCoord::Neighbours() const {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord::Neighbours");
    IntCoordGroup result(p_tess);
    for (const TileEdge& edge : tess.BaseTile(tile).edges) {
        result.Add(std::make_shared<IntCoord>(p_tess, x + edge.DeltaX(), y + edge.DeltaY(),
                                              edge.TileNo()));
    }
    return result;
}

Tess::IntCoordGroup::IntCoordGroup(const Tess* tess) : p_tess(tess) {}

// The values are copied, not the pointers, so moving the copy leaves the source where it is.
Tess::IntCoordGroup::IntCoordGroup(const IntCoordGroup& cg) : p_tess(cg.p_tess) {
    auto block = std::make_shared<std::vector<IntCoord>>();
    block->reserve(cg.coords.size());
    for (const std::shared_ptr<IntCoord>& c : cg.coords) {
        block->push_back(*c);
    }
    AdoptBlock(std::move(block));
}

Tess::IntCoordGroup::IntCoordGroup(const Tess* tess, const std::vector<IntCoord>& coords)
    : p_tess(tess) {
    AdoptBlock(std::make_shared<std::vector<IntCoord>>(coords));
}

// The coordinates of a new group live in one allocation instead of one each. Every coordinate
// is still an object of its own, held through a pointer that shares ownership of the block:
// handed to another group it stays alive with it, and Move changes it wherever it is held. The
// block never grows once adopted, so the pointers stay valid.
void Tess::IntCoordGroup::AdoptBlock(std::shared_ptr<std::vector<IntCoord>> block) {
    coords.reserve(coords.size() + block->size());
    for (IntCoord& c : *block) {
        coords.emplace_back(block, &c);
    }
}

void Tess::IntCoordGroup::AssignFrom(const IntCoordGroup& cg) {
    if (this == &cg) {
        return;
    }
    // With equal counts the values go into the coordinates already held, without allocating, and
    // whoever shares those pointers sees the new values. Otherwise the group gets new coordinates,
    // and the old ones stay unchanged with their other holders.
    if (coords.size() != cg.coords.size()) {
        *this = IntCoordGroup(cg);
        return;
    }
    p_tess = cg.p_tess;
    for (std::size_t i = 0; i < coords.size(); ++i) {
        *coords[i] = *cg.coords[i];
    }
}

void Tess::IntCoordGroup::AssignFrom(const Tess* tess, const std::vector<IntCoord>& values) {
    if (coords.size() != values.size()) {
        *this = IntCoordGroup(tess, values);
        return;
    }
    p_tess = tess;
    for (std::size_t i = 0; i < coords.size(); ++i) {
        *coords[i] = values[i];
    }
}

Tess::IntCoordGroup& Tess::IntCoordGroup::operator=(const IntCoordGroup& cg) {
    // The temporary has to be taken by the move assignment; if it came back to this operator, the
    // call would recurse without end.
    if (this != &cg) {
        *this = IntCoordGroup(cg);
    }
    return *this;
}

Tess::IntCoord& Tess::IntCoordGroup::Item(int index) {
    tessdetail::RequireIndex(index, coords.size(), "IntCoordGroup::Item");
    return *coords[static_cast<std::size_t>(index)];
}

const Tess::IntCoord& Tess::IntCoordGroup::Item(int index) const {
    tessdetail::RequireIndex(index, coords.size(), "IntCoordGroup::Item");
    return *coords[static_cast<std::size_t>(index)];
}

std::shared_ptr<Tess::IntCoord> Tess::IntCoordGroup::SharedItem(int index) {
    tessdetail::RequireIndex(index, coords.size(), "IntCoordGroup::SharedItem");
    return coords[static_cast<std::size_t>(index)];
}

void Tess::IntCoordGroup::Add(std::shared_ptr<IntCoord> coord) {
    // Refused here because the loops over the group dereference its pointers without a check.
    if (!coord) {
        throw std::invalid_argument("IntCoordGroup::Add: null coordinate");
    }
    coords.push_back(std::move(coord));
}

void Tess::IntCoordGroup::AddAll(const IntCoordGroup& coordGroup) {
    // Copy the pointers first: AddAll of the group itself must not walk a growing list.
    const std::vector<std::shared_ptr<IntCoord>> others = coordGroup.coords;
    coords.insert(coords.end(), others.begin(), others.end());
}

bool Tess::IntCoordGroup::Contains(const IntCoord& coord) const {
    for (const std::shared_ptr<IntCoord>& c : coords) {
        if (c->Equals(coord)) {
            return true;
        }
    }
    return false;
}

void Tess::IntCoordGroup::AddUnique(std::shared_ptr<IntCoord> coord) {
    // A null pointer skips the search and is left to Add, which throws.
    if (coord && Contains(*coord)) {
        return;
    }
    Add(std::move(coord));
}

// A pointer that is in the list twice, as after AddAll of the group itself, has its coordinate
// moved twice.
void Tess::IntCoordGroup::Move(int deltaX, int deltaY) {
    for (const std::shared_ptr<IntCoord>& c : coords) {
        c->Move(deltaX, deltaY);
    }
}

// Gives the tiles around the group, each once and none of the group's own. Two squares side by
// side have 4 neighbours each; without each other, 6 remain.
Tess::IntCoordGroup Tess::IntCoordGroup::Neighbours() const {
    IntCoordGroup result(p_tess);
    for (const std::shared_ptr<IntCoord>& c : coords) {
        IntCoordGroup around = c->Neighbours();
        for (int i = 0; i < around.Count(); ++i) {
            if (!Contains(around.Item(i))) {
                result.AddUnique(around.SharedItem(i));
            }
        }
    }
    return result;
}

// With both centres of weight brought to the same place, any difference in position drops out and
// the shapes alone are compared.
bool Tess::IntCoordGroup::EqualsTranslation(const IntCoordGroup& cg) const {
    TileGroup a(*this);
    TileGroup b(cg);
    a.CenterByWeight();
    b.CenterByWeight();
    return a.EqualsTileGroup(b);
}

bool Tess::IntCoordGroup::EqualsRotation(const IntCoordGroup& cg) const {
    const float count =
        tessdetail::RequireTess(p_tess, "IntCoordGroup::EqualsRotation").SymetryCount();
    TileGroup a(*this);
    TileGroup b(cg);
    a.CenterByWeight();
    b.CenterByWeight();
    // Compares before each turn, so a count of 4 tries 0, 90, 180 and 270 degrees. The turns add
    // up on b, while a stays as it is.
    for (int i = 0; static_cast<float>(i) < count; ++i) {
        if (a.EqualsTileGroup(b)) {
            return true;
        }
        b.Rotate(6.2831855f / count);
    }
    return false;
}

}  // namespace tessfall
