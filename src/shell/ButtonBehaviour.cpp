#include "shell/ButtonBehaviour.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "shell/MainManager.h"

#include <cmath>
#include <numbers>

namespace tessfall {

void ButtonBehaviour::Start() {
    if (Renderer* renderer = GetSceneObject().GetRenderer()) {
        renderer->GetMaterial().SetTextureOffset("_MainTex",
                                                 {static_cast<float>(texturePositionX) * 0.5f,
                                                  static_cast<float>(texturePositionY) * -0.0625f});
    }
}

void ButtonBehaviour::Update() {
    elapsedTime += GetEngine().DeltaTime();
    pulseScale = 1.0f + pulseMagnitude *
                            std::sin(2.0f * std::numbers::pi_v<float> * elapsedTime / pulsePeriod);
    UpdatePressed();
}

void ButtonBehaviour::OnPointerPressed() {
    pressed = true;
    UpdatePressed();
}

void ButtonBehaviour::OnPointerReleased() {
    pressed = false;
    UpdatePressed();
}

void ButtonBehaviour::OnPointerReleasedOver() {
    // The engine's word that the release is over the collider, rather than mouseOver alone: a
    // button hidden while the pointer was over it hears no leave, and its mouseOver stays set
    // until the pointer next enters and leaves it.
    mouseOver = true;
    GetEngine().GetAudio().Play(SoundEffect::ButtonPress);
    if (onClick.IsBound()) {
        onClick.Raise();
    } else {
        MainManager::ProcessMessage(message);
    }
    UpdatePressed();
}

void ButtonBehaviour::OnPointerEntered() {
    mouseOver = true;
    UpdatePressed();
}

void ButtonBehaviour::OnPointerLeft() {
    mouseOver = false;
    UpdatePressed();
}

void ButtonBehaviour::UpdateActive() {
    const bool active = MainManager::IsMessageActive(message);
    if (active) {
        // Called as the menu is shown: a press held while it was hidden never reached it.
        pressed = false;
        UpdatePressed();
    }
    GetSceneObject().SetActive(active);
}

void ButtonBehaviour::UpdatePressed() {
    const float scale = pressed && mouseOver ? pressedScale * pulseScale : pulseScale;
    SceneObject& object = GetSceneObject();
    for (int i = 0; i < object.ChildCount(); ++i) {
        object.GetChild(i).SetLocalScale({scale, scale, scale});
    }
}

}  // namespace tessfall
