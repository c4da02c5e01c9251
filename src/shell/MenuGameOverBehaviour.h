#pragma once

#include "shell/Event.h"
#include "shell/MenuBehaviour.h"

#include <cstdint>
#include <string_view>

namespace tessfall {

class NumberBehaviour;
class TextLabel;

// The menu after a game that is over for good: the final score and the best score, and a note
// that says why no continue was given when an advertisement did not give it.
class MenuGameOverBehaviour : public MenuBehaviour {
  public:
    // The notes the main manager sets, in the player's words.
    static constexpr std::string_view kNoteNoAd = "No advertisement available right now";
    static constexpr std::string_view kNoteClosedEarly = "Closed before the reward";

    // Set in the scene.
    NumberBehaviour* scoreNumberBehaviour = nullptr;
    NumberBehaviour* bestNumberBehaviour = nullptr;
    TextLabel* noteText = nullptr;
    // Bound in the scene to what owns the app's tiling (the game session): a new game on the
    // other tiling.
    Event onSwitchTiling;

    // Store the number and redraw its display at once.
    void SetScore(std::int32_t score);
    void SetBest(std::int32_t best);
    // The note's text; empty hides it.
    void SetNote(std::string_view note);
    // Called by the menu's control.
    void SwitchTiling() { onSwitchTiling.Raise(); }

    std::int32_t GetScore() const { return score; }
    std::int32_t GetBest() const { return best; }

  private:
    std::int32_t score = 0;
    std::int32_t best = 0;
};

}  // namespace tessfall
