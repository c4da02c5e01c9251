/*
 * Places and scales each menu for the current screen and stretches the veil over it, then leaves
 * them alone until the engine's screen metrics differ from those last applied.
 */
#include "scene/MenuLayoutBehaviour.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "scene/MenuLayout.h"

namespace tessfall::scene {

void MenuLayoutBehaviour::Update() {
    if (!updated_ || GetEngine().GetScreen() != applied_) {
        Apply();
    }
    updated_ = true;
}

void MenuLayoutBehaviour::Apply() {
    applied_ = GetEngine().GetScreen();
    const SceneLayout& layout = layout_.Current();
    const Vec3 anchor = anchor_.WorldPosition();
    for (const MenuFrame& frame : frames_) {
        const MenuPlacement p =
            PlaceMenu(layout, applied_, frame.panel, frame.menu->WithBottomBanner, anchor.XY());
        SceneObject& menu = frame.menu->GetSceneObject();
        const float z = menu.LocalPosition().z;
        // PlaceMenu answers in world units but the menu is the anchor's child, so the anchor's
        // position comes off; z keeps its depth.
        menu.SetLocalPosition({p.center.x - anchor.x, p.center.y - anchor.y, z});
        menu.SetLocalScale({p.scale, p.scale, 1.0f});
    }
    if (plane_ != nullptr) {
        const Vec3 at = plane_->LocalPosition();
        plane_->SetLocalPosition({layout.screen.Center().x, layout.screen.Center().y, at.z});
        // The veil's mesh is one unit square, so its scale is its size, with 1 % to spare at each
        // edge.
        plane_->SetLocalScale(
            {layout.screen.Width() * 1.02f, layout.screen.Height() * 1.02f, 1.0f});
    }
}

}  // namespace tessfall::scene
