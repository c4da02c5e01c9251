/*
 * Turns the outcome of one logic step into a single line of JSON text. StepLine fills an ordered
 * object field by field, with Coords and Point shaping lists and positions, and DumpJson makes the
 * text. The step's own results come from `output`, but score, level, blocks and target are read
 * from `game` as it stands, so the call belongs after the step and before the next one.
 */
#include "sim/StepJson.h"

#include "sim/JsonText.h"

#include <nlohmann/json.hpp>

namespace tessfall::sim {
namespace {

using Json = nlohmann::ordered_json;

// An empty group gives [], which keeps it apart from the null written for a missing one.
Json Coords(const Tess::IntCoordGroup& group) {
    Json list = Json::array();
    for (int i = 0; i < group.Count(); ++i) {
        const Tess::IntCoord& c = group.Item(i);
        list.push_back(Json::array({c.x, c.y, c.tile}));
    }
    return list;
}

Json Point(float x, float y) {
    return Json::array({x, y});
}

}  // namespace

std::string StepLine(long long frame, const FallGameLogic& game,
                     const FallGameLogic::StepOutput& output,
                     const FallGameLogic::StepInput& input) {
    Json line;
    line["frame"] = frame;
    line["newShapeCreated"] = output.newShapeCreated;
    line["newShape"] = output.newShape ? Coords(*output.newShape) : Json(nullptr);
    line["newShapeId"] = output.newShapeId;
    line["rotationDelta"] = output.rotationDelta;
    line["shapePosition"] = Point(output.shapePosition.x, output.shapePosition.y);
    line["ghostPosition"] = Point(output.ghostPosition.x, output.ghostPosition.y);
    line["gameOver"] = output.gameOver;
    // Without an elimination the key is still written, as null, so each line has the same keys.
    if (output.rowElimination) {
        Json elimination;
        elimination["destroyed"] = output.rowElimination->destroyedCoords
                                       ? Coords(*output.rowElimination->destroyedCoords)
                                       : Json::array();
        elimination["maxFallHeight"] = output.rowElimination->maxFallHeight;
        line["rowElimination"] = std::move(elimination);
    } else {
        line["rowElimination"] = nullptr;
    }
    line["dust"] = output.dustPositions ? Json(*output.dustPositions) : Json(nullptr);
    line["score"] = game.score.score;
    line["level"] = game.score.level_0;
    // Empty cells are left out and the index is kept: values -1, 3, -1, 0 give [[1,3],[3,0]].
    Json blocks = Json::array();
    for (std::size_t i = 0; i < game.fallenBlocks.size(); ++i) {
        if (game.fallenBlocks[i] >= 0) {
            blocks.push_back(Json::array({static_cast<long long>(i), game.fallenBlocks[i]}));
        }
    }
    line["blocks"] = std::move(blocks);
    const auto& position = game.GetTilePosition();
    line["target"] = position.shapeTile ? Point(position.targetX, position.targetY) : Json(nullptr);
    line["disableBigFall"] = input.disableBigFall;
    return DumpJson(line);
}

}  // namespace tessfall::sim
