#pragma once

#include <string>

namespace tessfall {
class FallGameBehaviour;
namespace engine {
class FrameLoop;
}
}  // namespace tessfall

namespace tessfall::game {

// The game's status record for the page's window.tessfall.status(), as one JSON object: tess,
// frames (run so far), score, level (as the HUD shows it), best (stored), menu (null), shape
// (null, or id, rotation in radians accumulated since it came in, and its centre x, y in logic
// units) and blocks (landed blocks in the well). Reading it changes nothing.
class PageStatus {
  public:
    // After each frame: follows the shape's accumulated rotation.
    void AfterFrame(const FallGameBehaviour& game);
    std::string Json(engine::FrameLoop& loop, const FallGameBehaviour& game) const;

  private:
    float rotation_ = 0.0f;  // radians
};

}  // namespace tessfall::game
