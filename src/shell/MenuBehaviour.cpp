/*
 * Walks the menu object's direct children and lets each button found set its own visibility from
 * the main manager's answer.
 */
#include "shell/MenuBehaviour.h"

#include "platform/SceneObject.h"
#include "shell/ButtonBehaviour.h"

namespace tessfall {

void MenuBehaviour::UpdateButtons() {
    const SceneObject& object = GetSceneObject();
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (auto* button = object.GetChild(i).FindComponent<ButtonBehaviour>()) {
            button->UpdateActive();
        }
    }
}

}  // namespace tessfall
