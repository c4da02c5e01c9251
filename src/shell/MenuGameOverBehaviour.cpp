/*
 * Stores the final and best scores and passes each to its display; where the scene left a display
 * unset, the number is still kept and only the drawing is skipped.
 */
#include "shell/MenuGameOverBehaviour.h"

#include "platform/TextLabel.h"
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

void MenuGameOverBehaviour::SetNote(std::string_view note) {
    if (noteText != nullptr) {
        noteText->SetText(note);
        noteText->SetEnabled(!note.empty());
    }
}

}  // namespace tessfall
