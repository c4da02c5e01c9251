#pragma once

#include "logic/FallGameLogic.h"

#include <vector>

namespace tessfall::bots {

// The well as the bots see it: every mapping index with its level and its column (the tiles
// of one centre x, bottom to top), and the tiles each shares an edge with.
class WellModel {
  public:
    explicit WellModel(const FallGameLogic& game);

    int LevelCount() const { return static_cast<int>(levels.size()); }
    // Level of an index, -1 outside the well.
    int LevelOf(int index) const { return levelOf[static_cast<std::size_t>(index)]; }
    // Column of an index (its place in Columns()), -1 outside the well.
    int ColumnOf(int index) const { return columnOf[static_cast<std::size_t>(index)]; }
    const std::vector<std::vector<int>>& Levels() const { return levels; }
    const std::vector<std::vector<int>>& Columns() const { return columns; }
    // Indices of the well's tiles that share an edge with the tile at `index`, those of
    // higher levels first.
    const std::vector<int>& Neighbours(int index) const {
        return neighbours[static_cast<std::size_t>(index)];
    }
    // Distinct levels among `indices`.
    int CountLevels(const std::vector<int>& indices) const;

  private:
    std::vector<int> levelOf;
    std::vector<int> columnOf;
    std::vector<std::vector<int>> levels;   // indices of each level, lowest level first
    std::vector<std::vector<int>> columns;  // indices of each column, bottom first
    std::vector<std::vector<int>> neighbours;
};

}  // namespace tessfall::bots
