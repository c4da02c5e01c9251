#pragma once

#include "platform/Component.h"
#include "shell/Event.h"

#include <cstdint>
#include <string>

namespace tessfall {

// A pressable button of a menu. Its object's renderer shows the face, one cell of a texture
// atlas; its object's collider takes the pointer; its direct children pulse gently and shrink
// while the button is held with the pointer over it (they are built at unit scale, since the
// scale is overwritten). A release over the button after a press that began on it plays the
// button's sound and sends the message (an action name) to the main manager, or raises onClick
// instead when the scene bound anything to it (the controls that call a menu's own
// operations). The button hides itself while its action is not available.
class ButtonBehaviour : public Component {
  public:
    // Set in the scene.
    std::string message;                // an action name, sent on release
    std::int32_t texturePositionX = 0;  // the face's column in the atlas (half its width)
    std::int32_t texturePositionY = 0;  // the face's row in the atlas (a sixteenth of its height)
    float pulseMagnitude = 0.0f;        // relative amplitude of the pulse; 0: none
    float pulsePeriod = 1.0f;           // seconds, non-zero
    // When bound, raised on release over the button in place of sending the message.
    Event onClick;

    // Puts the atlas cell on the face: the texture offset of "_MainTex".
    void Start() override;
    // Advances the pulse by the frame time and applies the scale.
    void Update() override;
    void OnPointerPressed() override;
    void OnPointerReleased() override;
    // A release over the button after a press that began on it: the click.
    void OnPointerReleasedOver() override;
    void OnPointerEntered() override;
    void OnPointerLeft() override;

    // Activates the button's object exactly when its message's action is available; a shown
    // button starts unpressed (its menu is being shown, and a press held while the menu was
    // hidden never reached it).
    void UpdateActive();

    bool IsPressed() const { return pressed; }
    bool IsMouseOver() const { return mouseOver; }

  private:
    // The children's scale: pressedScale × pulseScale while pressed and hovered, else
    // pulseScale.
    void UpdatePressed();

    bool pressed = false;
    bool mouseOver = false;
    float pressedScale = 0.9f;
    float elapsedTime = 0.0f;  // seconds active since creation: the pulse's phase
    float pulseScale = 1.0f;
};

}  // namespace tessfall
