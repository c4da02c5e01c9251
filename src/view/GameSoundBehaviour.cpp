/*
 * Plays the game's sound effects by polling its counters and latest output once per frame. Update
 * compares the counters with the ones last heard, resets the per-game state when the game count
 * has changed, and passes a new step to PlayStep once. PlayStep judges that step against what
 * earlier ones left in shapeFalling, shapeX and level, so it updates the first two after its
 * comparisons and leaves level to Update.
 */
#include "view/GameSoundBehaviour.h"

#include "logic/FallGameLogic.h"
#include "platform/Engine.h"
#include "view/FallGameBehaviour.h"

#include <cmath>

namespace tessfall {

void SetSoundMuted(Engine& engine, bool muted) {
    engine.GetAudio().SetMuted(muted);
    PreferenceStore& preferences = engine.GetPreferences();
    preferences.SetInt(kMutedKey, muted ? 1 : 0);
    preferences.Save();
}

bool ToggleSoundMuted(Engine& engine) {
    const bool muted = !engine.GetAudio().IsMuted();
    SetSoundMuted(engine, muted);
    return muted;
}

void GameSoundBehaviour::Start() {
    Engine& engine = GetEngine();
    // The run's choice is not stored: it holds for this run only.
    engine.GetAudio().SetMuted(
        mutedForRun.value_or(engine.GetPreferences().GetInt(kMutedKey, 0) != 0));
}

void GameSoundBehaviour::Update() {
    const FallGameLogic* logic = game != nullptr ? game->GetLogic() : nullptr;
    if (logic == nullptr || game->GetLastOutput() == nullptr) {
        return;
    }
    // Must run before PlayStep: with shapeFalling false, the new game's first shape is not heard
    // as a landing.
    if (game->GetGameCount() != seenGame) {
        seenGame = game->GetGameCount();
        shapeFalling = false;
        gameOverHeard = false;
        level = logic->score.level_0;
    }
    if (game->GetStepCount() != seenSteps) {
        seenSteps = game->GetStepCount();
        PlayStep();
    }
    // Followed in frames without a step too: the level picker sets the level between them.
    level = logic->score.level_0;
}

void GameSoundBehaviour::PlayStep() {
    const FallGameLogic& logic = *game->GetLogic();
    const FallGameLogic::StepOutput& out = *game->GetLastOutput();
    Audio& audio = GetEngine().GetAudio();
    if (out.gameOver) {
        // The step after the landing that ended the game; steps after it (none while the
        // menus hold the game) stay silent.
        if (!gameOverHeard) {
            audio.Play(SoundEffect::GameOver);
        }
        gameOverHeard = true;
        shapeFalling = false;
        return;
    }
    gameOverHeard = false;
    const bool turned = out.rotationDelta != 0.0f;
    if (turned) {
        audio.Play(SoundEffect::Turn);
    } else if (shapeFalling && !out.newShapeCreated &&
               std::fabs(out.shapePosition.x - shapeX) >= 0.5f * logic.HorizontalStep()) {
        audio.Play(SoundEffect::SideStep);
    }
    if (out.newShapeCreated && shapeFalling) {
        audio.Play(SoundEffect::Landing);
        if (out.rowElimination && out.rowElimination->destroyedCoords) {
            const int tiles = out.rowElimination->destroyedCoords->Count();
            const int perRow = RowTiles();
            // Rounds to the nearest whole row: with 14 tiles per row, 27 give (27 + 7) / 14 = 2,
            // while 6 give 0, which the call below raises to 1.
            const int rows = perRow > 0 ? (tiles + perRow / 2) / perRow : 1;
            audio.Play(SoundEffect::RowClear, rows > 0 ? rows : 1);
        }
        // level still holds the previous frame's value here, since Update refreshes it only after
        // this call.
        if (logic.score.level_0 > level) {
            audio.Play(SoundEffect::LevelUp);
        }
    }
    // A new-shape step without a shape leaves nothing falling, so the next shape to come in makes
    // no landing sound.
    shapeFalling = out.newShapeCreated ? out.newShape != nullptr : shapeFalling;
    shapeX = out.shapePosition.x;
}

int GameSoundBehaviour::RowTiles() const {
    const FallGameLogic& logic = *game->GetLogic();
    const Tess::IntCoordGroupList& levels = logic.GetRowEliminationRows();
    int tiles = 0;
    for (int i = 0; i < logic.GetPatternLevelCount() && i < levels.Count(); ++i) {
        tiles += levels.Item(i).Count();
    }
    return tiles;
}

}  // namespace tessfall
