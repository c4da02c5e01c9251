#pragma once

#include "core/NameTable.h"
#include "core/Vec2.h"
#include "tess/Tess.h"

#include <memory>
#include <vector>

namespace tessfall {

// What every game on one tiling shares and none changes: the tessellation, the shape catalogue
// with each shape's tile group centred on the origin (the queue's view of it), the well with
// its levels, and the counts the rules derive from them. Built on first use, once per tiling
// and process, and never changed, so that a new game copies only what it changes itself.
//
// Threads: shared and immutable. Get may be called from any thread at once (the first caller
// builds a tiling, the others wait for it), and games on several threads read the same one.
struct GameTiling {
    // A tiling of kTilingNames (Tri1 or Hexa2); other types throw std::invalid_argument.
    static const GameTiling& Get(Tess::TessTypes type);

    explicit GameTiling(Tess::TessTypes type);
    GameTiling(const GameTiling&) = delete;
    GameTiling& operator=(const GameTiling&) = delete;

    const Tess* tess;
    // A shape's id is its index here.
    std::shared_ptr<const Tess::IntCoordGroupList> shapes;
    std::vector<std::shared_ptr<const Tess::TileGroup>> centredShapes;
    Tess::PlaygroundMapping well;  // every game starts with a copy of it
    float gameOverWaterMark;       // above the centre of a landed block, the game is over
    std::shared_ptr<const Tess::IntCoordGroupList> levels;  // the well's, lowest first
    std::vector<std::vector<int>> levelIndices;             // mapping indices of each level's tiles
    int patternLevelCount;                                  // levels per cell height
    int patternColumnCount;  // distinct tile-centre x positions per cell
    float horizontalStep;    // one column: cell width / patternColumnCount
};

// The tilings a game is played on, by name: the desktop's --tess, the page's ?tess=, the
// simulator's scripts and the status record read and write these.
inline constexpr auto kTilingNames = MakeNameTable<Tess::TessTypes>({
    {Tess::TessTypes::Tri1, "Tri1"},
    {Tess::TessTypes::Hexa2, "Hexa2"},
});

}  // namespace tessfall
