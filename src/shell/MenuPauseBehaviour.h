#pragma once

#include "shell/Event.h"
#include "shell/MenuBehaviour.h"

namespace tessfall {

// The menu of a paused game: resume, a new game (on this tiling or the other), the next colour
// scheme, the sound on or off, or leave the app. Escape going down resumes.
class MenuPauseBehaviour : public MenuBehaviour {
  public:
    // Bound in the scene to the manager's PauseResume, PauseNewGame and PauseExit.
    Event onResume;
    Event onNewGame;
    Event onExit;
    // Bound in the scene to what owns the app's tiling and colours (the game session): a new
    // game on the other tiling; the next scheme, the game going on.
    Event onSwitchTiling;
    Event onCycleScheme;
    // Bound in the scene to the sound's switch (muted or not, stored), the game waiting.
    Event onToggleSound;

    // Called by the menu's controls.
    void Resume() { onResume.Raise(); }
    void NewGame() { onNewGame.Raise(); }
    void Exit() { onExit.Raise(); }
    void SwitchTiling() { onSwitchTiling.Raise(); }
    void CycleScheme() { onCycleScheme.Raise(); }
    void ToggleSound() { onToggleSound.Raise(); }

    void Update() override;
};

}  // namespace tessfall
