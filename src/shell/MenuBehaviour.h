#pragma once

#include "platform/Component.h"

namespace tessfall {

// A menu: a scene object whose children are its controls. The main manager shows one menu at a
// time by activating its object; the menu holds how it is shown and, in the specialisations,
// reacts to keys and a countdown and raises the events the scene binds to the manager.
class MenuBehaviour : public Component {
  public:
    // Set in the scene.
    // False: the manager shows its backdrop behind this menu.
    bool IsTransparent = false;
    // While this menu is on top, the advertising banner is shown at the bottom of the screen.
    bool WithBottomBanner = false;

    // Each direct child carrying a ButtonBehaviour shows or hides itself by whether its action
    // is available now; deeper descendants are not visited.
    void UpdateButtons();
};

}  // namespace tessfall
