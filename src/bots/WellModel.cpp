/*
 * Turns a game's tile mapping into lookup tables: the level, the column and the neighbours of each
 * tile. The constructor fills them in that order, because columns are gathered from the levels and
 * neighbours are sorted by level. The tables hold plain indices, and no reference to the game is
 * kept.
 */
#include "bots/WellModel.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tessfall::bots {

WellModel::WellModel(const FallGameLogic& game) {
    const auto& mapping = game.playgroundMapping;
    levelOf.assign(static_cast<std::size_t>(mapping.IndexCount()), -1);
    const auto& rows = game.GetRowEliminationRows();
    levels.resize(static_cast<std::size_t>(rows.Count()));
    for (int level = 0; level < rows.Count(); ++level) {
        levels[static_cast<std::size_t>(level)] = mapping.CoordToInt(rows.Item(level));
        for (const int index : levels[static_cast<std::size_t>(level)]) {
            levelOf[static_cast<std::size_t>(index)] = level;
        }
    }
    // Columns by centre x, rounded to a thousandth of a column so equal centres group.
    const float step = game.HorizontalStep();
    // The map keeps its keys sorted, so columns come out from left to right, and the walk from
    // level 0 up leaves each column's indices bottom first.
    std::map<long long, std::vector<int>> byX;
    for (int level = 0; level < rows.Count(); ++level) {
        const auto& group = rows.Item(level);
        for (int i = 0; i < group.Count(); ++i) {
            const float x = group.Item(i).RealCoord().x;
            // A tile at 1.5 steps gets key 1500, and so does one at 1.5002 steps, a difference
            // float rounding may cause.
            const auto key = static_cast<long long>(std::lround(x / step * 1000.0f));
            byX[key].push_back(
                levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)]);
        }
    }
    columnOf.assign(levelOf.size(), -1);
    for (auto& [key, column] : byX) {
        for (const int index : column) {
            // The column is appended just below, so the current size is its place.
            columnOf[static_cast<std::size_t>(index)] = static_cast<int>(columns.size());
        }
        columns.push_back(std::move(column));
    }
    neighbours.resize(levelOf.size());
    for (int index = 0; index < mapping.IndexCount(); ++index) {
        if (!mapping.Contains(index)) {
            continue;
        }
        const auto around = mapping.IntToCoord(index).Neighbours();
        std::vector<int>& list = neighbours[static_cast<std::size_t>(index)];
        for (int i = 0; i < around.Count(); ++i) {
            if (mapping.Contains(around.Item(i))) {
                list.push_back(mapping.CoordToInt(around.Item(i)));
            }
        }
        // Higher first: a search for the top of the well finds it soonest that way.
        std::stable_sort(list.begin(), list.end(),
                         [this](int a, int b) { return LevelOf(a) > LevelOf(b); });
    }
}

// Compares each level with those already seen, which suits short lists; an empty list gives 0, and
// indices outside the well together count as one level, -1.
int WellModel::CountLevels(const std::vector<int>& indices) const {
    std::vector<int> seen;
    for (const int index : indices) {
        const int level = LevelOf(index);
        if (std::find(seen.begin(), seen.end(), level) == seen.end()) {
            seen.push_back(level);
        }
    }
    return static_cast<int>(seen.size());
}

}  // namespace tessfall::bots
