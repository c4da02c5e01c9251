#pragma once

#include "platform/Component.h"
#include "platform/Screen.h"
#include "scene/Hud.h"
#include "scene/Layout.h"
#include "scene/PlayField.h"
#include "scene/WellFrame.h"

namespace tessfall::scene {

// Keeps the camera and everything placed from the screen's size in step with the screen: at
// its start, in its first update (after every other component's start, the level picker's
// own placement included) and whenever the screen's metrics change, it computes the layout
// (ComputeLayout) and applies it to the camera, the backdrop, the board, the HUD widgets and
// captions, the pause button, the level picker and the menu anchor. Put it first in the scene, so
// that it starts before the components that read the camera when they start.
class LayoutBehaviour : public Component {
  public:
    LayoutBehaviour(const WellFrame& frame, float queueScale, const PlayField& playField,
                    const Hud& hud, SceneObject& menuAnchor)
        : frame_(frame),
          queueScale_(queueScale),
          playField_(playField),
          hud_(hud),
          menuAnchor_(menuAnchor) {}

    void Start() override { Apply(); }
    void Update() override;
    // Applies the layout now: for an app made active again over the camera another one set.
    void Refresh() { Apply(); }

    // The layout applied last.
    const SceneLayout& Current() const { return layout_; }
    const WellFrame& Frame() const { return frame_; }

  private:
    void Apply();

    WellFrame frame_;
    float queueScale_;
    PlayField playField_;
    Hud hud_;
    SceneObject& menuAnchor_;
    SceneLayout layout_;
    ScreenMetrics applied_;
    bool updated_ = false;
};

}  // namespace tessfall::scene
