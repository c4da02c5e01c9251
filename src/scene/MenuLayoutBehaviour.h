#pragma once

#include "platform/Component.h"
#include "platform/Screen.h"
#include "scene/LayoutBehaviour.h"
#include "scene/Menus.h"

#include <vector>

namespace tessfall::scene {

// Keeps the menus and their veil in step with the screen: whenever the scene's layout was
// applied for other screen metrics than the menus were placed for (and at its start), it
// places every menu (PlaceMenu: inside the safe area, above the banner for a menu that shows
// it, centred on the well as far as that allows) and stretches the veil over the screen. Put
// it after the LayoutBehaviour, which it reads.
class MenuLayoutBehaviour : public Component {
  public:
    MenuLayoutBehaviour(const LayoutBehaviour& layout, const Menus& menus, SceneObject& anchor)
        : layout_(layout), frames_(menus.frames), plane_(menus.plane), anchor_(anchor) {}

    void Start() override { Apply(); }
    void Update() override;
    // Applies the layout now: for an app made active again over the camera another one set.
    void Refresh() { Apply(); }

  private:
    void Apply();

    const LayoutBehaviour& layout_;
    std::vector<MenuFrame> frames_;
    SceneObject* plane_;
    SceneObject& anchor_;
    ScreenMetrics applied_;
    bool updated_ = false;
};

}  // namespace tessfall::scene
