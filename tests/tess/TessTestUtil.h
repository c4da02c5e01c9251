/*
 * Shared helpers that let the tessellation tests write coordinates as plain (x, y, tile) tuples:
 * one converts tuples to a group, others turn groups back into tuples that can be compared and
 * printed. The rest fetches or builds tessellations and names them.
 */
#pragma once

#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tessfall::tesstest {

using TessTypes = Tess::TessTypes;
using Triple = std::tuple<int, int, int>;  // (x, y, tile)

// The pointer is to a cached object and must not be deleted.
inline const Tess* Get(TessTypes type) {
    return Tess::GetTessType(type);
}

// Keeps the given order and any duplicates, which tests of unequal groups rely on.
inline Tess::IntCoordGroup Group(const Tess* tess, const std::vector<Triple>& coords) {
    Tess::IntCoordGroup group(tess);
    for (const auto& [x, y, tile] : coords) {
        group.Add(std::make_shared<Tess::IntCoord>(tess, x, y, tile));
    }
    return group;
}

inline std::vector<Triple> Triples(const Tess::IntCoordGroup& group) {
    std::vector<Triple> result;
    for (int i = 0; i < group.Count(); ++i) {
        const Tess::IntCoord& c = group.Item(i);
        result.emplace_back(c.x, c.y, c.tile);
    }
    return result;
}

inline std::vector<std::vector<Triple>> Triples(const Tess::IntCoordGroupList& list) {
    std::vector<std::vector<Triple>> result;
    for (int i = 0; i < list.Count(); ++i) {
        result.push_back(Triples(list.Item(i)));
    }
    return result;
}

// A custom tiling for cases the built-ins cannot show: every tile a hexagon of weight 1 and
// rotation 0, of the kind given.
struct TileSpec {
    Vec2 center;
    int type = 0;
};

// The caller owns the result. Tiles store a raw pointer to it, so it must exist before them and
// outlive any tile or group made from it.
inline std::unique_ptr<Tess> CustomTess(Vec2 cell, const std::vector<TileSpec>& tiles) {
    auto tess = std::make_unique<Tess>(cell, 6);
    for (const TileSpec& spec : tiles) {
        tess->AddTile(
            std::make_shared<Tess::TessTile>(tess.get(), spec.center, 6, spec.type, 1.0f, 0.0f));
    }
    return tess;
}

// The names become parts of test names, so they use letters and digits alone and differ per type.
inline const char* TypeName(TessTypes type) {
    switch (type) {
        case TessTypes::Tri1:
            return "Tri1";
        case TessTypes::Tri2:
            return "Tri2";
        case TessTypes::Hexa1:
            return "Hexa1";
        case TessTypes::Hexa2:
            return "Hexa2";
        case TessTypes::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace tessfall::tesstest
