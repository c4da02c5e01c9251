#include "engine/gl/ScreenRect.h"

#include <climits>

#include <cmath>
#include <cstdint>

namespace tessfall::engine {

LocalBounds LocalBounds::Of(const std::vector<Vec3>& positions) {
    LocalBounds b;
    for (const Vec3& p : positions) {
        if (b.empty) {
            b.min = p;
            b.max = p;
            b.empty = false;
            continue;
        }
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

namespace {

// Two rectangles are drawn as one when they share pixels or their union adds little.
bool WorthMerging(const PixelRect& a, const PixelRect& b) {
    return a.Overlaps(b) || a.Union(b).Area() * 4 <= (a.Area() + b.Area()) * 5;
}

// One of the box's eight corners: bit 0 picks max x, bit 1 max y, bit 2 max z.
Vec3 CornerOf(const LocalBounds& b, int corner) {
    return {(corner & 1) != 0 ? b.max.x : b.min.x, (corner & 2) != 0 ? b.max.y : b.min.y,
            (corner & 4) != 0 ? b.max.z : b.min.z};
}

}  // namespace

void AddToAreas(std::vector<PixelRect>& areas, const PixelRect& r, std::size_t most) {
    if (r.Empty()) {
        return;
    }
    PixelRect joined = r;
    // Take every rectangle that is worth merging out and into `joined`, until none is left.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            if (WorthMerging(areas[i], joined)) {
                joined = joined.Union(areas[i]);
                areas[i] = areas.back();
                areas.pop_back();
                merged = true;
                break;
            }
        }
    }
    if (areas.size() < std::max<std::size_t>(most, 1)) {
        areas.push_back(joined);
        return;
    }
    std::size_t best = 0;
    std::int64_t growth = INT64_MAX;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const std::int64_t g = areas[i].Union(joined).Area() - areas[i].Area();
        if (g < growth) {
            growth = g;
            best = i;
        }
    }
    const PixelRect grown = areas[best].Union(joined);
    areas[best] = areas.back();
    areas.pop_back();
    AddToAreas(areas, grown, most);  // it may overlap others now
}

DepthSpan ProjectDepth(const LocalBounds& bounds, const Mat4& mvp) {
    if (bounds.empty) {
        return {};
    }
    DepthSpan span{INFINITY, -INFINITY, true};
    for (int corner = 0; corner < 8; ++corner) {
        const auto [x, y, z] = CornerOf(bounds, corner);
        const float* m = mvp.m;
        const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        const float depth = cz / cw;
        if (!(cw > 1e-6f) || !std::isfinite(depth)) {
            return {};
        }
        span.nearest = std::min(span.nearest, depth);
        span.farthest = std::max(span.farthest, depth);
    }
    return span;
}

PixelRect ProjectBounds(const LocalBounds& bounds, const Mat4& mvp, int width, int height) {
    const PixelRect whole = PixelRect::Whole(width, height);
    if (bounds.empty) {
        return {};
    }
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        const auto [x, y, z] = CornerOf(bounds, corner);
        const float* m = mvp.m;
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        // A point behind the eye projects through infinity: no finite rectangle holds it.
        if (!(cw > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy)) {
            return whole;
        }
        const float wx = (cx / cw * 0.5f + 0.5f) * static_cast<float>(width);
        const float wy = (cy / cw * 0.5f + 0.5f) * static_cast<float>(height);
        left = std::min(left, wx);
        right = std::max(right, wx);
        bottom = std::min(bottom, wy);
        top = std::max(top, wy);
    }
    // A projected box can lie far outside the viewport: cut to it before turning into integers.
    const auto cut = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    const PixelRect r{cut(std::floor(left) - 1.0f, width), cut(std::floor(bottom) - 1.0f, height),
                      cut(std::ceil(right) + 1.0f, width), cut(std::ceil(top) + 1.0f, height)};
    return r.Empty() ? PixelRect{} : r;
}

}  // namespace tessfall::engine
