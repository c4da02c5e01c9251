/*
 * Each update with the game over pauses it and adds the frame's time; at 0.5 s a frame, the third
 * reaches 1.5 and starts the next game.
 */
#include "scene/GameStarter.h"

#include "platform/Engine.h"
#include "shell/lifecycle/GameBehaviour.h"

namespace tessfall::scene {

void GameStarter::Update() {
    if (!initialised_) {
        initialised_ = true;
        game_.Init();
        gamesStarted_ = 1;
        return;
    }
    if (!game_.IsGameOver()) {
        overFor_ = 0.0f;
        return;
    }
    game_.Pause();
    overFor_ += GetEngine().DeltaTime();
    if (overFor_ >= gameOverPause) {
        overFor_ = 0.0f;
        game_.NewGame();
        ++gamesStarted_;
    }
}

}  // namespace tessfall::scene
