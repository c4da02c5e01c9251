/*
 * Checks the four built-in tessellations against tabled values and the operations on single tiles.
 * The tables give each base tile's centre, symmetry, rotation and neighbours, and two
 * parameterized suites run over them: one compares the stored data, the other checks that
 * neighbour links run both ways. Further tests cover the cache that hands out the tessellations,
 * the refusal of bad tiles and indices, and the count of distinct tile levels along an axis. The
 * Tile tests then pin rotation wrapping, mirroring, comparison within a tolerance and construction
 * from a lattice coordinate.
 */
#include "TessTestUtil.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tessfall {
namespace {

using tesstest::Get;
using tesstest::TessTypes;

struct ExpectedTile {
    Vec2 center;
    int symetry;
    float rotation;
    // Neighbours as cell offset in x, cell offset in y and tile number. The order matters, since
    // the lists are compared as vectors.
    std::vector<Tess::TileEdge> edges;
};

// One tessellation: the size of its repeating cell and the base tiles, whose position in the
// vector is their tile number.
struct ExpectedTess {
    TessTypes type;
    Vec2 cell;
    std::vector<ExpectedTile> tiles;
};

const std::vector<ExpectedTess>& Tables() {
    // A function-local static is built on first use, so the table is ready when the suite below is
    // registered during static initialization.
    static const std::vector<ExpectedTess> tables = {
        {TessTypes::Tri1,
         {3.4641016f, 2.0f},
         {{{0.57735026f, 0.5f}, 3, 0.0f, {{0, 0, 1}, {0, -1, 1}, {-1, 0, 3}}},
          {{1.1547005f, 1.5f}, 3, 1.0471976f, {{0, 0, 0}, {0, 1, 0}, {0, 0, 2}}},
          {{2.309401f, 1.5f}, 3, 0.0f, {{0, 0, 1}, {0, 1, 3}, {0, 0, 3}}},
          {{2.8867512f, 0.5f}, 3, 1.0471976f, {{0, 0, 2}, {1, 0, 0}, {0, -1, 2}}}}},
        {TessTypes::Tri2,
         {2.0f, 3.4641016f},
         {{{0.5f, 0.57735026f}, 3, 1.5707964f, {{0, 0, 1}, {-1, 0, 1}, {0, -1, 3}}},
          {{1.5f, 1.1547005f}, 3, 0.5235988f, {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}},
          {{1.5f, 2.309401f}, 3, 1.5707964f, {{0, 0, 1}, {1, 0, 3}, {0, 0, 3}}},
          {{0.5f, 2.8867512f}, 3, 0.5235988f, {{0, 0, 2}, {0, 1, 0}, {-1, 0, 2}}}}},
        {TessTypes::Hexa1,
         {1.7320508f, 3.0f},
         {{{0.4330127f, 0.75f},
           6,
           0.0f,
           {{0, 0, 1}, {1, 0, 0}, {0, -1, 1}, {-1, -1, 1}, {-1, 0, 0}, {-1, 0, 1}}},
          {{1.299038f, 2.25f},
           6,
           0.0f,
           {{0, 0, 0}, {-1, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}}}}},
        {TessTypes::Hexa2,
         {3.0f, 1.7320508f},
         {{{0.75f, 0.4330127f},
           6,
           0.5235988f,
           {{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}, {-1, -1, 1}, {0, -1, 0}, {0, -1, 1}}},
          {{2.25f, 1.299038f},
           6,
           0.5235988f,
           {{0, 0, 0}, {0, -1, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}}}}},
    };
    return tables;
}

class BuiltInTess : public ::testing::TestWithParam<ExpectedTess> {};

// The float fields are compared without a tolerance, so changing how a constant is computed can
// fail here even when the difference is in the last digit.
TEST_P(BuiltInTess, StoresTheTabledFloatsExactly) {
    const ExpectedTess& expected = GetParam();
    const Tess* tess = Get(expected.type);
    EXPECT_EQ(tess->tessType(), expected.type);
    EXPECT_EQ(tess->CellSize(), expected.cell);
    EXPECT_EQ(tess->SymetryCount(), 6.0f);
    // Fatal on a mismatch, since the loop uses k to index both the tessellation and the table.
    ASSERT_EQ(tess->TileCount(), static_cast<int>(expected.tiles.size()));
    for (int k = 0; k < tess->TileCount(); ++k) {
        SCOPED_TRACE(k);
        const Tess::TessTile& tile = tess->BaseTile(k);
        const ExpectedTile& want = expected.tiles[static_cast<std::size_t>(k)];
        // Compares addresses: both accessors must reach the same tile object, not equal copies.
        EXPECT_EQ(&tess->tiles().Item(k), &tile);
        EXPECT_EQ(tile.tess(), tess);
        EXPECT_EQ(tile.center, want.center);
        EXPECT_EQ(tile.symetryCount(), want.symetry);
        EXPECT_EQ(tile.rotation(), want.rotation);
        EXPECT_EQ(tile.type(), 0);
        EXPECT_EQ(tile.weight(), 1.0f);
        EXPECT_EQ(tile.edges, want.edges);
    }
}

TEST_P(BuiltInTess, EveryEdgeIsListedBackByItsNeighbour) {
    const Tess* tess = Get(GetParam().type);
    for (int a = 0; a < tess->TileCount(); ++a) {
        for (const Tess::TileEdge& e : tess->BaseTile(a).edges) {
            const std::vector<Tess::TileEdge>& back = tess->BaseTile(e.TileNo()).edges;
            // The way back has both offsets negated and leads to tile a. In Tri1, tile 0 lists
            // {-1, 0, 3}, so tile 3 must list {1, 0, 0}.
            const Tess::TileEdge reverse(-e.DeltaX(), -e.DeltaY(), a);
            EXPECT_NE(std::find(back.begin(), back.end(), reverse), back.end())
                << "tile " << a << " edge to " << e.TileNo();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, BuiltInTess, ::testing::ValuesIn(Tables()),
                         [](const auto& info) { return tesstest::TypeName(info.param.type); });

TEST(TessCache, BuildsEachTypeOnceAndMirrorsTheTwins) {
    const Tess* tri1 = Get(TessTypes::Tri1);
    // Pointer equality shows that a second request returns the same object, which lets other code
    // compare tessellations by address.
    EXPECT_EQ(Get(TessTypes::Tri1), tri1);
    const Tess* tri2 = Get(TessTypes::Tri2);
    EXPECT_NE(tri2, tri1);
    EXPECT_EQ(tri2->tessType(), TessTypes::Tri2);
    // Mirroring across y = x swaps every centre of the twin.
    for (int k = 0; k < tri1->TileCount(); ++k) {
        const Vec2 c = tri1->BaseTile(k).center;
        EXPECT_EQ(tri2->BaseTile(k).center, Vec2(c.y, c.x));
    }
}

TEST(TessCache, RefusesTypesWithoutATessellation) {
    // Unknown is a real enumerator without a tessellation and gives invalid_argument, while values
    // outside the enumeration give out_of_range.
    EXPECT_THROW(Tess::GetTessType(TessTypes::Unknown), std::invalid_argument);
    EXPECT_THROW(Tess::GetTessType(static_cast<TessTypes>(5)), std::out_of_range);
    EXPECT_THROW(Tess::GetTessType(static_cast<TessTypes>(-1)), std::out_of_range);
    // A failed request leaves the cache usable.
    EXPECT_EQ(Get(TessTypes::Hexa1)->tessType(), TessTypes::Hexa1);
}

TEST(TessCache, BaseTileOutsideTheCellThrows) {
    const Tess* tess = Get(TessTypes::Hexa2);
    EXPECT_THROW(tess->BaseTile(2), std::out_of_range);
    EXPECT_THROW(tess->BaseTile(-1), std::out_of_range);
    EXPECT_THROW(tess->tiles().Item(2), std::out_of_range);
    EXPECT_THROW(tess->tiles().Item(-1), std::out_of_range);
}

// A tile holds a pointer to its tessellation, and AddTile must refuse one that points elsewhere,
// even when the two tessellations look alike. Refused tiles leave the count at 0.
TEST(Tess, AddTileRefusesForeignAndMissingTiles) {
    Tess a(Vec2(1, 1), 6);
    Tess b(Vec2(1, 1), 6);
    EXPECT_EQ(a.tessType(), TessTypes::Unknown);
    EXPECT_THROW(a.AddTile(nullptr), std::invalid_argument);
    EXPECT_THROW(a.AddTile(std::make_shared<Tess::TessTile>(&b, Vec2(), 6, 0, 1.0f, 0.0f)),
                 std::invalid_argument);
    EXPECT_EQ(a.TileCount(), 0);
}

// Expected numbers of different base tile centres when projected on the y and x axes. Tri1 has y
// values 0.5 and 1.5, each shared by two tiles, so 2 levels, but four different x values.
struct LevelCase {
    TessTypes type;
    int alongY;
    int alongX;
};

class PatternLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PatternLevels, CountsDistinctProjectionsOfTheBaseTiles) {
    const Tess* tess = Get(GetParam().type);
    EXPECT_EQ(tess->PatternLevelCount(Vec2(0, 1)), GetParam().alongY);
    EXPECT_EQ(tess->PatternLevelCount(Vec2(1, 0)), GetParam().alongX);
}

INSTANTIATE_TEST_SUITE_P(AllFour, PatternLevels,
                         ::testing::Values(LevelCase{TessTypes::Tri1, 2, 4},
                                           LevelCase{TessTypes::Tri2, 4, 2},
                                           LevelCase{TessTypes::Hexa1, 2, 2},
                                           LevelCase{TessTypes::Hexa2, 2, 2}),
                         [](const auto& info) { return tesstest::TypeName(info.param.type); });

struct RotationCase {
    int symetry;
    float rotation;
    float expected;
};

TEST(Tile, ConsolidateRotationBringsRotationsIntoOnePeriod) {
    const RotationCase cases[] = {
        {3, -1.0471976f, 1.0471976f},  // negative remainders wrap up by one period
        {3, 2.0937f, 0.0f},            // within 0.001 below the period 2.0943952
        {3, 2.0943952f, 0.0f},
        {3, 1.0471976f, 1.0471976f},
        {6, 7.0f, 0.7168145f},
        {6, 0.0005f, 0.0f},
        {6, -0.0005f, 0.0f},
        {6, 0.001f, 0.001f},  // the tolerance itself is kept: the test is strict
    };
    for (const RotationCase& c : cases) {
        Tess::Tile tile(Get(TessTypes::Tri1), Vec2(), c.symetry, 0, 1.0f, c.rotation);
        tile.ConsolidateRotation();
        // Rotations just below a period must become exactly 0, otherwise two tiles that look the
        // same would hold values almost a period apart.
        EXPECT_EQ(tile.rotation(), c.expected) << c.symetry << " " << c.rotation;
    }
}

TEST(Tile, RotateTurnsAboutTheOriginAndWrapsTheRotation) {
    Tess::Tile tile(Get(TessTypes::Tri1), Vec2(1, 0), 3, 0, 1.0f, 0.0f);
    tile.Rotate(1.0471976f);
    // The turn is counterclockwise for a positive angle: (1, 0) goes to (cos 60°, sin 60°). The
    // centre comes from trigonometry and gets a tolerance.
    EXPECT_NEAR(tile.center.x, 0.5f, 1e-6f);
    EXPECT_NEAR(tile.center.y, 0.8660254f, 1e-6f);
    EXPECT_EQ(tile.rotation(), 1.0471976f);
    tile.Rotate(1.0471976f);
    EXPECT_EQ(tile.rotation(), 0.0f);  // 2π/3 is a whole period of a triangle
}

TEST(Tile, RotateAroundKeepsTheCentreOfRotationFixed) {
    Tess::Tile tile(Get(TessTypes::Hexa1), Vec2(3, 2), 6, 0, 1.0f, 0.0f);
    tile.RotateAround(Vec2(2, 2), 3.1415927f);
    EXPECT_NEAR(tile.center.x, 1.0f, 1e-6f);
    EXPECT_NEAR(tile.center.y, 2.0f, 1e-6f);
}

// Mirroring across y = x turns a rotation r into π/2 - r, wrapped into one period. The hexagon
// gives 1.5708 - 1.0472 = 0.5236, and the triangle gives the same value without wrapping.
TEST(Tile, SwapXYMirrorsCentreAndRotation) {
    Tess::Tile hexagon(nullptr, Vec2(1, 2), 6, 0, 1.0f, 0.0f);
    hexagon.SwapXY();
    EXPECT_EQ(hexagon.center, Vec2(2, 1));
    EXPECT_EQ(hexagon.rotation(), 0.5235988f);
    Tess::Tile triangle(nullptr, Vec2(), 3, 0, 1.0f, 1.0471976f);
    triangle.SwapXY();
    EXPECT_EQ(triangle.rotation(), 0.5235988f);
}

// Centres and rotations match when they differ by less than 0.001; a difference of 0.001 already
// fails. Kind and symmetry count have to agree as well.
TEST(Tile, EqualsTileIsStrictAtTheTolerance) {
    const Tess::Tile base(nullptr, Vec2(0, 0), 3, 0, 1.0f, 0.0f);
    EXPECT_TRUE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0.0009f, 0), 3, 0, 1.0f, 0.0f)));
    EXPECT_FALSE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0.001f, 0), 3, 0, 1.0f, 0.0f)));
    EXPECT_FALSE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0, 0), 3, 0, 1.0f, 0.001f)));
    EXPECT_TRUE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0, 0), 3, 0, 1.0f, 0.0009f)));
    EXPECT_FALSE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0, 0), 3, 1, 1.0f, 0.0f)));
    EXPECT_FALSE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0, 0), 6, 0, 1.0f, 0.0f)));
    EXPECT_FALSE(base.EqualsTile(Tess::Tile(nullptr, Vec2(0, 0), 3, 0, 1.001f, 0.0f)));
}

TEST(Tile, CopyingABaseTileDropsTheEdges) {
    const Tess::TessTile& base = Get(TessTypes::Tri1)->BaseTile(1);
    const Tess::TileGroup copy(Get(TessTypes::Tri1)->tiles());
    EXPECT_TRUE(copy.Item(1).EqualsTile(base));
    EXPECT_NE(&copy.Item(1), &base);
    // The copy holds plain tiles, so the cast to the derived type yields null and no neighbour
    // list is carried along.
    EXPECT_EQ(dynamic_cast<const Tess::TessTile*>(&copy.Item(1)), nullptr);
}

TEST(Tile, FromLatticeCoordinateTakesTheBaseTilesProperties) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::Tile tile(Tess::IntCoord(tess, 2, 3, 1));
    EXPECT_EQ(tile.tess(), tess);
    EXPECT_EQ(tile.rotation(), 1.0471976f);
    EXPECT_EQ(tile.symetryCount(), 3);
    EXPECT_EQ(tile.center, Tess::IntCoord(tess, 2, 3, 1).RealCoord());
    // Tri1 has tiles 0 to 3, so 4 and -1 are out of range. A missing tessellation is reported with
    // a different exception.
    EXPECT_THROW(Tess::Tile(Tess::IntCoord(tess, 0, 0, 4)), std::out_of_range);
    EXPECT_THROW(Tess::Tile(Tess::IntCoord(tess, 0, 0, -1)), std::out_of_range);
    EXPECT_THROW(Tess::Tile(Tess::IntCoord(nullptr, 0, 0, 0)), std::invalid_argument);
}

}  // namespace
}  // namespace tessfall
