/*
 * Turns Escape going down into onResume, checked whenever Update runs.
 */
#include "shell/MenuPauseBehaviour.h"

#include "platform/Engine.h"

namespace tessfall {

void MenuPauseBehaviour::Update() {
    if (GetEngine().GetInput().IsKeyPressed(Key::Escape)) {
        onResume.Raise();
    }
}

}  // namespace tessfall
