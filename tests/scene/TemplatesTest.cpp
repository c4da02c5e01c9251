// The scene's templates: tiles that are the tessellations' tiles, digits that stay apart and
// readable at the number display's spacing, and bar and row plates whose texture offsets show
// what the level widgets ask for.

#include "scene/DigitMeshes.h"
#include "scene/HudTextures.h"
#include "scene/PlateMeshes.h"
#include "scene/TileMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace tessfall::scene {
namespace {

// The mesh's outline: its distinct vertices in the plane of its outer edge (the largest z:
// a bevelled tile's outline lies behind its top face), turned and moved onto `tile`.
std::vector<Vec2> PlacedOutline(const Mesh& mesh, const Tess::Tile& tile) {
    float rim = -1e9f;
    for (const Vec3& p : mesh.positions) {
        rim = std::max(rim, p.z);
    }
    const float c = std::cos(tile.rotation());
    const float s = std::sin(tile.rotation());
    std::vector<Vec2> corners;
    for (const Vec3& p : mesh.positions) {
        if (std::fabs(p.z - rim) > 1e-5f || Vec2(p.x, p.y).Magnitude() < 0.1f) {
            continue;
        }
        const Vec2 q = tile.center + Vec2(c * p.x - s * p.y, s * p.x + c * p.y);
        const bool known = std::any_of(corners.begin(), corners.end(),
                                       [&](Vec2 k) { return (k - q).Magnitude() < 1e-4f; });
        if (!known) {
            corners.push_back(q);
        }
    }
    return corners;
}

class TileTemplates : public ::testing::TestWithParam<std::tuple<Tess::TessTypes, bool>> {};

TEST_P(TileTemplates, AreTheTilesOfTheTessellationWithCornersWhereTheirEdgesMeet) {
    const auto [type, bevel] = GetParam();
    const Tess* tess = Tess::GetTessType(type);
    for (int k = 0; k < tess->TileCount(); ++k) {
        const Tess::TessTile& tile = tess->BaseTile(k);
        const auto mesh = MakeTileMesh(tile.symetryCount(), bevel);
        const std::vector<Vec2> corners = PlacedOutline(*mesh, tile);
        ASSERT_EQ(static_cast<int>(corners.size()), tile.symetryCount()) << "tile " << k;
        for (const Tess::TileEdge& edge : tile.edges) {
            const Tess::IntCoord neighbourCoord(tess, edge.DeltaX(), edge.DeltaY(), edge.TileNo());
            const Tess::Tile neighbour(neighbourCoord);
            const std::vector<Vec2> theirs =
                PlacedOutline(*MakeTileMesh(neighbour.symetryCount(), bevel), neighbour);
            std::vector<Vec2> shared;
            for (const Vec2& a : corners) {
                for (const Vec2& b : theirs) {
                    if ((a - b).Magnitude() < 1e-4f) {
                        shared.push_back(a);
                    }
                }
            }
            // Exactly one edge in common, and it is the one between the two centres.
            ASSERT_EQ(shared.size(), 2u) << "tile " << k << " and its neighbour " << edge.TileNo();
            const Vec2 middle = (shared[0] + shared[1]) * 0.5f;
            const Vec2 between = (tile.center + neighbour.center) * 0.5f;
            EXPECT_LT((middle - between).Magnitude(), 1e-4f) << "tile " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FlatAndBevelled, TileTemplates,
                         ::testing::Combine(::testing::Values(Tess::TessTypes::Tri1,
                                                              Tess::TessTypes::Hexa2),
                                            ::testing::Bool()));

TEST(TileTemplates, BevelledTilesStandInFrontOfTheGhostAndTheGrid) {
    for (const int symmetry : {3, 6}) {
        const auto bevel = MakeTileMesh(symmetry, true);
        for (const Vec3& p : bevel->positions) {
            // The view draws the ghost 0.01 in front of the grid; tiles are scaled by 0.9 at
            // the least.
            EXPECT_LT(p.z * 0.9f, -0.01f);
        }
        const auto flat = MakeTileMesh(symmetry, false);
        for (const Vec3& p : flat->positions) {
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

// A flat digit as a coarse bitmap (cells of 0.025 over the glyph box): which cells' centres
// some triangle of the mesh covers.
std::vector<bool> Raster(const Mesh& mesh) {
    constexpr float kCell = 0.025f;
    constexpr int kColumns = 12;  // 0.3 wide
    constexpr int kRows = 20;     // 0.5 high
    std::vector<bool> ink(kColumns * kRows, false);
    const auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        const auto side = [](Vec2 o, Vec2 u, Vec2 v) {
            return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
        };
        const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
        return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
    };
    for (int r = 0; r < kRows; ++r) {
        for (int col = 0; col < kColumns; ++col) {
            const Vec2 p(-0.15f + (col + 0.5f) * kCell, -0.25f + (r + 0.5f) * kCell);
            for (std::size_t t = 0; t + 2 < mesh.indices.size() && !ink[r * kColumns + col];
                 t += 3) {
                const Vec3 a = mesh.positions[mesh.indices[t]];
                const Vec3 b = mesh.positions[mesh.indices[t + 1]];
                const Vec3 c = mesh.positions[mesh.indices[t + 2]];
                ink[r * kColumns + col] = inside(p, a.XY(), b.XY(), c.XY());
            }
        }
    }
    return ink;
}

TEST(DigitTemplates, FitTheirBoxSoNeighboursStayApartAtTheDisplaysSpacing) {
    for (const bool bevel : {false, true}) {
        for (int d = 0; d < 10; ++d) {
            const auto mesh = MakeDigitMesh(d, bevel);
            ASSERT_TRUE(mesh->IsValid()) << d;
            float left = 1.0f, right = -1.0f, bottom = 1.0f, top = -1.0f;
            for (const Vec3& p : mesh->positions) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
            }
            // Within the box, with the rounding of a pen's round ends.
            EXPECT_GE(left, -kDigitWidth * 0.5f - 0.01f) << d;
            EXPECT_LE(right, kDigitWidth * 0.5f + 0.01f) << d;
            EXPECT_GE(bottom, -kDigitHeight * 0.5f - 0.005f) << d;
            EXPECT_LE(top, kDigitHeight * 0.5f + 0.005f) << d;
            // Every digit is as tall as the box; none collapses to a sliver.
            EXPECT_GT(top - bottom, kDigitHeight * 0.95f) << d;
            EXPECT_GT(right - left, kDigitWidth * 0.45f) << d;
            // Two digits 0.4 apart keep a gap of a pen's width.
            EXPECT_GE(0.4f - (right - left), kDigitStroke) << d;
        }
    }
}

TEST(DigitTemplates, AreTellApartFromEachOtherAtASmallSize) {
    std::array<std::vector<bool>, 10> ink;
    for (int d = 0; d < 10; ++d) {
        ink[static_cast<std::size_t>(d)] = Raster(*MakeDigitMesh(d, false));
        const auto count = std::count(ink[d].begin(), ink[d].end(), true);
        // Strokes, not blobs or scraps: between a tenth and 70 % of the box (the 8's two bowls
        // of a bold pen are the most).
        EXPECT_GT(count, 24) << d;
        EXPECT_LT(count, 170) << d;
    }
    // On a 12 × 20 grid (about a HUD digit's size in pixels) every two figures differ in at
    // least a few cells, the close pairs (3 and 8, 6 and 8, 0 and 8) included.
    for (int a = 0; a < 10; ++a) {
        for (int b = a + 1; b < 10; ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < ink[a].size(); ++i) {
                differ += ink[a][i] != ink[b][i] ? 1 : 0;
            }
            EXPECT_GE(differ, 8) << a << " and " << b;
        }
    }
}

// The filled share of the bar shown at a texture offset: the bar's texture coordinates plus
// the offset, sampled along its middle (nearest texel).
float FilledShare(const Mesh& mesh, const Texture& texture, Vec2 offset) {
    float left = 1e9f, right = -1e9f, uLeft = 0.0f, uRight = 0.0f, vMid = 0.0f;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        if (mesh.positions[i].x < left) {
            left = mesh.positions[i].x;
            uLeft = mesh.uvs[i].x;
        }
        if (mesh.positions[i].x > right) {
            right = mesh.positions[i].x;
            uRight = mesh.uvs[i].x;
        }
        if (mesh.positions[i].x == 0.0f && mesh.positions[i].y == 0.0f) {
            vMid = mesh.uvs[i].y;
        }
    }
    constexpr int kSamples = 200;
    int filled = 0;
    for (int k = 0; k < kSamples; ++k) {
        const float u = uLeft + (uRight - uLeft) * (k + 0.5f) / kSamples + offset.x;
        const float v = vMid + offset.y;
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const int x = std::clamp(static_cast<int>(u * texture.width), 0, texture.width - 1);
        const int y = std::clamp(static_cast<int>(v * texture.height), 0, texture.height - 1);
        filled += texture.GetPixel(x, y).a > 0.9f ? 1 : 0;
    }
    return static_cast<float>(filled) / kSamples;
}

TEST(LevelBar, FillsToTheProgressItsTextureOffsetShows) {
    const auto mesh = MakeLevelBarMesh(4.0f, 0.3f);
    const auto bar = MakeLevelBarTexture();
    for (const float progress : {0.0f, 0.25f, 0.6f, 1.0f}) {
        // LevelBehaviour's offset for a progress.
        const Vec2 offset((1.0f - progress) * 0.5f, -0.45f);
        EXPECT_NEAR(FilledShare(*mesh, *bar, offset), progress, 0.02f) << progress;
    }
    // The final level's bar is full at its offset of 0.
    EXPECT_NEAR(FilledShare(*mesh, *MakeFinalLevelBarTexture(), {0.0f, -0.45f}), 1.0f, 1e-6f);
}

TEST(PickerRow, ShowsItsWholeImageAtThePickersOffset) {
    const auto mesh = MakePickerRowMesh(1.0f, 0.6f);
    for (const Vec2& uv : mesh->uvs) {
        const Vec2 shown = uv + Vec2(0.0f, -0.35f);
        EXPECT_GE(shown.y, -1e-6f);
        EXPECT_LE(shown.y, 1.0f + 1e-6f);
        EXPECT_GE(shown.x, 0.0f);
        EXPECT_LE(shown.x, 1.0f);
    }
}

}  // namespace
}  // namespace tessfall::scene
