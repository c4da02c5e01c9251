#include "engine/mesh/MeshBuilder.h"

#include "core/Vec3.h"

#include <cmath>
#include <numbers>

namespace tessfall::engine {
namespace {

constexpr Vec3 kFront{0.0f, 0.0f, -1.0f};

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalized(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v / length : kFront;
}

float CircumradiusOf(const std::vector<Vec2>& outline) {
    float radius = 0.0f;
    for (const Vec2& p : outline) {
        radius = std::fmax(radius, p.Magnitude());
    }
    return radius > 0.0f ? radius : 1.0f;
}

Vec2 UvOf(Vec2 p, float radius) {
    return {0.5f + p.x / (2.0f * radius), 0.5f + p.y / (2.0f * radius)};
}

std::uint16_t AddVertex(Mesh& mesh, Vec3 position, Vec3 normal, Vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint16_t>(mesh.positions.size() - 1);
}

// A fan over a convex outline, keeping the outline's turning direction.
void AddFan(Mesh& mesh, const std::vector<Vec2>& outline, float z, float radius) {
    const auto base = static_cast<std::uint16_t>(mesh.positions.size());
    for (const Vec2& p : outline) {
        AddVertex(mesh, Vec3(p, z), kFront, UvOf(p, radius));
    }
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
        mesh.indices.push_back(static_cast<std::uint16_t>(base + i + 1));
    }
}

// Proportions of a bevelled tile relative to its inradius: wide enough to catch the light at
// the sizes the play field shows, flat enough that neighbouring tiles do not read as pillars.
constexpr float kBevelWidthOfInradius = 0.28f;
constexpr float kBevelHeightOfInradius = 0.2f;

std::shared_ptr<Mesh> MakeTile(const std::vector<Vec2>& outline, float inradius, bool bevel) {
    auto mesh = std::make_shared<Mesh>();
    if (bevel) {
        AppendBevelPolygon(*mesh, outline, inradius * kBevelWidthOfInradius,
                           inradius * kBevelHeightOfInradius);
    } else {
        AppendFlatPolygon(*mesh, outline);
    }
    return mesh;
}

}  // namespace

std::vector<Vec2> RegularPolygon(int corners, float circumradius, float firstCornerRadians) {
    std::vector<Vec2> outline;
    outline.reserve(static_cast<std::size_t>(corners));
    const double step = 2.0 * std::numbers::pi / corners;
    for (int i = 0; i < corners; ++i) {
        const double angle = firstCornerRadians + step * i;
        outline.emplace_back(static_cast<float>(circumradius * std::cos(angle)),
                             static_cast<float>(circumradius * std::sin(angle)));
    }
    return outline;
}

void AppendFlatPolygon(Mesh& mesh, const std::vector<Vec2>& outline) {
    AddFan(mesh, outline, 0.0f, CircumradiusOf(outline));
}

void AppendBevelPolygon(Mesh& mesh, const std::vector<Vec2>& outline, float bevelWidth,
                        float height) {
    const float radius = CircumradiusOf(outline);
    const std::size_t n = outline.size();

    // Each corner of the top face moves inward along its angle bisector by bevelWidth / sin(half
    // the interior angle), which keeps every inset edge parallel to its outer edge at distance
    // bevelWidth.
    std::vector<Vec2> inset(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 here = outline[i];
        const Vec2 toPrev = outline[(i + n - 1) % n] - here;
        const Vec2 toNext = outline[(i + 1) % n] - here;
        const Vec2 a = toPrev / toPrev.Magnitude();
        const Vec2 b = toNext / toNext.Magnitude();
        const Vec2 bisector = (a + b) / (a + b).Magnitude();
        const float sinHalf = std::fabs(b.x * bisector.y - b.y * bisector.x);
        inset[i] = here + bisector * (bevelWidth / sinHalf);
    }
    AddFan(mesh, inset, -height, radius);

    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec3 outerA(outline[i], 0.0f);
        const Vec3 outerB(outline[j], 0.0f);
        const Vec3 innerA(inset[i], -height);
        const Vec3 innerB(inset[j], -height);
        // The slanted face looks at the viewer (−z) and away from the tile's centre.
        Vec3 normal = Normalized(Cross(outerB - outerA, innerA - outerA));
        if (normal.z > 0.0f) {
            normal = -normal;
        }
        // Separate vertices per face: the edges between faces stay hard.
        const std::uint16_t oa = AddVertex(mesh, outerA, normal, UvOf(outline[i], radius));
        const std::uint16_t ob = AddVertex(mesh, outerB, normal, UvOf(outline[j], radius));
        const std::uint16_t ib = AddVertex(mesh, innerB, normal, UvOf(inset[j], radius));
        const std::uint16_t ia = AddVertex(mesh, innerA, normal, UvOf(inset[i], radius));
        for (const std::uint16_t index : {oa, ob, ib, oa, ib, ia}) {
            mesh.indices.push_back(index);
        }
    }
}

std::shared_ptr<Mesh> MakeTriangleTileMesh(bool bevel) {
    // Side 2: circumradius 2 / √3, inradius half of it.
    const float circumradius = 2.0f / std::sqrt(3.0f);
    return MakeTile(RegularPolygon(3, circumradius, 0.0f), circumradius * 0.5f, bevel);
}

std::shared_ptr<Mesh> MakeHexagonTileMesh(bool bevel) {
    // Side 1: circumradius 1, inradius √3 / 2; the first corner straight up.
    return MakeTile(RegularPolygon(6, 1.0f, static_cast<float>(std::numbers::pi / 2.0)),
                    std::sqrt(3.0f) * 0.5f, bevel);
}

std::shared_ptr<Mesh> MakeQuadMesh(float width, float height) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = width * 0.5f;
    const float hy = height * 0.5f;
    AddVertex(*mesh, {-hx, -hy, 0.0f}, kFront, {0.0f, 0.0f});
    AddVertex(*mesh, {hx, -hy, 0.0f}, kFront, {1.0f, 0.0f});
    AddVertex(*mesh, {hx, hy, 0.0f}, kFront, {1.0f, 1.0f});
    AddVertex(*mesh, {-hx, hy, 0.0f}, kFront, {0.0f, 1.0f});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

}  // namespace tessfall::engine
