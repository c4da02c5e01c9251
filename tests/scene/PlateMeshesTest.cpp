// The ring plates: drawn only around the plate in front of them, they must cover exactly what
// the full plate covers outside their hole, each point once (a point covered twice would blend
// a shadow twice), with the full plate's outline vertex for vertex.

#include "scene/PlateMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tessfall::scene {
namespace {

// Twice the signed area of the triangle a b c (positive counter-clockwise, as the plates are
// wound).
float Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

Vec2 At(const Mesh& mesh, std::uint16_t index) {
    const Vec3 p = mesh.positions[index];
    return {p.x, p.y};
}

// How many of the mesh's triangles hold p strictly inside; -1 when p lies within `edge` of a
// triangle's edge (rounding decides there, not the mesh).
int TrianglesHolding(const Mesh& mesh, Vec2 p, float edge) {
    int n = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec2 a = At(mesh, mesh.indices[t]);
        const Vec2 b = At(mesh, mesh.indices[t + 1]);
        const Vec2 c = At(mesh, mesh.indices[t + 2]);
        const float area = Cross(a, b, c);
        if (area <= 0.0f) {
            continue;  // degenerate (a square corner of the hole): covers nothing
        }
        const float w[3] = {Cross(b, c, p) / area, Cross(c, a, p) / area, Cross(a, b, p) / area};
        bool inside = true;
        for (const float k : w) {
            const float distance = k * area / std::hypot(b.x - a.x, b.y - a.y);
            if (std::fabs(k) * area < edge * 1e-3f || std::fabs(distance) < edge) {
                if (k > -1e-3f) {
                    return -1;
                }
            }
            inside = inside && k > 0.0f;
        }
        n += inside ? 1 : 0;
    }
    return n;
}

TEST(RingPlates, CoverThePlateOutsideTheirHoleOnceWithThePlatesOutline) {
    struct Case {
        std::string name;
        float width, height, radius, inset;
    };
    const std::vector<Case> cases = {
        {"a card's rim", 6.08f, 4.08f, 0.54f, 0.06f},
        {"a card's shadow", 6.3f, 4.3f, 0.65f, 0.29f},
        {"a well's shadow", 9.7f, 15.9f, 0.95f, 0.58f},
        {"a well's plate", 9.0f, 15.0f, 0.6f, 0.37f},
        {"a hole with square corners", 5.0f, 3.0f, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plate = MakeRoundedPlateMesh(c.width, c.height, c.radius);
        const auto ring = MakeRoundedRingMesh(c.width, c.height, c.radius, c.inset);
        const auto hole = MakeRoundedPlateMesh(c.width - 2.0f * c.inset, c.height - 2.0f * c.inset,
                                               std::max(c.radius - c.inset, 0.0f));
        ASSERT_TRUE(ring->IsValid());
        // The plate's outline (its vertices after the centre) begins the ring's, bit for bit.
        const std::size_t outline = plate->positions.size() - 1;
        ASSERT_EQ(ring->positions.size(), 2 * outline);
        EXPECT_EQ(std::memcmp(&plate->positions[1], &ring->positions[0], outline * sizeof(Vec3)),
                  0);
        for (std::size_t t = 0; t + 2 < ring->indices.size(); t += 3) {
            EXPECT_GE(Cross(At(*ring, ring->indices[t]), At(*ring, ring->indices[t + 1]),
                            At(*ring, ring->indices[t + 2])),
                      0.0f)
                << "triangle " << t / 3 << " is turned over";
        }
        // Points on a fine grid: 1 inside the plate and outside the hole, else 0.
        const int steps = 240;
        const float edge = 1e-4f * c.width;
        int ringPoints = 0;
        int holePoints = 0;
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                const Vec2 p{(static_cast<float>(i) / steps - 0.5f) * 1.02f * c.width + 1e-3f,
                             (static_cast<float>(j) / steps - 0.5f) * 1.02f * c.height + 1e-3f};
                const int inPlate = TrianglesHolding(*plate, p, edge);
                const int inHole = TrianglesHolding(*hole, p, edge);
                const int inRing = TrianglesHolding(*ring, p, edge);
                if (inPlate < 0 || inHole < 0 || inRing < 0) {
                    continue;
                }
                const int expected = inPlate == 1 && inHole == 0 ? 1 : 0;
                ringPoints += expected;
                holePoints += inHole;
                ASSERT_EQ(inRing, expected) << "at (" << p.x << ", " << p.y << ")";
            }
        }
        EXPECT_GT(ringPoints, 100);
        EXPECT_GT(holePoints, 1000);
    }
}

}  // namespace
}  // namespace tessfall::scene
