/*
 * Checks the lists of tile shapes and the cutting of tile groups into levels. NTiles is tested
 * first for its counts, then for its exact order, and the mirror tests rely on that order because
 * they name shapes by index. The list tests that follow settle which operations share group
 * objects and which copy them. The last tests run LevelsByDirection on small made-up columns, on
 * single cells and on whole wells, where the levels are the rows.
 */
#include "TessTestUtil.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace tessfall {
namespace {

using tesstest::CustomTess;
using tesstest::Get;
using tesstest::Group;
using tesstest::TessTypes;
using tesstest::Triple;
using tesstest::Triples;
using Shapes = std::vector<std::vector<Triple>>;

// How many shapes of n tiles a tiling has when turned copies count once and mirror images count
// separately.
struct CountCase {
    TessTypes type;
    int n;
    int count;
};

class CatalogueCount : public ::testing::TestWithParam<CountCase> {};

// The count is asserted first, then each shape is checked for its size, its start at the origin
// tile, its connectedness and its difference from the shapes listed before it.
TEST_P(CatalogueCount, MatchesTheTable) {
    const Tess* tess = Get(GetParam().type);
    const Tess::IntCoordGroupList shapes = Tess::IntCoordGroupList::NTiles(tess, GetParam().n);
    ASSERT_EQ(shapes.Count(), GetParam().count);
    EXPECT_EQ(shapes.tess(), tess);
    for (int i = 0; i < shapes.Count(); ++i) {
        const Tess::IntCoordGroup& shape = shapes.Item(i);
        ASSERT_EQ(shape.Count(), GetParam().n);
        EXPECT_EQ(shape.Item(0), Tess::IntCoord(tess, 0, 0, 0));
        // Every later tile touches one before it, and no tile repeats.
        for (int j = 1; j < shape.Count(); ++j) {
            // Holds the tiles ahead of tile j, so j = 3 is checked against tiles 0, 1 and 2. As
            // each tile touches this group, the whole shape is connected.
            Tess::IntCoordGroup before(tess);
            for (int b = 0; b < j; ++b) {
                before.Add(std::make_shared<Tess::IntCoord>(shape.Item(b)));
            }
            EXPECT_FALSE(before.Contains(shape.Item(j)));
            EXPECT_TRUE(before.Neighbours().Contains(shape.Item(j)));
        }
        // Listed once per rotation class.
        for (int j = 0; j < i; ++j) {
            // Looking only at earlier shapes compares each pair once: 10 shapes take 45
            // comparisons.
            EXPECT_FALSE(shapes.Item(j).EqualsRotation(shape)) << j << " and " << i;
        }
    }
}

// GoogleTest needs names that are unique within the suite; the type and n together are, since no
// pair occurs twice in the table.
std::string CountName(const ::testing::TestParamInfo<CountCase>& info) {
    return std::string(tesstest::TypeName(info.param.type)) + "_" + std::to_string(info.param.n);
}

// The counts agree with the mirror table below: the 4 triangle shapes of four tiles are one mirror
// pair and two symmetric shapes, and the 10 of Hexa2 are three pairs and four symmetric shapes.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueCount,
    ::testing::Values(CountCase{TessTypes::Tri1, 1, 1}, CountCase{TessTypes::Tri1, 2, 1},
                      CountCase{TessTypes::Tri1, 3, 1}, CountCase{TessTypes::Tri1, 4, 4},
                      CountCase{TessTypes::Tri1, 5, 6}, CountCase{TessTypes::Tri2, 1, 1},
                      CountCase{TessTypes::Tri2, 2, 1}, CountCase{TessTypes::Tri2, 3, 1},
                      CountCase{TessTypes::Tri2, 4, 4}, CountCase{TessTypes::Tri2, 5, 6},
                      CountCase{TessTypes::Hexa1, 1, 1}, CountCase{TessTypes::Hexa1, 2, 1},
                      CountCase{TessTypes::Hexa1, 3, 3}, CountCase{TessTypes::Hexa1, 4, 10},
                      CountCase{TessTypes::Hexa2, 1, 1}, CountCase{TessTypes::Hexa2, 2, 1},
                      CountCase{TessTypes::Hexa2, 3, 3}, CountCase{TessTypes::Hexa2, 4, 10}),
    CountName);

// The full expected list for one tiling and size. A triple is the two cell coordinates followed by
// the number of the base tile in that cell.
struct OrderCase {
    const char* name;
    TessTypes type;
    int n;
    Shapes shapes;
};

class CatalogueOrder : public ::testing::TestWithParam<OrderCase> {};

// Compares nested vectors, so the order of the shapes and the order of the tiles within a shape
// both count; the same set listed differently fails.
TEST_P(CatalogueOrder, ListsTheShapesInGenerationOrder) {
    EXPECT_EQ(Triples(Tess::IntCoordGroupList::NTiles(Get(GetParam().type), GetParam().n)),
              GetParam().shapes);
}

// Each larger shape is a smaller one with a tile appended. In Tri1_5 the first two rows extend
// shape 0 of Tri1_4, the next two shape 1 and the last two shape 2; nothing extends shape 3,
// because a turned copy is listed only once.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueOrder,
    ::testing::Values(OrderCase{"Tri1_1", TessTypes::Tri1, 1, {{{0, 0, 0}}}},
                      OrderCase{"Tri1_2", TessTypes::Tri1, 2, {{{0, 0, 0}, {0, 0, 1}}}},
                      OrderCase{"Tri1_4",
                                TessTypes::Tri1,
                                4,
                                {{{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 0, 2}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, -1, 0}}}},
                      OrderCase{"Tri1_5",
                                TessTypes::Tri1,
                                5,
                                {{{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}, {0, 1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}, {0, 0, 2}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 1, 0}, {0, -1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 1, 0}, {0, -1, 2}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 0, 2}, {0, -1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 0, 2}, {0, -1, 2}}}},
                      OrderCase{"Hexa2_3",
                                TessTypes::Hexa2,
                                3,
                                {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, -1, 1}}}},
                      OrderCase{"Hexa2_4",
                                TessTypes::Hexa2,
                                4,
                                {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 1}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, -1, 1}},
                                 {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {0, -1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {1, 0, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {1, 1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {0, 1, 1}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {-1, 0, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {-1, 1, 0}},
                                 {{0, 0, 0}, {0, 0, 1}, {-1, -1, 1}, {1, 1, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The shape reflected across the x axis and snapped back onto the lattice. SwapXY reflects
// across y = x; the quarter turn back makes it a reflection across y = 0, which maps both game
// tilings onto themselves.
Tess::IntCoordGroup Mirrored(const Tess::IntCoordGroup& shape) {
    // Works on a separate tile group, so the catalogue's shape stays as it is. A point (2, 1) is
    // swapped to (1, 2) and then turned to (2, -1).
    Tess::TileGroup tiles(shape);
    tiles.SwapXY();
    tiles.Rotate(-1.5707964f);
    return Tess::IntCoordGroup(tiles, Tess::CoordMatcherVerticalFall::getInstance());
}

// Mirror pairs given as indices into the generation order; a shape in no pair is expected to be
// its own mirror image up to rotation.
struct MirrorCase {
    TessTypes type;
    int n;
    std::vector<std::pair<int, int>> pairs;
};

class CatalogueMirrors : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(CatalogueMirrors, PairUpAsListedAndTheRestAreSymmetric) {
    const Tess::IntCoordGroupList shapes =
        Tess::IntCoordGroupList::NTiles(Get(GetParam().type), GetParam().n);
    // Starts with each shape as its own partner, then the listed pairs overwrite both directions.
    // Four shapes with the pair {1, 3} end as 0, 3, 2, 1.
    std::vector<int> partner(static_cast<std::size_t>(shapes.Count()));
    for (int i = 0; i < shapes.Count(); ++i) {
        partner[static_cast<std::size_t>(i)] = i;
    }
    for (const auto& [a, b] : GetParam().pairs) {
        partner[static_cast<std::size_t>(a)] = b;
        partner[static_cast<std::size_t>(b)] = a;
    }
    for (int i = 0; i < shapes.Count(); ++i) {
        const Tess::IntCoordGroup mirror = Mirrored(shapes.Item(i));
        // Shows that snapping back onto the lattice kept the tile count, so a mismatch below is
        // about the shape and not about lost tiles.
        ASSERT_EQ(mirror.Count(), GetParam().n) << i;
        // Tests the whole row, not just the partner: the mirror image must match that one shape
        // and no other.
        for (int j = 0; j < shapes.Count(); ++j) {
            EXPECT_EQ(mirror.EqualsRotation(shapes.Item(j)),
                      j == partner[static_cast<std::size_t>(i)])
                << "mirror of " << i << " against " << j;
        }
    }
}

// Of the six five-tile triangle shapes, 2 and 5 are unlisted and so must be symmetric; for Hexa2
// these are 0, 3, 6 and 9.
INSTANTIATE_TEST_SUITE_P(Table, CatalogueMirrors,
                         ::testing::Values(MirrorCase{TessTypes::Tri1, 5, {{0, 1}, {3, 4}}},
                                           MirrorCase{TessTypes::Tri1, 4, {{1, 3}}},
                                           MirrorCase{
                                               TessTypes::Hexa2, 4, {{1, 2}, {4, 7}, {5, 8}}}),
                         [](const auto& info) {
                             return std::string(tesstest::TypeName(info.param.type)) + "_" +
                                    std::to_string(info.param.n);
                         });

// A count of zero or less gives an empty list even without a tiling; a null tiling is an error
// only once tiles are asked for.
TEST(Catalogue, NoTilesGiveNoShapes) {
    EXPECT_EQ(Tess::IntCoordGroupList::NTiles(Get(TessTypes::Tri1), 0).Count(), 0);
    EXPECT_EQ(Tess::IntCoordGroupList::NTiles(Get(TessTypes::Hexa2), -3).Count(), 0);
    EXPECT_EQ(Tess::IntCoordGroupList::NTiles(nullptr, 0).Count(), 0);
    EXPECT_THROW(Tess::IntCoordGroupList::NTiles(nullptr, 2), std::invalid_argument);
}

TEST(Catalogue, TheTriangleRepositoryAppendsTheFourTileShapesAfterTheFive) {
    const Tess* tess = Get(TessTypes::Tri1);
    Tess::IntCoordGroupList repository = Tess::IntCoordGroupList::NTiles(tess, 5);
    const Tess::IntCoordGroupList four = Tess::IntCoordGroupList::NTiles(tess, 4);
    repository.AddAll(four);
    ASSERT_EQ(repository.Count(), 10);
    for (int i = 0; i < four.Count(); ++i) {
        // Comparing addresses proves that AddAll shares the groups: six five-tile shapes come
        // first, so index 6 is the first four-tile one. Moving a group through one list would
        // therefore show in the other.
        EXPECT_EQ(&repository.Item(6 + i), &four.Item(i));  // the same group objects
    }
}

TEST(Catalogue, AddUniqueRotationDropsTurnedCopiesAndKeepsMirrorImages) {
    const Tess* tess = Get(TessTypes::Tri1);
    Tess::IntCoordGroupList list(tess);
    list.AddUniqueRotation(std::make_shared<Tess::IntCoordGroup>(
        Group(tess, {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}, {0, 1, 0}})));

    // The same shape turned by 60° (snapped back onto the lattice) and moved.
    Tess::TileGroup turned(list.Item(0));
    // Centring, a turn by π/3 and a fractional offset change the real positions, and the matcher
    // then has to find lattice coordinates for them again.
    turned.CenterByWeight();
    turned.Rotate(1.0471976f);
    turned.Translate(Vec2(7.3f, 4.1f));
    auto copy = std::make_shared<Tess::IntCoordGroup>(
        turned, Tess::CoordMatcherVerticalFall::getInstance());
    // Asserted before the list sees the copy, as a shape that lost a tile would be added as new
    // and look like a fault in the rotation check.
    ASSERT_EQ(copy->Count(), 5);
    list.AddUniqueRotation(copy);
    EXPECT_EQ(list.Count(), 1);

    // This is shape 1 of the five-tile order and the mirror image of shape 0 added above; no
    // rotation joins them, so the list grows to 2.
    list.AddUniqueRotation(std::make_shared<Tess::IntCoordGroup>(
        Group(tess, {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}, {0, 0, 2}})));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.AddUniqueRotation(nullptr), std::invalid_argument);
    EXPECT_THROW(list.Add(nullptr), std::invalid_argument);
    // Index 2 is one past the end, which also shows that the two refused nulls added no entry.
    EXPECT_THROW(list.Item(2), std::out_of_range);
}

// Unlike AddAll, the copy constructor duplicates the groups: moving a shape in the copy by (5, 5)
// leaves the source at the origin. The expected coordinates carry no tiling, so the comparison
// rests on their three numbers.
TEST(Catalogue, CopiesAreDeep) {
    const Tess::IntCoordGroupList shapes =
        Tess::IntCoordGroupList::NTiles(Get(TessTypes::Hexa2), 3);
    Tess::IntCoordGroupList copy(shapes);
    copy.Item(0).Move(5, 5);
    EXPECT_EQ(shapes.Item(0).Item(0), Tess::IntCoord(nullptr, 0, 0, 0));
    EXPECT_EQ(copy.Item(0).Item(0), Tess::IntCoord(nullptr, 5, 5, 0));
}

// A column of tiles at the given heights, one tile per base tile of cell (0, 0).
std::unique_ptr<Tess> Heights(const std::vector<float>& ys) {
    std::vector<tesstest::TileSpec> specs;
    for (float y : ys) {
        specs.push_back({Vec2(0.0f, y)});
    }
    return CustomTess(Vec2(1000, 1000), specs);
}

// Adds the base tiles of one cell in number order, so the third number of a triple is also the
// index into the heights given to Heights.
Tess::IntCoordGroup BaseTiles(const Tess* tess) {
    Tess::IntCoordGroup group(tess);
    for (int k = 0; k < tess->TileCount(); ++k) {
        group.Add(std::make_shared<Tess::IntCoord>(tess, 0, 0, k));
    }
    return group;
}

TEST(LevelsByDirection, JoinsValuesWithinTheToleranceOfALevelsKey) {
    const struct {
        std::vector<float> heights;
        Shapes levels;  // by tile number
    } cases[] = {
        {{1.0f, 1.0005f}, {{{0, 0, 0}, {0, 0, 1}}}},
        {{1.0f, 1.0015f}, {{{0, 0, 0}}, {{0, 0, 1}}}},
        {{1.0f, 2.0f, 1.0009f, 0.9985f}, {{{0, 0, 3}}, {{0, 0, 0}, {0, 0, 2}}, {{0, 0, 1}}}},
        {{2.0f, 1.0f, 3.0f, 1.5f}, {{{0, 0, 1}}, {{0, 0, 3}}, {{0, 0, 0}}, {{0, 0, 2}}}},
        // The key is the first value, not a running mean: 1.0018 is 0.0009 past 1.0009 but
        // opens a level of its own.
        {{1.0f, 1.0009f, 1.0018f}, {{{0, 0, 0}, {0, 0, 1}}, {{0, 0, 2}}}},
    };
    for (const auto& c : cases) {
        // Kept in a local because the coordinates refer to the tiling by pointer and must not
        // outlive it.
        const auto tess = Heights(c.heights);
        EXPECT_EQ(
            Triples(Tess::IntCoordGroupList::LevelsByDirection(BaseTiles(tess.get()), Vec2(0, 1))),
            c.levels);
    }
}

// Uses the x direction to show that levels follow the given vector and not just height; the four
// base tiles all differ in x.
TEST(LevelsByDirection, TriangleBaseTilesAlongXAreFourLevelsInXOrder) {
    const Tess* tess = Get(TessTypes::Tri1);
    EXPECT_EQ(Triples(Tess::IntCoordGroupList::LevelsByDirection(BaseTiles(tess), Vec2(1, 0))),
              (Shapes{{{0, 0, 0}}, {{0, 0, 1}}, {{0, 0, 2}}, {{0, 0, 3}}}));
}

TEST(LevelsByDirection, LevelsHoldTheGroupsOwnCoordinates) {
    Tess::IntCoordGroup group = BaseTiles(Get(TessTypes::Hexa2));
    Tess::IntCoordGroupList levels = Tess::IntCoordGroupList::LevelsByDirection(group, Vec2(0, 1));
    ASSERT_EQ(levels.Count(), 2);
    // Moving the group after the cut must show in the levels, which proves that they hold the same
    // coordinate objects. A caller that moves the group moves its levels too.
    group.Move(1, 1);
    EXPECT_EQ(levels.Item(0).Item(0), Tess::IntCoord(nullptr, 1, 1, 0));
    EXPECT_EQ(levels.Item(1).Item(0), Tess::IntCoord(nullptr, 1, 1, 1));
}

// With no tile to take it from, the tiling must come from the group itself.
TEST(LevelsByDirection, EmptyGroupHasNoLevels) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::IntCoordGroupList levels =
        Tess::IntCoordGroupList::LevelsByDirection(Tess::IntCoordGroup(tess), Vec2(0, 1));
    EXPECT_EQ(levels.Count(), 0);
    EXPECT_EQ(levels.tess(), tess);
}

// A well's rectangle and its expected rows. Row sizes alternate, starting with firstRowTiles at
// the bottom, and lowestHeight is compared exactly.
struct WellRows {
    TessTypes type;
    Vec2 min;
    Vec2 max;
    int rows;
    int firstRowTiles;
    int secondRowTiles;
    float lowestHeight;
};

class WellLevels : public ::testing::TestWithParam<WellRows> {};

TEST_P(WellLevels, CutTheFieldIntoRowsLowestFirst) {
    const WellRows& w = GetParam();
    const Tess* tess = Get(w.type);
    const Tess::PlaygroundMapping well(tess, w.min.x, w.min.y, w.max.x, w.max.y);
    const Tess::IntCoordGroupList rows =
        Tess::IntCoordGroupList::LevelsByDirection(well.AllCoords(), Vec2(0, 1));
    ASSERT_EQ(rows.Count(), w.rows);
    EXPECT_EQ(rows.Item(0).Item(0).RealCoord().y, w.lowestHeight);
    // Lies below the bottom row's height, so the first comparison passes and the rest require
    // strictly rising rows.
    float previous = -1.0f;
    for (int r = 0; r < rows.Count(); ++r) {
        const Tess::IntCoordGroup& row = rows.Item(r);
        EXPECT_EQ(row.Count(), r % 2 == 0 ? w.firstRowTiles : w.secondRowTiles) << r;
        const float height = row.Item(0).RealCoord().y;
        EXPECT_GT(height, previous);
        previous = height;
        for (int i = 0; i < row.Count(); ++i) {
            // Tiles in one level may differ by the joining tolerance, so their heights are
            // compared with the row's first tile to within 0.001 instead of exactly.
            EXPECT_NEAR(row.Item(i).RealCoord().y, height, 0.001f);
        }
    }
}

// The triangle well holds 35 × 10 = 350 tiles. The hexagon well alternates 5 and 6 over 50 rows,
// giving 25 × 5 + 25 × 6 = 275.
INSTANTIATE_TEST_SUITE_P(
    TheTwoGameWells, WellLevels,
    ::testing::Values(WellRows{TessTypes::Tri1, {0, 0}, {17, 35}, 35, 10, 10, 0.5f},
                      WellRows{TessTypes::Hexa2, {2, 0}, {18, 43}, 50, 5, 6, 0.4330127f}),
    [](const auto& info) { return tesstest::TypeName(info.param.type); });

}  // namespace
}  // namespace tessfall
