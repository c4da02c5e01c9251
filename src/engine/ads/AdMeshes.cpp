/*
 * Computes the outline points of each shape and turns them into triangles through AppendFan. The
 * outlines must be convex and run counter-clockwise, because a fan from the first point only fills
 * that kind correctly and the winding decides which side faces front. AppendFan adds to what a
 * mesh already holds, which lets the cross put two strokes into one mesh. Each call makes a new
 * mesh, so a changed size means building another one.
 */
#include "engine/ads/AdMeshes.h"

#include "core/Vec2.h"
#include "core/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tessfall::engine {

namespace {

// Fills a convex, counter-clockwise outline as a fan around its first point.
void AppendFan(Mesh& mesh, const std::vector<Vec2>& outline) {
    // Indices are offset by the vertices already present: the second stroke of a cross starts at
    // 4. They are 16 bits wide, so one mesh must stay within 65536 vertices.
    const auto base = static_cast<std::uint16_t>(mesh.positions.size());
    for (const Vec2& p : outline) {
        mesh.positions.emplace_back(p, 0.0f);
    }
    // Four points give the triangles (0, 1, 2) and (0, 2, 3). Writing i + 1 < size, rather than
    // subtracting from the unsigned size, keeps an empty outline from wrapping round.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
        mesh.indices.push_back(static_cast<std::uint16_t>(base + i + 1));
    }
}

// Segments per quarter circle of a rounded corner: smooth at phone sizes, few enough to keep
// each shape one small draw.
constexpr int kCornerSegments = 8;

}  // namespace

std::shared_ptr<Mesh> MakeRoundedRectMesh(float width, float height, float radius) {
    const float hx = std::max(width, 0.0f) * 0.5f;
    const float hy = std::max(height, 0.0f) * 0.5f;
    // The half sides were raised to at least 0 above because clamp needs its upper bound not to
    // lie below its lower one.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    std::vector<Vec2> outline;
    // Corner centres counter-clockwise from the lower right; each arc turns a quarter.
    const Vec2 centres[4] = {
        {hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
    for (int corner = 0; corner < 4; ++corner) {
        // A square corner is a single point, 4 in all; a rounded one has 9, 36 in all. The
        // straight sides need no points of their own: they join the end of one arc to the start of
        // the next.
        const int segments = r > 0.0f ? kCornerSegments : 0;
        for (int i = 0; i <= segments; ++i) {
            // Corner 0 sweeps from -90° to 0°, corner 1 from 0° to 90°, and so on. The inner check
            // avoids dividing by zero segments.
            const double angle = std::numbers::pi * 0.5 * (corner - 1) +
                                 (segments > 0 ? std::numbers::pi * 0.5 * i / segments : 0.0);
            outline.emplace_back(centres[corner].x + static_cast<float>(r * std::cos(angle)),
                                 centres[corner].y + static_cast<float>(r * std::sin(angle)));
        }
    }
    auto mesh = std::make_shared<Mesh>();
    AppendFan(*mesh, outline);
    return mesh;
}

std::shared_ptr<Mesh> MakePolygonMesh(int corners, float circumradius, float firstCornerRadians) {
    std::vector<Vec2> outline;
    // Fewer than 3 corners are drawn as a triangle. The step is positive, which keeps the outline
    // counter-clockwise.
    const double step = 2.0 * std::numbers::pi / std::max(corners, 3);
    for (int i = 0; i < std::max(corners, 3); ++i) {
        const double angle = firstCornerRadians + step * i;
        outline.emplace_back(static_cast<float>(circumradius * std::cos(angle)),
                             static_cast<float>(circumradius * std::sin(angle)));
    }
    auto mesh = std::make_shared<Mesh>();
    AppendFan(*mesh, outline);
    return mesh;
}

std::shared_ptr<Mesh> MakeBarMesh(float height) {
    const float hy = height * 0.5f;
    auto mesh = std::make_shared<Mesh>();
    // The left edge lies at x = 0, so scaling the object in x moves only the right end.
    AppendFan(*mesh, {{0.0f, -hy}, {1.0f, -hy}, {1.0f, hy}, {0.0f, hy}});
    return mesh;
}

// The √2 makes up for the slant: with size 10 a stroke's half length is 7.07, and its centre line
// ends at 7.07 × cos 45° = 5 on each axis.
std::shared_ptr<Mesh> MakeCrossMesh(float size, float thickness) {
    // Each stroke a rectangle along a diagonal, its ends cut square.
    const float half = size * 0.5f * std::numbers::sqrt2_v<float>;
    const float t = thickness * 0.5f;
    auto mesh = std::make_shared<Mesh>();
    for (const float degrees : {45.0f, 135.0f}) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        const Vec2 along{std::cos(a), std::sin(a)};
        // This is the stroke's direction turned a quarter counter-clockwise, which gives the four
        // corners below the order AppendFan needs.
        const Vec2 across{-along.y, along.x};
        AppendFan(*mesh, {along * -half + across * -t, along * half + across * -t,
                          along * half + across * t, along * -half + across * t});
    }
    return mesh;
}

}  // namespace tessfall::engine
