#pragma once

#include "core/Vec3.h"
#include "engine/scene/Mat4.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessfall::engine {

// A rectangle of window pixels, origin bottom-left as GL's scissor takes it: columns [x0, x1)
// and rows [y0, y1). Empty when either side is not positive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static PixelRect Whole(int width, int height) { return {0, 0, width, height}; }

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t Area() const {
        return Empty() ? 0 : static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
    }
    // The smallest rectangle holding both; an empty side adds nothing.
    PixelRect Union(const PixelRect& o) const {
        if (o.Empty()) {
            return *this;
        }
        if (Empty()) {
            return o;
        }
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool Overlaps(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    // Every pixel of `o` is one of this one's.
    bool Contains(const PixelRect& o) const {
        return o.Empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    bool operator==(const PixelRect&) const = default;
};

// Adds `r` to a set of rectangles that share no pixel, at most `most` of them: a rectangle that
// overlaps another, or lies so near it that their union is not much larger than the two, is
// merged with it (and the merge with any it then overlaps); where the set is full it is merged
// with the one it grows least. Every pixel of `r` ends in the set.
void AddToAreas(std::vector<PixelRect>& areas, const PixelRect& r, std::size_t most);

// An axis-aligned box around a mesh's vertices, in its own units.
struct LocalBounds {
    Vec3 min;
    Vec3 max;
    bool empty = true;

    static LocalBounds Of(const std::vector<Vec3>& positions);
};

// How near and how far (normalised device depth, −1 nearest) a box's contents can lie once
// `mvp` carries them into clip space; not `known` when a corner is behind the eye or not finite.
struct DepthSpan {
    float nearest = 0.0f;
    float farthest = 0.0f;
    bool known = false;
};
DepthSpan ProjectDepth(const LocalBounds& bounds, const Mat4& mvp);

// The window pixels a box's contents can cover once `mvp` carries it into clip space and the
// viewport is width × height: every pixel whose centre can fall inside a triangle within the
// box, with a pixel to spare on each side for the GPU's rounding, cut to the viewport. The whole
// viewport when a corner is behind the eye or not finite.
PixelRect ProjectBounds(const LocalBounds& bounds, const Mat4& mvp, int width, int height);

}  // namespace tessfall::engine
