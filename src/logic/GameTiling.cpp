/*
 * Builds the fixed data that games on one tiling read: the shape catalogue, the well, its levels
 * and the steps derived from them. A lookup by type constructs the matching object on the first
 * request and returns the same reference afterwards. Construction goes from the tessellation to
 * shapes and well, then to the tables computed from those.
 */
#include "logic/GameTiling.h"

#include <stdexcept>

namespace tessfall {

namespace {

using IntCoordGroupList = Tess::IntCoordGroupList;
using PlaygroundMapping = Tess::PlaygroundMapping;

constexpr const char* kNotPlayable = "FallGameLogic: only Tri1 and Hexa2 are playable";

// Initialises the first member, so an unsupported type throws before a catalogue or well is built.
const Tess* PlayableTess(Tess::TessTypes type) {
    if (type != Tess::TessTypes::Tri1 && type != Tess::TessTypes::Hexa2) {
        throw std::invalid_argument(kNotPlayable);
    }
    return Tess::GetTessType(type);
}

std::shared_ptr<const IntCoordGroupList> MakeCatalogue(Tess::TessTypes type, const Tess* tess) {
    if (type == Tess::TessTypes::Tri1) {
        // Five-tile shapes first, so they have the lower ids.
        auto list = std::make_shared<IntCoordGroupList>(IntCoordGroupList::NTiles(tess, 5));
        list->AddAll(IntCoordGroupList::NTiles(tess, 4));
        return list;
    }
    return std::make_shared<IntCoordGroupList>(IntCoordGroupList::NTiles(tess, 4));
}

// The well: every lattice tile whose centre lies in the rectangle.
PlaygroundMapping MakeWell(Tess::TessTypes type, const Tess* tess) {
    if (type == Tess::TessTypes::Tri1) {
        return PlaygroundMapping(tess, 0.0f, 0.0f, 17.0f, 35.0f);
    }
    return PlaygroundMapping(tess, 2.0f, 0.0f, 18.0f, 43.0f);
}

}  // namespace

const GameTiling& GameTiling::Get(Tess::TessTypes type) {
    // One function-local static per tiling: built by the first caller while any other thread
    // that asks waits for it.
    if (type == Tess::TessTypes::Tri1) {
        static const GameTiling tri1(Tess::TessTypes::Tri1);
        return tri1;
    }
    if (type == Tess::TessTypes::Hexa2) {
        static const GameTiling hexa2(Tess::TessTypes::Hexa2);
        return hexa2;
    }
    throw std::invalid_argument(kNotPlayable);
}

GameTiling::GameTiling(Tess::TessTypes type)
    : tess(PlayableTess(type)),
      shapes(MakeCatalogue(type, tess)),
      well(MakeWell(type, tess)),
      gameOverWaterMark(well.maxRealY - 6.0f * tess->CellSize().y - 0.0005f),
      levels(std::make_shared<IntCoordGroupList>(
          IntCoordGroupList::LevelsByDirection(well.AllCoords(), Vec2(0.0f, 1.0f)))),
      patternLevelCount(tess->PatternLevelCount(Vec2(0.0f, 1.0f))),
      patternColumnCount(tess->PatternLevelCount(Vec2(1.0f, 0.0f))),
      horizontalStep(tess->CellSize().x / static_cast<float>(patternColumnCount)) {
    // Filled in id order, so a shape's id indexes this list as well as the catalogue.
    for (int id = 0; id < shapes->Count(); ++id) {
        auto centred = std::make_shared<Tess::TileGroup>(shapes->Item(id));
        centred->Center(Vec2(0.0f, 0.0f));
        centredShapes.push_back(std::move(centred));
    }
    // Entry i holds the mapping indices for item i of levels; the two must stay parallel.
    levelIndices.reserve(static_cast<std::size_t>(levels->Count()));
    for (int i = 0; i < levels->Count(); ++i) {
        levelIndices.push_back(well.CoordToInt(levels->Item(i)));
    }
}

}  // namespace tessfall
