#include "scene/LayoutBehaviour.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

#include <algorithm>

namespace tessfall::scene {
namespace {

// The camera stands this far in front of the scene's z = 0 plane.
constexpr float kCameraZ = -10.0f;
// Depths of the HUD in front of the well (menus go further in front still).
constexpr float kPickerZ = -0.5f;

void Place(SceneObject* object, Vec2 position, float scale, float z = 0.0f) {
    if (object != nullptr) {
        object->SetLocalPosition({position.x, position.y, z});
        object->SetLocalScale({scale, scale, 1.0f});
    }
}

}  // namespace

void LayoutBehaviour::Update() {
    if (!updated_ || GetEngine().GetScreen() != applied_) {
        Apply();
    }
    updated_ = true;
}

void LayoutBehaviour::Apply() {
    Engine& engine = GetEngine();
    applied_ = engine.GetScreen();
    layout_ = ComputeLayout(applied_, frame_, queueScale_);
    const SceneLayout& l = layout_;

    Camera& camera = engine.GetMainCamera();
    camera.SetPosition({0.0f, 0.0f, kCameraZ});
    camera.SetOrthographicSize(l.cameraHalfHeight);

    if (SceneObject* backdrop = playField_.backdrop) {
        const Vec3 at = backdrop->LocalPosition();
        backdrop->SetLocalPosition({l.screen.Center().x, l.screen.Center().y, at.z});
        // A little over the screen, so rounding never shows the clear colour at an edge.
        backdrop->SetLocalScale({l.screen.Width() * 1.02f, l.screen.Height() * 1.02f, 1.0f});
    }
    Place(playField_.board, l.boardPosition, l.boardScale);

    Place(hud_.score, l.scorePosition, l.scoreScale);
    Place(hud_.level, l.levelPosition, l.levelScale);
    Place(hud_.queue, l.queuePosition, l.queueObjectScale);
    if (hud_.queueBehaviour != nullptr && l.queueObjectScale > 0.0f) {
        const Vec2 delta = l.queueDelta / l.queueObjectScale;
        hud_.queueBehaviour->delta = {delta.x, delta.y, 0.0f};
    }
    Place(hud_.scoreCaption, l.scoreCaption, 1.0f);
    Place(hud_.levelCaption, l.levelCaption, 1.0f);
    Place(hud_.queueCaption, l.queueCaption, 1.0f);
    if (SceneObject* pause = hud_.pause) {
        Place(pause, l.pause.Center(), l.pause.Width(), pause->LocalPosition().z);
    }

    // The picker's parent is the world (it writes world positions into its own), so its
    // position is world units; it slides out far enough to leave the screen.
    Place(hud_.picker, l.pickerPosition, 1.0f, kPickerZ);
    if (hud_.levelPicker != nullptr) {
        const float offscreen = l.picker.left - l.screen.left;
        // The slide also bounds the press test half a slide right of the column's centre: keep
        // that within the gap beside the column.
        const float slide = hud::kPickerRowWidth + std::min(offscreen, 2.0f * hud::kGap * 0.8f);
        hud_.levelPicker->fadeDelta = {-slide, 0.0f, 0.0f};
    }
    menuAnchor_.SetLocalPosition({l.menuArea.Center().x, l.menuArea.Center().y, 0.0f});
}

}  // namespace tessfall::scene
