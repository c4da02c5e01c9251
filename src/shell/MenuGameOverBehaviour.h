#pragma once

#include "shell/MenuBehaviour.h"

#include <cstdint>

namespace tessfall {

class NumberBehaviour;

// The menu after a game that is over for good: the final score and the best score.
class MenuGameOverBehaviour : public MenuBehaviour {
  public:
    // Set in the scene.
    NumberBehaviour* scoreNumberBehaviour = nullptr;
    NumberBehaviour* bestNumberBehaviour = nullptr;

    // Store the number and redraw its display at once.
    void SetScore(std::int32_t score);
    void SetBest(std::int32_t best);

    std::int32_t GetScore() const { return score; }
    std::int32_t GetBest() const { return best; }

  private:
    std::int32_t score = 0;
    std::int32_t best = 0;
};

}  // namespace tessfall
