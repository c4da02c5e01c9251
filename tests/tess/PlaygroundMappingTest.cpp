/*
 * Checks how a rectangle in real coordinates becomes a block of lattice cells whose tiles carry
 * consecutive integer indices, and how tiles inside the block but outside the rectangle are marked
 * absent. The parameterized suite compares two complete wells with tabled results, walking the
 * indices and converting each one to a coordinate and back. The remaining tests cover coordinates
 * outside the block, blocks away from the origin, empty blocks and refused arguments.
 * Tessellations come from the shared cache as raw pointers, so no test here owns or frees one.
 */
#include "TessTestUtil.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>

namespace tessfall {
namespace {

using tesstest::Get;
using tesstest::Group;
using tesstest::TessTypes;
using tesstest::Triple;
using tesstest::Triples;

// An index and the coordinate it must map to, checked in both directions. For a block that starts
// at cell (0, 0) the index is tile + TileCount * (x + sizeX * y), so (2, 3, 2) in the Tri1 well is
// 2 + 4 * (2 + 5 * 3) = 70.
struct IndexCase {
    int index;
    Triple coord;
};

// One well: the rectangle given to the constructor and the block it must produce. The sizes count
// cells, and indexCount is sizeX * sizeY * tiles per cell with absent tiles included, so Tri1
// gives 5 * 18 * 4 = 360.
struct WellCase {
    TessTypes type;
    Vec2 min;
    Vec2 max;
    int sizeX;
    int sizeY;
    int indexCount;
    std::set<Triple> absent;
    // The extreme centres of the present tiles, taken per axis, so the pair need not be one tile's
    // centre. In the Hexa2 well the least x, 2.25, belongs to tile 1 and the least y, 0.4330127,
    // to tile 0.
    Vec2 realMin;
    Vec2 realMax;
    std::vector<IndexCase> indices;
};

// Row 17 starts at y = 17 * 2 = 34. Tiles 1 and 2 have their centres at 35.5, beyond the limit of
// 35, while tiles 0 and 3 at 34.5 stay in.
std::set<Triple> TriangleRow17() {
    std::set<Triple> absent;
    for (int x = 0; x < 5; ++x) {
        absent.insert({x, 17, 1});
        absent.insert({x, 17, 2});
    }
    return absent;
}

// In column 0, tile 0 has its centre at x = 0.75, left of the limit 2, but tile 1 at 2.25 is
// inside. The column therefore belongs to the block with half its tiles absent.
std::set<Triple> HexagonColumn0() {
    std::set<Triple> absent;
    for (int y = 0; y < 25; ++y) {
        absent.insert({0, y, 0});
    }
    return absent;
}

class GameWell : public ::testing::TestWithParam<WellCase> {};

TEST_P(GameWell, HasTheTabledBlockPresenceAndBounds) {
    const WellCase& w = GetParam();
    const Tess* tess = Get(w.type);
    const Tess::PlaygroundMapping well(tess, w.min.x, w.min.y, w.max.x, w.max.y);
    EXPECT_EQ(well.tess(), tess);
    EXPECT_EQ(well.minCoordX, 0);
    EXPECT_EQ(well.minCoordY, 0);
    EXPECT_EQ(well.maxCoordX, w.sizeX - 1);
    EXPECT_EQ(well.maxCoordY, w.sizeY - 1);
    EXPECT_EQ(well.coefX, tess->TileCount());
    EXPECT_EQ(well.coefY, w.sizeX);
    EXPECT_EQ(well.coef0, 0);
    // Fatal on a mismatch, because the walk below runs up to this count.
    ASSERT_EQ(well.IndexCount(), w.indexCount);

    std::set<Triple> absent;
    int present = 0;
    for (int i = 0; i < well.IndexCount(); ++i) {
        const Tess::IntCoord c = well.IntToCoord(i);
        // Absent tiles keep their index too, so the round trip must hold for them as well as for
        // present ones.
        EXPECT_EQ(well.CoordToInt(c), i);
        EXPECT_EQ(well.Contains(c), well.Contains(i));
        if (well.Contains(i)) {
            ++present;
        } else {
            absent.insert({c.x, c.y, c.tile});
        }
    }
    EXPECT_EQ(absent, w.absent);
    EXPECT_EQ(present, w.indexCount - static_cast<int>(w.absent.size()));
    EXPECT_EQ(well.AllCoords().Count(), present);

    EXPECT_EQ(Vec2(well.minRealX, well.minRealY), w.realMin);
    EXPECT_EQ(Vec2(well.maxRealX, well.maxRealY), w.realMax);

    for (const IndexCase& c : w.indices) {
        const auto [x, y, tile] = c.coord;
        EXPECT_EQ(well.IntToCoord(c.index), Tess::IntCoord(tess, x, y, tile)) << c.index;
        EXPECT_EQ(well.CoordToInt(Tess::IntCoord(tess, x, y, tile)), c.index);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameWell,
    ::testing::Values(WellCase{TessTypes::Tri1,
                               {0, 0},
                               {17, 35},
                               5,
                               18,
                               360,
                               TriangleRow17(),
                               {0.57735026f, 0.5f},
                               {16.743156f, 34.5f},
                               {{5, {1, 0, 1}}, {359, {4, 17, 3}}, {70, {2, 3, 2}}}},
                      WellCase{TessTypes::Hexa2,
                               {2, 0},
                               {18, 43},
                               6,
                               25,
                               300,
                               HexagonColumn0(),
                               {2.25f, 0.4330127f},
                               {17.25f, 42.868256f},
                               {{13, {0, 1, 1}}, {299, {5, 24, 1}}}}),
    [](const auto& info) { return tesstest::TypeName(info.param.type); });

TEST(PlaygroundMapping, ContainsIsFalseOutsideTheBlock) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::PlaygroundMapping well(tess, 0.0f, 0.0f, 17.0f, 35.0f);
    EXPECT_FALSE(well.Contains(-1));
    EXPECT_FALSE(well.Contains(well.IndexCount()));
    // Column 5 is beyond the block even though its index is inside the array.
    const Tess::IntCoord beyond(tess, 5, 0, 0);
    // 4 * (5 + 5 * 0) = 20 is also the index of (0, 1, 0), so Contains cannot judge a coordinate
    // by its index alone.
    EXPECT_EQ(well.CoordToInt(beyond), 20);
    EXPECT_TRUE(well.Contains(20));
    EXPECT_FALSE(well.Contains(beyond));
    // The index formula gives -4 + 3 = -1 here, and 4 * 5 * 18 = 360, one past the last index, for
    // the next coordinate.
    EXPECT_FALSE(well.Contains(Tess::IntCoord(tess, -1, 0, 3)));
    EXPECT_FALSE(well.Contains(Tess::IntCoord(tess, 0, 18, 0)));
    EXPECT_FALSE(well.Contains(Tess::IntCoord(tess, 0, -1, 0)));
    // A tile number outside the cell would alias a neighbouring cell's tile.
    EXPECT_TRUE(well.Contains(Tess::IntCoord(tess, 1, 0, 0)));
    // By the formula (0, 0, 4) has index 4, the same as (1, 0, 0), and (1, 0, -1) has index 3, the
    // same as (0, 0, 3).
    EXPECT_FALSE(well.Contains(Tess::IntCoord(tess, 0, 0, 4)));
    EXPECT_FALSE(well.Contains(Tess::IntCoord(tess, 1, 0, -1)));
}

TEST(PlaygroundMapping, AllCoordsListsIndexOrder) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::PlaygroundMapping well(tess, 0.0f, 0.0f, 17.0f, 35.0f);
    const std::vector<Triple> all = Triples(well.AllCoords());
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(std::vector<Triple>(all.begin(), all.begin() + 5),
              (std::vector<Triple>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {1, 0, 0}}));
    EXPECT_EQ(well.AllCoords().tess(), tess);
}

TEST(PlaygroundMapping, CoordToIntOfAGroupKeepsItsOrder) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::PlaygroundMapping well(tess, 0.0f, 0.0f, 17.0f, 35.0f);
    EXPECT_EQ(well.CoordToInt(Group(tess, {{4, 17, 3}, {0, 0, 0}, {2, 3, 2}})),
              (std::vector<int>{359, 0, 70}));
    // Wild coordinates get some index without signed overflow (the sanitizer build would stop
    // here); Contains rejects them.
    const Tess::IntCoord wild(tess, std::numeric_limits<int>::max(),
                              std::numeric_limits<int>::min(), 3);
    // The value is discarded because no particular index is promised for such input.
    static_cast<void>(well.CoordToInt(wild));
    EXPECT_FALSE(well.Contains(wild));
}

TEST(PlaygroundMapping, SizeConstructorMarksEveryTilePresent) {
    // Sizes are in cells: 2 * 1 cells of 4 tiles give 8 indices. The largest x is tile 3 of column
    // 1, 3.4641016 + 2.8867512.
    const Tess::PlaygroundMapping block(Get(TessTypes::Tri1), 2, 1);
    EXPECT_EQ(block.IndexCount(), 8);
    EXPECT_EQ(block.AllCoords().Count(), 8);
    EXPECT_EQ(Vec2(block.minRealX, block.minRealY), Vec2(0.57735026f, 0.5f));
    EXPECT_EQ(Vec2(block.maxRealX, block.maxRealY), Vec2(6.350853f, 1.5f));
}

TEST(PlaygroundMapping, BoundsAwayFromTheOriginMapEveryTileInside) {
    // The last rectangle is smaller than a cell and holds one tile, (-1, 1, 0), with its centre
    // near (-2.25, 2.165).
    const struct {
        Vec2 min;
        Vec2 max;
    } cases[] = {{{10, 10}, {17, 35}}, {{-10, -7}, {5, 5}}, {{-3.5f, 1}, {-1, 2.5f}}};
    const Tess* tess = Get(TessTypes::Hexa2);
    for (const auto& c : cases) {
        const Tess::PlaygroundMapping well(tess, c.min.x, c.min.y, c.max.x, c.max.y);
        // Brute force over a generous range: exactly the tiles whose centres lie in the bounds.
        std::set<Triple> inside;
        for (int x = -20; x <= 20; ++x) {
            for (int y = -30; y <= 40; ++y) {
                for (int k = 0; k < tess->TileCount(); ++k) {
                    const Vec2 p = Tess::IntCoord(tess, x, y, k).RealCoord();
                    if (p.x >= c.min.x && p.x <= c.max.x && p.y >= c.min.y && p.y <= c.max.y) {
                        inside.insert({x, y, k});
                    }
                }
            }
        }
        const std::vector<Triple> all = Triples(well.AllCoords());
        EXPECT_EQ(std::set<Triple>(all.begin(), all.end()), inside);
        // The set above hides duplicates, so the sizes are compared as well.
        EXPECT_EQ(all.size(), inside.size());
        for (const Triple& t : inside) {
            const auto [x, y, k] = t;
            EXPECT_TRUE(well.Contains(Tess::IntCoord(tess, x, y, k)));
        }
    }
}

TEST(PlaygroundMapping, AnInvertedRectangleIsAnEmptyBlock) {
    const Tess::PlaygroundMapping empty(Get(TessTypes::Tri1), 0.0f, 0.0f, -10.0f, -10.0f);
    EXPECT_EQ(empty.IndexCount(), 0);
    EXPECT_EQ(empty.AllCoords().Count(), 0);
    EXPECT_FALSE(empty.Contains(0));
    // A null tessellation is accepted in this query: an empty block has to answer false without
    // needing one.
    EXPECT_FALSE(empty.Contains(Tess::IntCoord(nullptr, 0, 0, 0)));
    EXPECT_EQ(Vec2(empty.minRealX, empty.maxRealY), Vec2(0, 0));
    EXPECT_THROW(empty.IntToCoord(0), std::out_of_range);
}

TEST(PlaygroundMapping, BadArgumentsAreErrors) {
    const Tess* tess = Get(TessTypes::Tri1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_THROW(Tess::PlaygroundMapping(tess, -1, 3), std::invalid_argument);
    // The product 100000 * 100000 * 4 does not fit in an int, so the size must be refused before
    // it is used.
    EXPECT_THROW(Tess::PlaygroundMapping(tess, 100000, 100000), std::invalid_argument);
    EXPECT_THROW(Tess::PlaygroundMapping(tess, nan, 0.0f, 17.0f, 35.0f), std::invalid_argument);
    EXPECT_THROW(Tess::PlaygroundMapping(tess, 0.0f, 0.0f, inf, 35.0f), std::invalid_argument);
    EXPECT_THROW(Tess::PlaygroundMapping(tess, 0.0f, 0.0f, 1e9f, 1e9f), std::invalid_argument);
    EXPECT_THROW(Tess::PlaygroundMapping(nullptr, 2, 2), std::invalid_argument);
    EXPECT_THROW(Tess::PlaygroundMapping(nullptr, 0.0f, 0.0f, 1.0f, 1.0f), std::invalid_argument);
}

}  // namespace
}  // namespace tessfall
