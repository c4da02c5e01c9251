#include "tess/Require.h"
#include "tess/Tess.h"

#include <cmath>
#include <stdexcept>

namespace tessfall {

namespace {

// Rounds half to even (the default rounding mode) and refuses what no 32-bit cell index can
// hold, so a wild centre is reported instead of converted with undefined behaviour.
int NearestCell(float quotient) {
    const float rounded = std::nearbyint(quotient);
    // 2147483520 is the largest float below 2^31.
    if (!(std::fabs(rounded) <= 2147483520.0f)) {
        throw std::invalid_argument("IntCoord(Tile): tile centre beyond the lattice");
    }
    return static_cast<int>(rounded);
}

}  // namespace

Tess::IntCoord::IntCoord(const Tess* tess, int x, int y, int tile)
    : x(x), y(y), tile(tile), p_tess(tess) {}

Tess::IntCoord::IntCoord(const Tile& t) : x(0), y(0), tile(0), p_tess(t.tess()) {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord(Tile)");
    const Vec2 cell = tess.CellSize();
    const Vec2 target = t.center;
    float best = 0.0f;
    bool found = false;
    for (int k = 0; k < tess.TileCount(); ++k) {
        const Vec2 base = tess.BaseTile(k).center;
        const int cx = NearestCell((target.x - base.x) / cell.x);
        const int cy = NearestCell((target.y - base.y) / cell.y);
        const Vec2 candidate =
            base + Vec2(cell.x * static_cast<float>(cx), cell.y * static_cast<float>(cy));
        const float d = (candidate - target).SqrMagnitude();
        // Strictly smaller only: on a tie the lower tile number wins.
        if (!found || d < best) {
            found = true;
            best = d;
            x = cx;
            y = cy;
            tile = k;
        }
    }
}

Vec2 Tess::IntCoord::RealCoord() const {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord::RealCoord");
    const Vec2 cell = tess.CellSize();
    return tess.BaseTile(tile).center +
           Vec2(cell.x * static_cast<float>(x), cell.y * static_cast<float>(y));
}

bool Tess::IntCoord::CheckProperties(const Tile& t) const {
    const Tess& tess = tessdetail::RequireTess(p_tess, "IntCoord::CheckProperties");
    return tess.BaseTile(tile).EqualProperties(t);
}

void Tess::IntCoord::Move(int deltaX, int deltaY) {
    x = x + deltaX;
    y = y + deltaY;
}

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

Tess::IntCoordGroup::IntCoordGroup(const IntCoordGroup& cg) : p_tess(cg.p_tess) {
    coords.reserve(cg.coords.size());
    for (const std::shared_ptr<IntCoord>& c : cg.coords) {
        coords.push_back(std::make_shared<IntCoord>(*c));
    }
}

Tess::IntCoordGroup& Tess::IntCoordGroup::operator=(const IntCoordGroup& cg) {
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
    if (coord && Contains(*coord)) {
        return;
    }
    Add(std::move(coord));
}

void Tess::IntCoordGroup::Move(int deltaX, int deltaY) {
    for (const std::shared_ptr<IntCoord>& c : coords) {
        c->Move(deltaX, deltaY);
    }
}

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
    for (int i = 0; static_cast<float>(i) < count; ++i) {
        if (a.EqualsTileGroup(b)) {
            return true;
        }
        b.Rotate(6.2831855f / count);
    }
    return false;
}

int Tess::IntCoordGroup::LevelCountByDirection(Vec2 direction) const {
    return IntCoordGroupList::LevelsByDirection(*this, direction).Count();
}

}  // namespace tessfall
