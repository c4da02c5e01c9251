/*
 * Counts the continue offer down by the frame time and raises onCancel on Escape or when time is
 * up. ResetCounter has to run for each new offer: remainingTime begins at 0, and the first counted
 * frame would otherwise cancel at once.
 */
#include "shell/MenuContinueBehaviour.h"

#include "platform/Engine.h"
#include "platform/TextLabel.h"

#include <cmath>
#include <string>

namespace tessfall {

void MenuContinueBehaviour::ResetCounter() {
    remainingTime = static_cast<float>(secondsToWait);
    ShowRemainingTime();
}

void MenuContinueBehaviour::Update() {
    Engine& engine = GetEngine();
    if (engine.GetInput().IsKeyReleased(Key::Escape)) {
        onCancel.Raise();
        return;
    }
    if (!engine.IsInForeground()) {
        return;
    }
    remainingTime -= engine.DeltaTime();
    if (remainingTime <= 0.0f) {
        onCancel.Raise();
    } else {
        ShowRemainingTime();
    }
}

void MenuContinueBehaviour::ShowRemainingTime() {
    // With 4.2 seconds left the label reads 5; nothing is written at 0.
    if (counterText != nullptr && remainingTime > 0.0f) {
        // Short decimal texts fit the string's own buffer: no allocation per frame.
        counterText->SetText(std::to_string(static_cast<long long>(std::ceil(remainingTime))));
    }
}

}  // namespace tessfall
