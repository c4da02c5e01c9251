#include "scene/PlateMeshes.h"

#include "core/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tessfall::scene {
namespace {

constexpr int kCornerPieces = 8;

}  // namespace

std::shared_ptr<Mesh> MakeRoundedPlateMesh(float width, float height, float radius, Vec2 uvMin,
                                           Vec2 uvMax) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = width * 0.5f;
    const float hy = height * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    const auto uvOf = [&](Vec2 p) {
        return Vec2(uvMin.x + (p.x + hx) / width * (uvMax.x - uvMin.x),
                    uvMin.y + (p.y + hy) / height * (uvMax.y - uvMin.y));
    };
    const auto add = [&](Vec2 p) {
        mesh->positions.emplace_back(p, 0.0f);
        mesh->normals.emplace_back(0.0f, 0.0f, -1.0f);
        mesh->uvs.push_back(uvOf(p));
    };
    add({0.0f, 0.0f});
    // Corners counter-clockwise from the top right; each arc's first point is the end of the
    // straight edge before it.
    const Vec2 centers[4] = {
        {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= kCornerPieces; ++k) {
            const float angle = std::numbers::pi_v<float> * 0.5f *
                                (static_cast<float>(c) + static_cast<float>(k) / kCornerPieces);
            add(centers[c] + Vec2(std::cos(angle), std::sin(angle)) * r);
        }
    }
    const auto ring = static_cast<std::uint16_t>(mesh->positions.size() - 1);
    for (std::uint16_t i = 1; i <= ring; ++i) {
        mesh->indices.push_back(0);
        mesh->indices.push_back(i);
        mesh->indices.push_back(static_cast<std::uint16_t>(i % ring + 1));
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
