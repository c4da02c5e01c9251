#pragma once

#include "core/Vec2.h"

#include <algorithm>

namespace tessfall::scene {

// An axis-aligned rectangle (world or local units, y up). An empty box has left > right.
struct Box {
    float left = 1.0f;
    float bottom = 1.0f;
    float right = 0.0f;
    float top = 0.0f;

    static constexpr Box Around(Vec2 center, float width, float height) {
        return {center.x - width * 0.5f, center.y - height * 0.5f, center.x + width * 0.5f,
                center.y + height * 0.5f};
    }

    constexpr bool IsEmpty() const { return left > right || bottom > top; }
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return top - bottom; }
    constexpr Vec2 Center() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }

    // Grows to take in the point.
    void Add(Vec2 p) {
        if (IsEmpty()) {
            *this = {p.x, p.y, p.x, p.y};
            return;
        }
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    void Add(const Box& b) {
        if (!b.IsEmpty()) {
            Add(Vec2(b.left, b.bottom));
            Add(Vec2(b.right, b.top));
        }
    }
    // Every point of `inner` lies in this box, within `slack`.
    constexpr bool Contains(const Box& inner, float slack = 0.0f) const {
        return inner.left >= left - slack && inner.right <= right + slack &&
               inner.bottom >= bottom - slack && inner.top <= top + slack;
    }
    // The interiors meet (touching edges do not count).
    constexpr bool Overlaps(const Box& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && bottom < o.top &&
               o.bottom < top;
    }
    // The image under p ↦ origin + p × scale.
    constexpr Box Transformed(Vec2 origin, float scale) const {
        return {origin.x + left * scale, origin.y + bottom * scale, origin.x + right * scale,
                origin.y + top * scale};
    }
};

}  // namespace tessfall::scene
