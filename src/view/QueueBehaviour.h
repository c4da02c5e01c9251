#pragma once

#include "core/Vec3.h"
#include "logic/FallGameLogic.h"
#include "platform/Component.h"

#include <memory>
#include <vector>

namespace tessfall {

class ColorScheme;
class SceneObject;

// The preview of the coming shapes: one holder per queue place ("QueItem_0", "QueItem_1", ...,
// children of this object, made on demand and kept), each shape's bevelled tiles around its
// holder's origin. After each refresh the queue glides up by one place: every holder starts one
// place further along and returns to its own place within animationTime seconds.
class QueueBehaviour : public Component {
  public:
    // Set in the scene: the offset from one queue place to the next and the uniform scale of
    // every place (local units), and the glide's duration (seconds, > 0).
    Vec3 delta{0.0f, -3.0f, 0.0f};
    float scale = 0.5f;
    float animationTime = 0.5f;

    // The colours of the shapes, the shapes shown recoloured at once; without one the shapes
    // are drawn black.
    void SetColorScheme(std::shared_ptr<const ColorScheme> colorScheme);
    // Redraws from the rules' queue, next shape first, and restarts the glide.
    void Refresh(const std::vector<std::shared_ptr<FallGameLogic::QueueShapeItem>>& shapes);

    void Update() override { Step(); }

  private:
    // Advances the glide by one frame.
    void Step();

    std::shared_ptr<const ColorScheme> colorScheme;
    float time = 0.0f;                     // seconds since the last Refresh
    std::vector<SceneObject*> transforms;  // the holders, by place
    std::vector<SceneObject*> tileList;    // every tile shown
    std::vector<int> tileShapes;           // the shape id of each
};

}  // namespace tessfall
