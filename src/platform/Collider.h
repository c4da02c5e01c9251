#pragma once

#include "core/Vec2.h"

namespace tessfall {

// A rectangle in its scene object's local z = 0 plane that receives the pointer. Hit testing
// brings the pointer's world point into the object's local coordinates, so the box turns and
// scales with the object. The object's components receive the pointer callbacks (Component.h).
class BoxCollider {
  public:
    void SetCenter(Vec2 center) { center_ = center; }
    Vec2 Center() const { return center_; }
    // Full width and height in local units; default 1 × 1.
    void SetSize(Vec2 size) { size_ = size; }
    Vec2 Size() const { return size_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // Edges count as inside.
    bool ContainsLocal(Vec2 local) const {
        const Vec2 d = local - center_;
        const float hx = size_.x * 0.5f;
        const float hy = size_.y * 0.5f;
        return d.x >= -hx && d.x <= hx && d.y >= -hy && d.y <= hy;
    }

  private:
    Vec2 center_{0.0f, 0.0f};
    Vec2 size_{1.0f, 1.0f};
    bool enabled_ = true;
};

}  // namespace tessfall
