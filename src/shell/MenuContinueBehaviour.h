#pragma once

#include "shell/Event.h"
#include "shell/MenuBehaviour.h"

#include <cstdint>

namespace tessfall {

class TextLabel;

// The offer after a game over: watch a rewarded advertisement to play on, or give up. A
// countdown of whole seconds runs while the menu is shown; Escape released or the countdown
// running out gives up.
class MenuContinueBehaviour : public MenuBehaviour {
  public:
    // Set in the scene.
    TextLabel* counterText = nullptr;  // shows the whole seconds left, rounded up
    std::int32_t secondsToWait = 5;    // seconds of the countdown
    // Raised when Escape is released or the countdown ends; bound to the manager's
    // ContinueEndGame.
    Event onCancel;
    // Raised when the player chooses to watch; bound to the manager's ContinueWatchAd.
    Event onWatchAd;

    // The countdown starts again from secondsToWait (and the label shows it at once).
    void ResetCounter();
    // Raises onWatchAd; called by the menu's watch control.
    void WatchAd() { onWatchAd.Raise(); }
    // Raises onCancel; called by the menu's give-up control (a phone has no Escape key).
    void Cancel() { onCancel.Raise(); }

    // Escape released: onCancel, and the countdown stands in that frame. Otherwise the frame
    // time is counted off, unless the app is in the background, where the offer waits for the
    // player; at 0 or below onCancel, else the label shows the seconds left.
    void Update() override;

    // Seconds left.
    float RemainingTime() const { return remainingTime; }

  private:
    void ShowRemainingTime();

    float remainingTime = 0.0f;
};

}  // namespace tessfall
