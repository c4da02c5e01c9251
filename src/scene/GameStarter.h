#pragma once

#include "platform/Component.h"

namespace tessfall {
class GameBehaviour;
}

namespace tessfall::scene {

// Runs games back to back until the shell's main manager takes over that role: calls the
// game's Init in its first update, and when a game is over holds it (paused) for
// `gameOverPause` seconds, showing how it ended, then starts a new one.
class GameStarter : public Component {
  public:
    explicit GameStarter(GameBehaviour& game) : game_(game) {}

    float gameOverPause = 1.5f;  // seconds

    void Update() override;

    // Games started since the first (the first included), for tests and status lines.
    int GamesStarted() const { return gamesStarted_; }

  private:
    GameBehaviour& game_;
    bool initialised_ = false;
    float overFor_ = 0.0f;
    int gamesStarted_ = 0;
};

}  // namespace tessfall::scene
