/*
 * Checks the triangle and hexagon tile meshes, flat and bevelled, by geometric properties instead
 * of stored vertex lists, so the vertex layout may mostly change without touching the tests. The
 * parameterised tests take each TileCase, build its mesh and compare it with the corner count,
 * circumradius and bevel flag given there. The separate orientation tests fix which way the
 * corners point and how the bevel is inset, which area and radius alone would not reveal.
 */
#include "engine/mesh/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace tessfall::engine {
namespace {

// One tile shape with the facts its mesh is measured against. The three numbers must describe what
// make returns, since the expected area, reach and vertex counts are derived from them.
struct TileCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    int corners;
    float circumradius;
    bool bevel;
};

class TileMesh : public testing::TestWithParam<TileCase> {};

float Length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST_P(TileMesh, StaysInsideTheTileAndFacesTheViewer) {
    const TileCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    ASSERT_TRUE(mesh->IsValid());
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    float farthest = 0.0f;
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vec3 p = mesh->positions[i];
        // The distance is taken in the plane, without z, so the height of a bevel does not count
        // toward the reach.
        farthest = std::fmax(farthest, p.XY().Magnitude());
        EXPECT_NEAR(Length(mesh->normals[i]), 1.0f, 1e-5f);
        EXPECT_LT(mesh->normals[i].z, 0.0f) << "every face is seen from the camera side";
        EXPECT_LE(p.z, 0.0f) << "a block rises toward the viewer, never behind z = 0";
        EXPECT_GE(mesh->uvs[i].x, 0.0f);
        EXPECT_LE(mesh->uvs[i].x, 1.0f);
        EXPECT_GE(mesh->uvs[i].y, 0.0f);
        EXPECT_LE(mesh->uvs[i].y, 1.0f);
    }
    // The outline reaches the tile's corners exactly, so neighbouring tiles meet.
    EXPECT_NEAR(farthest, c.circumradius, 1e-5f);
}

TEST_P(TileMesh, CoversTheAreaOfTheRegularPolygonOnce) {
    const TileCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    // Projected onto the plane the faces tile the outline without overlap, all turning the
    // same way (counter-clockwise seen from −z): their signed areas add up to the polygon's.
    double area = 0.0;
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const Vec2 a = mesh->positions[mesh->indices[t]].XY();
        const Vec2 b = mesh->positions[mesh->indices[t + 1]].XY();
        const Vec2 d = mesh->positions[mesh->indices[t + 2]].XY();
        const double signedArea = ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) * 0.5;
        // Checked for each triangle and not just for the sum, because a triangle turned the wrong
        // way could cancel an overlap elsewhere.
        EXPECT_GT(signedArea, 0.0) << "triangle " << t / 3;
        area += signedArea;
    }
    const double r = c.circumradius;
    // The polygon is n triangles around the centre, each r * r * sin(2 pi / n) / 2. The triangle
    // with r = 1.1547 gives 1.732, the hexagon with r = 1 gives 2.598.
    const double expected = 0.5 * c.corners * r * r * std::sin(2.0 * std::numbers::pi / c.corners);
    EXPECT_NEAR(area, expected, 1e-4);
}

TEST_P(TileMesh, ABevelledTileHasAFlatTopAndOneOutwardSlantPerEdge) {
    const TileCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    int flat = 0;
    int slanted = 0;
    for (const Vec3& n : mesh->normals) {
        (n.z < -0.9999f ? flat : slanted)++;
    }
    if (!c.bevel) {
        EXPECT_EQ(slanted, 0);
        return;
    }
    EXPECT_EQ(flat, c.corners);
    // Each slanted face has four vertices of its own, because a vertex carries one normal and
    // neighbouring faces need different ones. A triangle has 3 flat and 12 slanted vertices, a
    // hexagon 6 and 24.
    EXPECT_EQ(slanted, c.corners * 4);
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const std::uint16_t i = mesh->indices[t];
        if (mesh->normals[i].z > -0.9999f) {
            const Vec2 mid =
                (mesh->positions[i].XY() + mesh->positions[mesh->indices[t + 1]].XY()) * 0.5f;
            // The outline is centred on the origin, so a point on a slanted face also gives the
            // outward direction. A positive dot product means that the normal leans away from the
            // centre.
            EXPECT_GT(Vec2::Dot(mid, mesh->normals[i].XY()), 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, TileMesh,
    testing::Values(
        TileCase{"FlatTriangle", [] { return MakeTriangleTileMesh(false); }, 3,
                 2.0f / std::sqrt(3.0f), false},
        TileCase{"BevelTriangle", [] { return MakeTriangleTileMesh(true); }, 3,
                 2.0f / std::sqrt(3.0f), true},
        TileCase{"FlatHexagon", [] { return MakeHexagonTileMesh(false); }, 6, 1.0f, false},
        TileCase{"BevelHexagon", [] { return MakeHexagonTileMesh(true); }, 6, 1.0f, true}),
    [](const testing::TestParamInfo<TileCase>& info) { return info.param.name; });

// Compares x and y only, so a corner matches at whatever depth the bevel puts it.
bool HasCorner(const Mesh& mesh, Vec2 corner) {
    for (const Vec3& p : mesh.positions) {
        if ((p.XY() - corner).Magnitude() < 1e-5f) {
            return true;
        }
    }
    return false;
}

TEST(TileMeshOrientation, TheTriangleHasACornerTowardPlusXAndTheHexagonOneStraightUp) {
    EXPECT_TRUE(HasCorner(*MakeTriangleTileMesh(true), {2.0f / std::sqrt(3.0f), 0.0f}));
    EXPECT_TRUE(HasCorner(*MakeHexagonTileMesh(true), {0.0f, 1.0f}));
    // With a corner straight up, the others follow every 60 degrees, which puts two at 30 degrees
    // either side of +x and none on it.
    EXPECT_FALSE(HasCorner(*MakeHexagonTileMesh(true), {1.0f, 0.0f}));
}

TEST(TileMeshOrientation, TheBevelInsetKeepsEveryTopEdgeParallelToItsOuterEdge) {
    // Top-face corners sit where the inset edges meet: at the same distance from every outer
    // edge line (the bevel width), which a plain scaling of the outline would not give.
    const std::vector<Vec2> outline = RegularPolygon(3, 2.0f, 0.3f);
    Mesh mesh;
    AppendBevelPolygon(mesh, outline, 0.25f, 0.1f);
    for (int corner = 0; corner < 3; ++corner) {
        // Relies on the bevel's top-face corners being the first vertices appended, in the order
        // of the outline. The mesh starts empty, so they begin at index 0.
        const Vec2 top = mesh.positions[static_cast<std::size_t>(corner)].XY();
        for (int edge = 0; edge < 3; ++edge) {
            const Vec2 a = outline[static_cast<std::size_t>(edge)];
            const Vec2 b = outline[static_cast<std::size_t>((edge + 1) % 3)];
            const Vec2 along = (b - a) / (b - a).Magnitude();
            // The cross product with a unit vector along the edge is the perpendicular distance to
            // the edge's line.
            const float distance = std::fabs((top.x - a.x) * along.y - (top.y - a.y) * along.x);
            // Only the two edges meeting at this corner are a bevel width away: for corner 0 these
            // are edge 0, which starts there, and edge 2, which ends there. The opposite edge lies
            // farther off.
            if (edge == corner || (edge + 1) % 3 == corner) {
                EXPECT_NEAR(distance, 0.25f, 1e-5f);
            }
        }
    }
}

}  // namespace
}  // namespace tessfall::engine
