/*
 * Writes the state of a running game as one JSON object, built up in a single string. For each
 * entry AppendField writes the separator and the key, and the value must be appended right after
 * it, before the next call. The record can be taken before the game has a logic: score and blocks
 * are then 0, the level is 1 and the shape is null.
 */
#include "scene/StatusRecord.h"

#include "core/FloatText.h"
#include "lifecycle/GameBehaviour.h"
#include "logic/FallGameLogic.h"
#include "logic/GameTiling.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "shell/MainManager.h"
#include "shell/MenuBehaviour.h"
#include "view/FallGameBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tessfall::scene {
namespace {

// Quotes and backslashes get a backslash in front, and control characters below 0x20 are dropped,
// since JSON does not allow them raw in a string.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        // Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8
        // text as negative and drop them.
        if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    out += '"';
}

// A length above 1 means something already follows the opening brace, so the first field gets no
// comma. The name is written unescaped and must need no escaping.
void AppendField(std::string& out, const char* name) {
    if (out.size() > 1) {
        out += ", ";
    }
    out += '"';
    out += name;
    out += "\": ";
}

// The pause button's touch area in whole pixels from the screen's top-left corner, or null while
// it is hidden.
void AppendPauseButton(std::string& out, const Engine& engine, const SceneObject* button) {
    // A null button and a button without a collider both end up as a null collider here. The
    // active check covers the parents too, so a button under a hidden parent is also written as
    // null.
    const BoxCollider* collider = button != nullptr ? button->GetCollider() : nullptr;
    if (collider == nullptr || !button->IsActiveInHierarchy()) {
        out += "null";
        return;
    }
    const Camera& camera = engine.GetMainCamera();
    // Two opposite corners of the collider are enough for the rectangle, as long as the button is
    // not rotated on screen.
    const Vec2 half = collider->Size() * 0.5f;
    const Vec3 low =
        camera.WorldToScreen(button->LocalToWorld(Vec3(collider->Center() - half, 0.0f)));
    const Vec3 high =
        camera.WorldToScreen(button->LocalToWorld(Vec3(collider->Center() + half, 0.0f)));
    const float height = static_cast<float>(engine.GetScreen().height);
    const auto whole = [](float v) { return std::to_string(std::lround(v)); };
    // Screen y grows upwards from the bottom, while the record counts down from the top, so the
    // upper edge is subtracted from the height. On a screen 800 high, corners at y 733 and 790
    // give "y" 10 and "height" 57. The min, max and fabs keep the result right whichever corner
    // projects lower.
    out += "{\"x\": " + whole(std::min(low.x, high.x)) +
           ", \"y\": " + whole(height - std::max(low.y, high.y)) +
           ", \"width\": " + whole(std::fabs(high.x - low.x)) +
           ", \"height\": " + whole(std::fabs(high.y - low.y)) + "}";
}

}  // namespace

std::string StatusRecord(Engine& engine, Tess::TessTypes tess, const FallGameBehaviour& game,
                         const MainManager& manager, bool hintsShown) {
    const FallGameLogic* logic = game.GetLogic();
    std::string out = "{";
    AppendField(out, "tess");
    AppendQuoted(out, kTilingNames.Name(tess));
    AppendField(out, "scheme");
    AppendQuoted(out, kSchemeNames.Name(game.colorSchemeChoice));
    AppendField(out, "frames");
    // The count does not yet include the current frame: 4999 is written as 5000.
    out += std::to_string(engine.FrameCount() + 1);
    AppendField(out, "score");
    out += std::to_string(logic != nullptr ? logic->score.score : 0);
    AppendField(out, "level");
    // level_0 counts from zero, so 2 is written as level 3.
    out += std::to_string(logic != nullptr ? logic->score.level_0 + 1 : 1);
    AppendField(out, "best");
    out += std::to_string(engine.GetPreferences().GetInt(game.BestScoreKey(), 0));
    AppendField(out, "menu");
    if (const MenuBehaviour* top = manager.TopMenu()) {
        AppendQuoted(out, top->GetSceneObject().GetName());
    } else {
        out += "null";
    }
    AppendField(out, "shape");
    // There is no output to read until a step has produced one. The null checks must stay in
    // front, as the later conditions dereference the logic.
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    if (logic != nullptr && output != nullptr && !logic->IsGameOver() &&
        logic->GetTilePosition().shapeTile) {
        out += "{\"id\": " + std::to_string(logic->GetShapeId()) + ", \"rotation\": ";
        AppendShortestFloat(out, game.GetShapeRotation());
        out += ", \"x\": ";
        AppendShortestFloat(out, output->shapePosition.x);
        out += ", \"y\": ";
        AppendShortestFloat(out, output->shapePosition.y);
        out += '}';
    } else {
        out += "null";
    }
    AppendField(out, "blocks");
    // A negative code marks an empty cell, and 0 is already a block: the codes 3, −1, 0 count as
    // 2.
    const long blocks = logic == nullptr
                            ? 0
                            : std::count_if(logic->fallenBlocks.begin(), logic->fallenBlocks.end(),
                                            [](std::int32_t code) { return code >= 0; });
    out += std::to_string(blocks);
    AppendField(out, "muted");
    out += engine.GetAudio().IsMuted() ? "true" : "false";
    AppendField(out, "pauseButton");
    AppendPauseButton(out, engine, manager.pauseButton);
    AppendField(out, "hints");
    out += hintsShown ? "true" : "false";
    out += '}';
    return out;
}

}  // namespace tessfall::scene
