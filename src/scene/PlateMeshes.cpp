#include "scene/PlateMeshes.h"

#include "core/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <vector>

namespace tessfall::scene {
namespace {

constexpr int kCornerPieces = 8;

}  // namespace

namespace {

// The outline of a rounded plate (half sizes hx, hy, radius r clamped to the shorter half),
// centred on `center`: corners counter-clockwise from the top right, each arc's first point the
// end of the straight edge before it; 4 × (kCornerPieces + 1) points.
std::vector<Vec2> RoundedOutline(Vec2 center, float hx, float hy, float radius) {
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    const Vec2 centers[4] = {
        {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
    std::vector<Vec2> points;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= kCornerPieces; ++k) {
            const float angle = std::numbers::pi_v<float> * 0.5f *
                                (static_cast<float>(c) + static_cast<float>(k) / kCornerPieces);
            points.push_back(center + centers[c] + Vec2(std::cos(angle), std::sin(angle)) * r);
        }
    }
    return points;
}

// Positions, normals and texture coordinates for points of a plate of width × height centred
// on the origin (uv linear across its box).
void AddPlateVertices(Mesh& mesh, const std::vector<Vec2>& points, float width, float height,
                      Vec2 uvMin, Vec2 uvMax) {
    const float hx = width * 0.5f;
    const float hy = height * 0.5f;
    for (const Vec2 p : points) {
        mesh.positions.emplace_back(p, 0.0f);
        mesh.normals.emplace_back(0.0f, 0.0f, -1.0f);
        mesh.uvs.emplace_back(uvMin.x + (p.x + hx) / width * (uvMax.x - uvMin.x),
                              uvMin.y + (p.y + hy) / height * (uvMax.y - uvMin.y));
    }
}

}  // namespace

std::shared_ptr<Mesh> MakeRoundedPlateMesh(float width, float height, float radius, Vec2 uvMin,
                                           Vec2 uvMax) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec2> points{Vec2(0.0f, 0.0f)};
    const std::vector<Vec2> outline =
        RoundedOutline({0.0f, 0.0f}, width * 0.5f, height * 0.5f, radius);
    points.insert(points.end(), outline.begin(), outline.end());
    AddPlateVertices(*mesh, points, width, height, uvMin, uvMax);
    const auto ring = static_cast<std::uint16_t>(outline.size());
    for (std::uint16_t i = 1; i <= ring; ++i) {
        mesh->indices.push_back(0);
        mesh->indices.push_back(i);
        mesh->indices.push_back(static_cast<std::uint16_t>(i % ring + 1));
    }
    return mesh;
}

std::shared_ptr<Mesh> MakeRoundedRingMesh(float width, float height, float radius, float inset) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = width * 0.5f;
    const float hy = height * 0.5f;
    std::vector<Vec2> points = RoundedOutline({0.0f, 0.0f}, hx, hy, radius);
    // The plate's corners rounded as it clamps them, and the hole's about the same centres.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    const std::vector<Vec2> inner =
        RoundedOutline({0.0f, 0.0f}, hx - inset, hy - inset, std::max(r - inset, 0.0f));
    points.insert(points.end(), inner.begin(), inner.end());
    AddPlateVertices(*mesh, points, width, height, {0.0f, 0.0f}, {1.0f, 1.0f});
    // Between each outer edge and the hole's edge at the same angles, a quad (convex: its
    // corners lie on rays from one corner's centre) in two triangles wound as the plate's.
    const auto n = static_cast<std::uint16_t>(inner.size());
    for (std::uint16_t i = 0; i < n; ++i) {
        const auto next = static_cast<std::uint16_t>((i + 1) % n);
        const std::uint16_t triangles[6] = {i,
                                            next,
                                            static_cast<std::uint16_t>(n + next),
                                            i,
                                            static_cast<std::uint16_t>(n + next),
                                            static_cast<std::uint16_t>(n + i)};
        mesh->indices.insert(mesh->indices.end(), std::begin(triangles), std::end(triangles));
    }
    return mesh;
}

std::shared_ptr<Mesh> MakeLevelBarMesh(float width, float height) {
    return MakeRoundedPlateMesh(width, height, height * 0.5f, {0.0f, 0.45f}, {0.5f, 1.45f});
}

std::shared_ptr<Mesh> MakePickerRowMesh(float width, float height) {
    return MakeRoundedPlateMesh(width, height, height * 0.3f, {0.0f, 0.35f}, {1.0f, 1.35f});
}

}  // namespace tessfall::scene
