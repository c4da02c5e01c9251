#pragma once

#include "shell/Event.h"
#include "shell/MenuBehaviour.h"

namespace tessfall {

// The menu of a paused game: resume, a new game, or leave the app. Escape going down resumes.
class MenuPauseBehaviour : public MenuBehaviour {
  public:
    // Bound in the scene to the manager's PauseResume, PauseNewGame and PauseExit.
    Event onResume;
    Event onNewGame;
    Event onExit;

    // Called by the menu's controls.
    void Resume() { onResume.Raise(); }
    void NewGame() { onNewGame.Raise(); }
    void Exit() { onExit.Raise(); }

    void Update() override;
};

}  // namespace tessfall
