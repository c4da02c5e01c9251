#include "tess/Require.h"
#include "tess/Tess.h"

#include <stdexcept>

namespace tessfall {

Tess::IntCoordGroupList::IntCoordGroupList(const Tess* tess) : p_tess(tess) {}

Tess::IntCoordGroupList::IntCoordGroupList(const IntCoordGroupList& list) : p_tess(list.p_tess) {
    coordGroups.reserve(list.coordGroups.size());
    for (const std::shared_ptr<IntCoordGroup>& g : list.coordGroups) {
        coordGroups.push_back(std::make_shared<IntCoordGroup>(*g));
    }
}

Tess::IntCoordGroupList& Tess::IntCoordGroupList::operator=(const IntCoordGroupList& list) {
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

void Tess::IntCoordGroupList::Add(std::shared_ptr<IntCoordGroup> cg) {
    if (!cg) {
        throw std::invalid_argument("IntCoordGroupList::Add: null group");
    }
    coordGroups.push_back(std::move(cg));
}

void Tess::IntCoordGroupList::AddAll(const IntCoordGroupList& list) {
    const std::vector<std::shared_ptr<IntCoordGroup>> others = list.coordGroups;
    coordGroups.insert(coordGroups.end(), others.begin(), others.end());
}

void Tess::IntCoordGroupList::AddUniqueRotation(std::shared_ptr<IntCoordGroup> cg) {
    if (!cg) {
        throw std::invalid_argument("IntCoordGroupList::AddUniqueRotation: null group");
    }
    for (const std::shared_ptr<IntCoordGroup>& g : coordGroups) {
        if (g->EqualsRotation(*cg)) {
            return;
        }
    }
    coordGroups.push_back(std::move(cg));
}

Tess::IntCoordGroupList Tess::IntCoordGroupList::NTiles(const Tess* tess, int n) {
    IntCoordGroupList result(tess);
    if (n < 1) {
        return result;
    }
    const Tess& t = tessdetail::RequireTess(tess, "IntCoordGroupList::NTiles");
    if (n == 1) {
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
            auto grown = std::make_shared<IntCoordGroup>(*g);
            grown->Add(around.SharedItem(i));
            result.AddUniqueRotation(std::move(grown));
        }
    }
    return result;
}

Tess::IntCoordGroupList Tess::IntCoordGroupList::LevelsByDirection(const IntCoordGroup& group,
                                                                   Vec2 direction) {
    IntCoordGroupList result(group.tess());
    // One key per level, ascending: the projection of the coordinate that opened it.
    std::vector<float> keys;
    for (const std::shared_ptr<IntCoord>& c : group.coords) {
        const Vec2 p = c->RealCoord();
        const float a = p.x * direction.x + p.y * direction.y;
        std::size_t level = keys.size();
        if (keys.empty() || a >= keys.back() + positionTolerance) {
            keys.push_back(a);
            result.coordGroups.push_back(std::make_shared<IntCoordGroup>(group.tess()));
        } else {
            // Ends at or before the last key, which a satisfies (a < last + tolerance).
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (a < keys[i] - positionTolerance) {
                    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i), a);
                    result.coordGroups.insert(
                        result.coordGroups.begin() + static_cast<std::ptrdiff_t>(i),
                        std::make_shared<IntCoordGroup>(group.tess()));
                    level = i;
                    break;
                }
                if (a < keys[i] + positionTolerance) {
                    level = i;
                    break;
                }
            }
        }
        if (level >= keys.size()) {
            // A NaN projection satisfies no comparison; give it a level of its own at the top
            // rather than lose the coordinate.
            keys.push_back(a);
            result.coordGroups.push_back(std::make_shared<IntCoordGroup>(group.tess()));
            level = keys.size() - 1;
        }
        result.coordGroups[level]->coords.push_back(c);
    }
    return result;
}

}  // namespace tessfall
