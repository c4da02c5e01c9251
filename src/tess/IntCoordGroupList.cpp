/*
 * Builds and keeps lists of tile shapes, and splits a shape into levels along a direction. The
 * shapes of n tiles come by recursion from those of n - 1, with a comparison under rotation
 * keeping one of each kind. Levels come from projecting each tile's centre on the direction and
 * gathering projections that lie within the position tolerance. Splitting into groups and merely
 * counting the levels share the same placing step, so the two agree. Copying a list copies its
 * groups, whereas adding or handing out pointers shares them.
 */
#include "tess/Require.h"
#include "tess/Tess.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace tessfall {

Tess::IntCoordGroupList::IntCoordGroupList(const Tess* tess) : p_tess(tess) {}

// Each group is copied with its coordinates, so changes to the copy do not reach the source list.
Tess::IntCoordGroupList::IntCoordGroupList(const IntCoordGroupList& list) : p_tess(list.p_tess) {
    coordGroups.reserve(list.coordGroups.size());
    for (const std::shared_ptr<IntCoordGroup>& g : list.coordGroups) {
        coordGroups.push_back(std::make_shared<IntCoordGroup>(*g));
    }
}

Tess::IntCoordGroupList& Tess::IntCoordGroupList::operator=(const IntCoordGroupList& list) {
    // As in IntCoordGroup, the temporary must go to the move assignment, or this operator would
    // call itself endlessly.
    if (this != &list) {
        *this = IntCoordGroupList(list);
    }
    return *this;
}

Tess::IntCoordGroup& Tess::IntCoordGroupList::Item(int index) {
    tessdetail::RequireIndex(index, coordGroups.size(), "IntCoordGroupList::Item");
    return *coordGroups[static_cast<std::size_t>(index)];
}

const Tess::IntCoordGroup& Tess::IntCoordGroupList::Item(int index) const {
    tessdetail::RequireIndex(index, coordGroups.size(), "IntCoordGroupList::Item");
    return *coordGroups[static_cast<std::size_t>(index)];
}

std::shared_ptr<Tess::IntCoordGroup> Tess::IntCoordGroupList::SharedItem(int index) {
    tessdetail::RequireIndex(index, coordGroups.size(), "IntCoordGroupList::SharedItem");
    return coordGroups[static_cast<std::size_t>(index)];
}

std::shared_ptr<const Tess::IntCoordGroup> Tess::IntCoordGroupList::SharedItem(int index) const {
    tessdetail::RequireIndex(index, coordGroups.size(), "IntCoordGroupList::SharedItem");
    return coordGroups[static_cast<std::size_t>(index)];
}

void Tess::IntCoordGroupList::Add(std::shared_ptr<IntCoordGroup> cg) {
    if (!cg) {
        throw std::invalid_argument("IntCoordGroupList::Add: null group");
    }
    coordGroups.push_back(std::move(cg));
}

void Tess::IntCoordGroupList::AddAll(const IntCoordGroupList& list) {
    // Inserting a vector's own range into itself is undefined, so the pointers are copied first
    // and a list can be added to itself. The groups end up shared by both lists.
    const std::vector<std::shared_ptr<IntCoordGroup>> others = list.coordGroups;
    coordGroups.insert(coordGroups.end(), others.begin(), others.end());
}

void Tess::IntCoordGroupList::AddUniqueRotation(std::shared_ptr<IntCoordGroup> cg) {
    if (!cg) {
        throw std::invalid_argument("IntCoordGroupList::AddUniqueRotation: null group");
    }
    // The first shape of a kind stays, and a later one that a turn makes equal is dropped without
    // notice. The order in which shapes arrive therefore decides which orientation is kept.
    for (const std::shared_ptr<IntCoordGroup>& g : coordGroups) {
        if (g->EqualsRotation(*cg)) {
            return;
        }
    }
    coordGroups.push_back(std::move(cg));
}

Tess::IntCoordGroupList Tess::IntCoordGroupList::NTiles(const Tess* tess, int n) {
    IntCoordGroupList result(tess);
    // Answered before the tessellation is looked at, so a count below 1 gives an empty list
    // whatever `tess` is.
    if (n < 1) {
        return result;
    }
    const Tess& t = tessdetail::RequireTess(tess, "IntCoordGroupList::NTiles");
    if (n == 1) {
        // One cell is enough, as every other lattice tile is a shifted copy of one of these. Base
        // tiles that differ just by a turn leave a single entry.
        for (int k = 0; k < t.TileCount(); ++k) {
            auto single = std::make_shared<IntCoordGroup>(tess);
            single->Add(std::make_shared<IntCoord>(tess, 0, 0, k));
            result.AddUniqueRotation(std::move(single));
        }
        return result;
    }
    // Every shape of n tiles is a shape of n − 1 tiles grown by one outer neighbour.
    IntCoordGroupList prev = NTiles(tess, n - 1);
    for (const std::shared_ptr<IntCoordGroup>& g : prev.coordGroups) {
        IntCoordGroup around = g->Neighbours();
        for (int i = 0; i < around.Count(); ++i) {
            // The group is copied before it grows, because `g` is needed again for its next
            // neighbour. Neighbours leaves out tiles of the group, so `grown` has n different
            // tiles. In a square tiling with one base tile, a single tile is grown 4 times, and of
            // the 4 pairs those equal under a turn are dropped.
            auto grown = std::make_shared<IntCoordGroup>(*g);
            grown->Add(around.SharedItem(i));
            result.AddUniqueRotation(std::move(grown));
        }
    }
    return result;
}

namespace tessdetail {

// The level of projection `a` among `keys` (one per level, ascending, each the projection that
// opened its level): the first key within the tolerance of a, else a new key inserted in order
// (`opened`). A NaN projection satisfies no comparison and opens a level of its own at the top
// rather than being lost.
template <class Keys>
std::size_t PlaceInLevel(Keys& keys, float a, bool& opened) {
    opened = true;
    if (keys.empty() || a >= keys.back() + Tess::positionTolerance) {
        keys.push_back(a);
        return keys.size() - 1;
    }
    // Ends at or before the last key, which a satisfies (a < last + tolerance).
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Below this key's range and, since the earlier keys did not match, above theirs: a new
        // level belongs between them. If the tolerance were 0.01 and the keys 0 and 1, then 0.5
        // would open level 1 and push the old one up to 2, while 0.995 would join the level of key
        // 1.
        if (a < keys[i] - Tess::positionTolerance) {
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i), a);
            return i;
        }
        if (a < keys[i] + Tess::positionTolerance) {
            opened = false;
            return i;
        }
    }
    // Reached through NaN alone: either `a` is NaN, or the last key is and a projection above the
    // other keys cannot be compared with it.
    keys.push_back(a);
    return keys.size() - 1;
}

}  // namespace tessdetail

// Levels run upwards along the direction: (0, 1) gives rows, lowest first. The projection grows
// with the direction's length, so the tolerance is a distance only for a unit vector.
Tess::IntCoordGroupList Tess::IntCoordGroupList::LevelsByDirection(const IntCoordGroup& group,
                                                                   Vec2 direction) {
    IntCoordGroupList result(group.tess());
    std::vector<float> keys;
    for (const std::shared_ptr<IntCoord>& c : group.coords) {
        const Vec2 p = c->RealCoord();
        bool opened = false;
        const std::size_t level =
            tessdetail::PlaceInLevel(keys, p.x * direction.x + p.y * direction.y, opened);
        // The new group goes in at the same index as its key, which keeps keys and groups in step.
        if (opened) {
            result.coordGroups.insert(
                result.coordGroups.begin() + static_cast<std::ptrdiff_t>(level),
                std::make_shared<IntCoordGroup>(group.tess()));
        }
        // The pointer is shared, so moving a level also moves those tiles in `group`.
        result.coordGroups[level]->coords.push_back(c);
    }
    return result;
}

namespace {

// The levels' keys of a shape, which fit in a few floats, without the heap.
class FewKeys {
  public:
    // No member checks this bound. It holds because LevelCountByDirection picks this type for at
    // most 16 coordinates, and a coordinate adds at most one key.
    static constexpr std::size_t capacity = 16;

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    float back() const { return keys[count - 1]; }
    float operator[](std::size_t i) const { return keys[i]; }
    float* begin() { return keys.data(); }
    void push_back(float a) { keys[count++] = a; }
    void insert(float* at, float a) {
        // Shifts the tail up by one, starting from its end, since the two ranges overlap and a
        // forward copy would overwrite keys not yet moved.
        std::copy_backward(at, keys.data() + count, keys.data() + count + 1);
        *at = a;
        ++count;
    }

  private:
    std::array<float, capacity> keys{};
    std::size_t count = 0;
};

// Takes the coordinates in the group's order, as LevelsByDirection does: a level's key is the
// projection that opened it, so another order could group near-equal projections differently.
template <class Keys>
int CountLevels(const std::vector<std::shared_ptr<Tess::IntCoord>>& coords, Vec2 direction) {
    Keys keys;
    for (const std::shared_ptr<Tess::IntCoord>& c : coords) {
        const Vec2 p = c->RealCoord();
        bool opened = false;
        tessdetail::PlaceInLevel(keys, p.x * direction.x + p.y * direction.y, opened);
    }
    return static_cast<int>(keys.size());
}

}  // namespace

int Tess::IntCoordGroup::LevelCountByDirection(Vec2 direction) const {
    // What LevelsByDirection(*this, direction).Count() gives, the levels only counted.
    if (coords.size() <= FewKeys::capacity) {
        return CountLevels<FewKeys>(coords, direction);
    }
    return CountLevels<std::vector<float>>(coords, direction);
}

}  // namespace tessfall
