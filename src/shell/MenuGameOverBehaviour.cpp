#include "shell/MenuGameOverBehaviour.h"

#include "view/NumberBehaviour.h"

namespace tessfall {

void MenuGameOverBehaviour::SetScore(std::int32_t value) {
    score = value;
    if (scoreNumberBehaviour != nullptr) {
        scoreNumberBehaviour->SetNumber(value);
    }
}

void MenuGameOverBehaviour::SetBest(std::int32_t value) {
    best = value;
    if (bestNumberBehaviour != nullptr) {
        bestNumberBehaviour->SetNumber(value);
    }
}

}  // namespace tessfall
