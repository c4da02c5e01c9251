#pragma once

#include "logic/FallGameLogic.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tessfall {

// Reaches the private operations of the rules so a test can set up one situation and run one
// operation on it.
struct FallGameLogicTestAccess {
    using L = FallGameLogic;
    static L::TilePosition& Position(L& g) { return g.tilePosition; }
    static void SetShapeId(L& g, int id) { g.shapeId = id; }
    static void UpdateGhost(L& g) { g.UpdateGhost(); }
    // The frame's fall: the landing group, or null.
    static std::shared_ptr<Tess::IntCoordGroup> MoveDown(L& g, float fall, L::StepInput& input) {
        if (!g.MoveDown(fall, input)) {
            return nullptr;
        }
        return std::make_shared<Tess::IntCoordGroup>(g.tess(), g.aboveCoords);
    }
    // The ghost trial: the resting place, or null.
    static std::shared_ptr<Tess::IntCoordGroup> MoveDownTrial(L& g, float fall) {
        if (!g.MoveDownTrial(fall)) {
            return nullptr;
        }
        return std::make_shared<Tess::IntCoordGroup>(g.tess(), g.aboveCoords);
    }
    static std::shared_ptr<const L::RowElimination> DeleteOldShape(
        L& g, const std::shared_ptr<Tess::IntCoordGroup>& shape, L::StepInput& in,
        L::StepOutput& out) {
        std::vector<Tess::IntCoord> landed;
        for (int i = 0; i < shape->Count(); ++i) {
            landed.push_back(shape->Item(i));
        }
        return g.DeleteOldShape(landed, in, out);
    }
    static void Rotate(L& g, L::StepInput& in, L::StepOutput& out) {
        g.ApplyInputRotation(in, out);
    }
    static void Side(L& g, L::StepInput& in) {
        L::StepOutput unused;
        g.ApplyInputSideMovement(in, unused);
    }
    static std::shared_ptr<L::QueueShapeItem> Generate(L& g) { return g.GenerateNewShape(); }
    static bool Collides(const L& g, const Tess::IntCoordGroup& shape) {
        return g.CheckCollision(shape);
    }
};

namespace logictest {

using Access = FallGameLogicTestAccess;
using L = FallGameLogic;
using TessTypes = Tess::TessTypes;
using Triple = std::tuple<int, int, int>;

// Collects the trace lines of a game.
struct Lines {
    std::vector<std::string> lines;
    LogSink Sink() {
        return [this](std::string_view s) { lines.emplace_back(s); };
    }
    int CountStartingWith(std::string_view prefix) const {
        int n = 0;
        for (const auto& l : lines) {
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    bool AnyContains(std::string_view part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// A source that always draws the same shape.
inline RandomSource Always(int id) {
    return [id](int) { return id; };
}

// A source that plays back `values` and then repeats the last one; counts its draws.
struct Script {
    std::vector<int> values;
    std::shared_ptr<int> draws = std::make_shared<int>(0);
    RandomSource Source() const {
        return [v = values, d = draws](int) {
            const int i = *d;
            ++*d;
            return v[static_cast<std::size_t>(std::min<int>(i, static_cast<int>(v.size()) - 1))];
        };
    }
};

inline std::shared_ptr<Tess::IntCoordGroup> Group(const Tess* tess,
                                                  const std::vector<Triple>& coords) {
    auto group = std::make_shared<Tess::IntCoordGroup>(tess);
    for (const auto& [x, y, tile] : coords) {
        group->Add(std::make_shared<Tess::IntCoord>(tess, x, y, tile));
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

// Mapping indices of level `level` of the well.
inline std::vector<int> LevelIndices(const L& g, int level) {
    return g.playgroundMapping.CoordToInt(g.GetRowEliminationRows().Item(level));
}

// Writes `id` into every tile of the level, or into all but the tiles at `skip` positions.
inline void FillLevel(L& g, int level, int id, const std::vector<int>& skip = {}) {
    const std::vector<int> idx = LevelIndices(g, level);
    for (std::size_t j = 0; j < idx.size(); ++j) {
        if (std::find(skip.begin(), skip.end(), static_cast<int>(j)) == skip.end()) {
            g.fallenBlocks[static_cast<std::size_t>(idx[j])] = id;
        }
    }
}

inline int Occupied(const L& g) {
    int n = 0;
    for (const int b : g.fallenBlocks) {
        n += b >= 0 ? 1 : 0;
    }
    return n;
}

// The lattice group of the falling shape moved by (dx, dy) cells: whether it collides.
inline bool ShapeCollidesMoved(const L& g, int dx, int dy) {
    Tess::IntCoordGroup moved(*g.GetTilePosition().shapeIntCoord);
    moved.Move(dx, dy);
    return Access::Collides(g, moved);
}

// Brings in the first shape with an empty input.
inline L::StepOutput Start(L& g) {
    L::StepInput in;
    return g.step(in);
}

// Puts the falling shape's target at (x, y) and snaps it there.
inline void PlaceAt(L& g, float x, float y) {
    L::TilePosition& tp = Access::Position(g);
    tp.targetX = x;
    tp.targetY = y;
    tp.UpdateCenterToTarget();
    Access::UpdateGhost(g);
}

}  // namespace logictest
}  // namespace tessfall
