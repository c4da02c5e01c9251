/*
 * Writes the game's state as JSON text and keeps the one figure that has to be summed over time,
 * the shape's rotation. AfterFrame adds the last step's rotation delta, so it has to run once per
 * frame: a skipped frame loses its delta and a second call counts it twice. Json reads that sum
 * together with the current logic and output, and falls back to fixed values while there is no
 * logic.
 */
#include "app/game_web/PageStatus.h"

#include "core/FloatText.h"
#include "engine/scene/FrameLoop.h"
#include "view/FallGameBehaviour.h"

#include <algorithm>

namespace tessfall::game {

void PageStatus::AfterFrame(const FallGameBehaviour& game) {
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    if (output == nullptr) {
        return;
    }
    // The reset comes before the addition, so a new shape's total includes the delta of the step
    // that created it.
    if (output->newShapeCreated) {
        rotation_ = 0.0f;
    }
    rotation_ += output->rotationDelta;
}

std::string PageStatus::Json(engine::FrameLoop& loop, const FallGameBehaviour& game) const {
    const FallGameLogic* logic = game.GetLogic();
    std::string json = "{\"tess\":\"";
    json += game.type == Tess::TessTypes::Hexa2 ? "Hexa2" : "Tri1";
    json += "\",\"frames\":" + std::to_string(loop.FrameCount() + 1);
    json += ",\"score\":" + std::to_string(logic ? logic->score.score : 0);
    // level_0 counts from 0, so 0 is written as 1, the same as without logic.
    json += ",\"level\":" + std::to_string(logic ? logic->score.level_0 + 1 : 1);
    json += ",\"best\":" + std::to_string(loop.GetPreferences().GetInt("bestScore", 0));
    json += ",\"menu\":null,\"shape\":";
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    if (logic != nullptr && output != nullptr && !logic->IsGameOver()) {
        json += "{\"id\":" + std::to_string(logic->GetShapeId()) + ",\"rotation\":";
        AppendShortestFloat(json, rotation_);
        json += ",\"x\":";
        AppendShortestFloat(json, output->shapePosition.x);
        json += ",\"y\":";
        AppendShortestFloat(json, output->shapePosition.y);
        json += "}";
    } else {
        json += "null";
    }
    // Negative cells are not counted but 0 is: {-1, 0, 2} gives 2.
    const auto blocks = logic
                            ? std::count_if(logic->fallenBlocks.begin(), logic->fallenBlocks.end(),
                                            [](std::int32_t b) { return b >= 0; })
                            : 0;
    json += ",\"blocks\":" + std::to_string(blocks) + "}";
    return json;
}

}  // namespace tessfall::game
