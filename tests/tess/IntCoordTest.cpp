/*
 * Checks the integer coordinates of tiles in a tessellation, and groups of them, against real
 * positions and hand-written neighbour lists. A coordinate goes out to a real centre and must come
 * back through the nearest-tile search, which is also compared with a plain search over the base
 * tiles. The rounding and remainder helpers must agree with the standard library. Group tests then
 * cover sharing against copying, shape equality, levels along a direction, and the exceptions for
 * bad input. Equality of coordinates looks only at cell and tile number, so where the tessellation
 * matters it is compared on its own through tess().
 */
#include "TessTestUtil.h"
#include "tess/Lattice.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessfall {
namespace {

using tesstest::CustomTess;
using tesstest::Get;
using tesstest::Group;
using tesstest::TessTypes;
using tesstest::Triple;
using tesstest::Triples;

// Only the tessellation and the centre vary; the other arguments stay fixed, for the hexagon
// tilings too. The coordinate that IntCoord finds for such a tile must therefore follow from the
// centre alone.
Tess::Tile TileAt(const Tess* tess, Vec2 center) {
    return Tess::Tile(tess, center, 3, 0, 1.0f, 0.0f);
}

TEST(IntCoord, RealCoordAndNearestTileRoundTrip) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::IntCoord c(tess, 2, 3, 2);
    EXPECT_NEAR(c.RealCoord().x, 9.237604f, 1e-5f);
    // Exact on purpose, unlike the check above: the position has to be the base tile's centre plus
    // whole cell widths, computed in float, here 2.309401 + 2 * 3.4641016. An equivalent formula
    // that rounds differently would fail.
    EXPECT_EQ(c.RealCoord().x, 2.309401f + 2.0f * 3.4641016f);
    EXPECT_EQ(c.RealCoord().y, 7.5f);
    const Tess::IntCoord back(TileAt(tess, c.RealCoord()));
    EXPECT_EQ(back, c);
    // The comparison above ignores the tessellation, so this is what shows that the coordinate
    // kept the tile's one.
    EXPECT_EQ(back.tess(), tess);
}

// Fixture without state of its own; the parameter picks the tiling, and each TEST_P body runs once
// per tiling in the instantiation below.
class EveryBuiltIn : public ::testing::TestWithParam<TessTypes> {};

TEST_P(EveryBuiltIn, CoordinatesSurviveTheTripThroughRealPositions) {
    const Tess* tess = Get(GetParam());
    // Negative cells are included because truncating toward zero instead of rounding would go
    // wrong there first.
    for (int x = -6; x <= 6; ++x) {
        for (int y = -6; y <= 25; ++y) {
            for (int k = 0; k < tess->TileCount(); ++k) {
                const Tess::IntCoord c(tess, x, y, k);
                // The braces matter: with round brackets this line would declare a function named
                // back that takes a Tile called c.
                const Tess::IntCoord back{Tess::Tile(c)};
                ASSERT_EQ(back, c) << x << " " << y << " " << k;
                EXPECT_TRUE(back.CheckProperties(Tess::Tile(c)));
            }
        }
    }
}

TEST_P(EveryBuiltIn, NeighboursAreListedInEdgeOrder) {
    const Tess* tess = Get(GetParam());
    for (int k = 0; k < tess->TileCount(); ++k) {
        const Tess::IntCoordGroup around = Tess::IntCoord(tess, 4, -2, k).Neighbours();
        const auto& edges = tess->BaseTile(k).edges;
        // An assertion rather than an expectation: the loop below indexes the edges by the
        // neighbour count, so a longer neighbour list must end the test before it reads past them.
        ASSERT_EQ(around.Count(), static_cast<int>(edges.size()));
        for (int e = 0; e < around.Count(); ++e) {
            const auto& edge = edges[static_cast<std::size_t>(e)];
            EXPECT_EQ(around.Item(e),
                      Tess::IntCoord(tess, 4 + edge.DeltaX(), -2 + edge.DeltaY(), edge.TileNo()));
            // Neighbours share an edge: their centres lie twice the inradius apart.
            const float distance =
                (around.Item(e).RealCoord() - Tess::IntCoord(tess, 4, -2, k).RealCoord())
                    .Magnitude();
            // 1.1547005 is 2/√3, twice the inradius of a triangle with side 2; 1.7320508 is √3,
            // twice that of a hexagon with side 1. A symmetry count of 3 picks the triangle.
            EXPECT_NEAR(distance, tess->BaseTile(k).symetryCount() == 3 ? 1.1547005f : 1.7320508f,
                        1e-4f);
        }
    }
}

// The instantiation also covers TEST_P bodies defined after it, such as the nearest-tile search
// further down. The name generator must give each tiling a different name made of letters, digits
// or underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(AllFour, EveryBuiltIn,
                         ::testing::Values(TessTypes::Tri1, TessTypes::Tri2, TessTypes::Hexa1,
                                           TessTypes::Hexa2),
                         [](const auto& info) { return tesstest::TypeName(info.param); });

TEST(IntCoord, NearestTileTiesGoToTheLowerTileNumber) {
    EXPECT_EQ(Tess::IntCoord(TileAt(Get(TessTypes::Tri1), Vec2(0, 0))),
              Tess::IntCoord(nullptr, 0, 0, 0));
    // Base tile 0 of cell (0, 0) and base tile 1 of cell (−1, −1) are equally near.
    EXPECT_EQ(Tess::IntCoord(TileAt(Get(TessTypes::Hexa2), Vec2(0, 0))),
              Tess::IntCoord(nullptr, 0, 0, 0));
}

TEST(IntCoord, HalfwayQuotientsRoundToEven) {
    // With a cell of 1 by 1 and the only base tile at the origin, the tile's centre is itself the
    // quotient that gets rounded. So 1.5 and 2.5 both land in cell 2, while 0.5 and -0.5 both land
    // in cell 0.
    const auto tess = CustomTess(Vec2(1, 1), {{Vec2(0, 0)}});
    const struct {
        float quotient;
        int cell;
    } cases[] = {{0.5f, 0}, {-0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-1.5f, -2}, {0.49f, 0}, {0.51f, 1}};
    for (const auto& c : cases) {
        const Tess::IntCoord coord(TileAt(tess.get(), Vec2(c.quotient, c.quotient)));
        EXPECT_EQ(coord.x, c.cell) << c.quotient;
        EXPECT_EQ(coord.y, c.cell) << c.quotient;
    }
}

TEST(IntCoord, RoundingWithoutTheLibraryCallMatchesNearbyint) {
    // 2^23, from where on a float has no fraction bits, so two23 - 0.5 is the largest float that
    // still needs rounding. The other traps are 0.49999997, which adding 0.5 and taking the floor
    // would turn into 1, and 3.0e9, which does not fit a 32-bit int. The comparison treats 0 and
    // -0 as equal.
    const float two23 = 8388608.0f;
    const float cases[] = {0.0f,       -0.0f,        0.5f,          -0.5f,
                           1.5f,       -2.5f,        0.49999997f,   -0.49999997f,
                           1234567.5f, -1234568.5f,  two23 - 0.5f,  -(two23 - 0.5f),
                           two23,      two23 + 1.0f, -two23 - 2.0f, 3.0e9f,
                           -3.0e9f,    1.0e-30f,     -1.0e-30f,     std::nextafter(0.5f, 1.0f)};
    for (const float q : cases) {
        EXPECT_EQ(tessdetail::RoundHalfEven(q), std::nearbyint(q)) << q;
    }
    // NaN is unequal even to itself, so it can't join the table above.
    EXPECT_TRUE(std::isnan(tessdetail::RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));
}

// Compared bit for bit, so that a wrong sign of zero or a remainder one divisor off shows.
TEST(IntCoord, RemainderWithoutTheLibraryCallMatchesFmod) {
    const auto bits = [](float f) {
        std::uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // As a float this is slightly more than a third, so three of them exceed 1. The remainder of 1
    // is therefore 1 - 2 * third, about 0.3333333, although the float quotient 1 / third rounds to
    // 3. A remainder taken from the rounded quotient would be one divisor off.
    const float third = 1.0f / 3.0f;
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 1.5f},          {-0.0f, 1.5f},       {3.0f, 1.5f},       {-3.0f, 1.5f},
        {1.5f, 1.5f},          {-1.5f, 1.5f},       {1.4999999f, 1.5f}, {7.0f, third},
        {-7.0f, third},        {1.0f, third},       {1.0e7f, third},    {123456.78f, 0.1f},
        {-9.8765e8f, 3.0e-3f}, {1.0e-40f, 3.0f},    {5.0f, 1.0e-40f},   {5.0f, -1.5f},
        {5.0f, inf},           {-5.0f, inf},        {inf, 1.5f},        {5.0f, 0.0f},
        {3.0e38f, 3.0e38f},    {3.0e38f, 1.0e-30f}, {1.0e30f, 7.0f}};
    for (const auto& [x, y] : cases) {
        EXPECT_EQ(bits(tessdetail::Remainder(x, y)), bits(std::fmod(x, y))) << x << " " << y;
    }
    EXPECT_TRUE(std::isnan(tessdetail::Remainder(nan, 1.5f)));
    EXPECT_TRUE(std::isnan(tessdetail::Remainder(1.0f, nan)));
    // Centre differences and cell sizes as the snap meets them, and quotients near integers.
    std::uint32_t state = 12345u;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence on
    // every run, so a failure can be repeated.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    // Divisors run from 0.05 to about 100 and quotients from -1000 to just under 1000 in steps of
    // 0.001. Every odd i nudges x by one float, down for i = 1 and up for i = 3, so that whole
    // quotients are also met from just below and just above.
    for (int i = 0; i < 200000; ++i) {
        const float y = 0.05f + static_cast<float>(next() % 100000u) / 1000.0f;
        const float q = static_cast<float>(next() % 2000000u) / 1000.0f - 1000.0f;
        float x = q * y;
        if ((i & 1) != 0) {
            x = std::nextafter(x, (i & 2) != 0 ? inf : -inf);
        }
        ASSERT_EQ(bits(tessdetail::Remainder(x, y)), bits(std::fmod(x, y))) << x << " " << y;
        // The divisor's inverse as the snap gives it, once for many remainders.
        ASSERT_EQ(bits(tessdetail::Remainder(x, y, 1.0 / static_cast<double>(y))),
                  bits(std::fmod(x, y)))
            << x << " " << y;
    }
}

// The nearest-tile search of the built-in tilings may stop early; it must find what the plain
// search over every base tile finds, ties to the lower tile number included.
TEST_P(EveryBuiltIn, NearestTileMatchesTheFullSearch) {
    const Tess* tess = Get(GetParam());
    const Vec2 cell = tess->CellSize();
    // The reference search: for each base tile it rounds to the nearest cell on each axis
    // separately, then keeps the closest centre. The strict comparison leaves a tie with the lower
    // tile number.
    const auto fullSearch = [&](Vec2 t) {
        Tess::IntCoord best(tess, 0, 0, 0);
        float bestD = 0.0f;
        for (int k = 0; k < tess->TileCount(); ++k) {
            const Vec2 b = tess->BaseTile(k).center;
            const int cx = static_cast<int>(std::nearbyint((t.x - b.x) / cell.x));
            const int cy = static_cast<int>(std::nearbyint((t.y - b.y) / cell.y));
            const float d =
                ((b + Vec2(cell.x * static_cast<float>(cx), cell.y * static_cast<float>(cy))) - t)
                    .SqrMagnitude();
            if (k == 0 || d < bestD) {
                bestD = d;
                best = Tess::IntCoord(tess, cx, cy, k);
            }
        }
        return best;
    };
    std::vector<Vec2> points;
    // Lattice centres (where the search stops first), the points halfway between neighbours
    // (ties), and a spread of points in and beyond the wells.
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            for (int k = 0; k < tess->TileCount(); ++k) {
                const Vec2 c = Tess::IntCoord(tess, x, y, k).RealCoord();
                points.push_back(c);
                for (const Tess::TileEdge& e : tess->BaseTile(k).edges) {
                    const Vec2 n = Tess::IntCoord(tess, x + e.DeltaX(), y + e.DeltaY(), e.TileNo())
                                       .RealCoord();
                    points.push_back((c + n) * 0.5f);
                }
            }
        }
    }
    // The multipliers scatter the points over roughly -60 to 60 by -65 to 65 without random
    // numbers. The largest product, 3999 * 104729, is about 419 million and still fits an int.
    for (int i = 0; i < 4000; ++i) {
        points.emplace_back(static_cast<float>((i * 7919) % 12007) * 0.01f - 60.0f,
                            static_cast<float>((i * 104729) % 13001) * 0.01f - 65.0f);
    }
    points.emplace_back(5000.3f, -4095.9f);
    for (const Vec2 p : points) {
        EXPECT_EQ(Tess::IntCoord(TileAt(tess, p)), fullSearch(p)) << p.x << ", " << p.y;
    }
}

TEST(IntCoord, NeighboursOfTheOriginTiles) {
    EXPECT_EQ(Triples(Tess::IntCoord(Get(TessTypes::Tri1), 0, 0, 0).Neighbours()),
              (std::vector<Triple>{{0, 0, 1}, {0, -1, 1}, {-1, 0, 3}}));
    EXPECT_EQ(Triples(Tess::IntCoord(Get(TessTypes::Hexa2), 0, 0, 0).Neighbours()),
              (std::vector<Triple>{
                  {0, 0, 1}, {0, 1, 0}, {-1, 0, 1}, {-1, -1, 1}, {0, -1, 0}, {0, -1, 1}}));
}

TEST(IntCoordGroup, NeighboursAreOutsideAndInOrderOfDiscovery) {
    const Tess* tess = Get(TessTypes::Tri1);
    // Tile 0 offers (0,0,1), (0,-1,1) and (-1,0,3); the first is a member and drops out. Tile 1
    // then adds (0,1,0) and (0,0,2).
    EXPECT_EQ(Triples(Group(tess, {{0, 0, 0}, {0, 0, 1}}).Neighbours()),
              (std::vector<Triple>{{0, -1, 1}, {-1, 0, 3}, {0, 1, 0}, {0, 0, 2}}));
    // A neighbour reached from two members is listed once.
    EXPECT_EQ(Triples(Group(tess, {{0, 0, 1}, {0, 0, 3}}).Neighbours()),
              (std::vector<Triple>{{0, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 0}, {0, -1, 2}}));
}

TEST(IntCoord, EqualsIgnoresTheTessellation) {
    const Tess::IntCoord a(Get(TessTypes::Tri1), 1, 2, 0);
    // Each of the false cases below changes just one of tile number, x and y, so a comparison that
    // skipped one of them would show.
    EXPECT_TRUE(a.Equals(Tess::IntCoord(Get(TessTypes::Hexa2), 1, 2, 0)));
    EXPECT_FALSE(a.Equals(Tess::IntCoord(Get(TessTypes::Tri1), 1, 2, 1)));
    EXPECT_FALSE(a.Equals(Tess::IntCoord(Get(TessTypes::Tri1), 2, 2, 0)));
    EXPECT_FALSE(a.Equals(Tess::IntCoord(Get(TessTypes::Tri1), 1, 1, 0)));
}

TEST(IntCoordGroup, AddAllSharesTheObjectsAndCopiesDoNot) {
    const Tess* tess = Get(TessTypes::Tri1);
    Tess::IntCoordGroup source = Group(tess, {{0, 0, 0}, {1, 1, 1}});
    Tess::IntCoordGroup shared(tess);
    shared.AddAll(source);
    const Tess::IntCoordGroup copy(source);
    // Starts without a tessellation, so that the check of tess() below proves that assignment
    // brings it along.
    Tess::IntCoordGroup assigned(nullptr);
    assigned = source;

    // Moving the group that shares the objects moves the source too: (1,1,1) becomes (3,0,1) in
    // both, while the copies stay put.
    shared.Move(2, -1);
    EXPECT_EQ(Triples(source), (std::vector<Triple>{{2, -1, 0}, {3, 0, 1}}));
    EXPECT_EQ(Triples(copy), (std::vector<Triple>{{0, 0, 0}, {1, 1, 1}}));
    EXPECT_EQ(Triples(assigned), (std::vector<Triple>{{0, 0, 0}, {1, 1, 1}}));
    EXPECT_EQ(assigned.tess(), tess);

    // AddAll keeps duplicates, also of itself.
    shared.AddAll(shared);
    // Here the list being read is the one that grows, so the call must add just the two items it
    // began with. The new entries are the same objects again, not copies.
    EXPECT_EQ(shared.Count(), 4);
    EXPECT_EQ(shared.SharedItem(2), shared.SharedItem(0));
}

TEST(IntCoordGroup, AddUniqueAddsOnlyNewCoordinates) {
    const Tess* tess = Get(TessTypes::Hexa2);
    Tess::IntCoordGroup group = Group(tess, {{0, 0, 0}});
    // A separate object with equal coordinates: uniqueness goes by value, not by pointer.
    group.AddUnique(std::make_shared<Tess::IntCoord>(tess, 0, 0, 0));
    group.AddUnique(std::make_shared<Tess::IntCoord>(tess, 0, 0, 1));
    EXPECT_EQ(Triples(group), (std::vector<Triple>{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(group.Contains(Tess::IntCoord(nullptr, 0, 0, 1)));
    EXPECT_FALSE(group.Contains(Tess::IntCoord(nullptr, 1, 0, 1)));
    EXPECT_THROW(group.Add(nullptr), std::invalid_argument);
    EXPECT_THROW(group.AddUnique(nullptr), std::invalid_argument);
}

TEST(IntCoordGroup, ShapeEqualityUpToTranslationAndRotation) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::IntCoordGroup pair = Group(tess, {{0, 0, 0}, {0, 0, 1}});
    // Translation is not limited to whole cells: tiles 2 and 3 in the second case form the same
    // shape as tiles 0 and 1 despite their different numbers. Equality by translation implies
    // equality by rotation in every row.
    const struct {
        std::vector<Triple> other;
        bool translation;
        bool rotation;
    } cases[] = {
        {{{3, 2, 0}, {3, 2, 1}}, true, true},
        {{{0, 0, 2}, {0, 1, 3}}, true, true},
        {{{0, 0, 1}, {0, 0, 2}}, false, true},  // the same pair of triangles turned
        {{{0, 0, 1}, {0, 0, 0}}, true, true},   // order does not matter
        {{{0, 0, 0}}, false, false},
        {{{0, 0, 0}, {0, 0, 2}}, false, false},  // not adjacent
    };
    for (const auto& c : cases) {
        const Tess::IntCoordGroup other = Group(tess, c.other);
        EXPECT_EQ(pair.EqualsTranslation(other), c.translation);
        EXPECT_EQ(pair.EqualsRotation(other), c.rotation);
    }
}

TEST(IntCoordGroup, MirrorImagesAreDifferentShapes) {
    const Tess* tess = Get(TessTypes::Tri1);
    // Both shapes hold tile 0 with its three neighbours, a larger triangle. They differ only in
    // which of the two free edges of tile 1 carries the fifth tile, (0,1,0) or (0,0,2), which
    // makes them mirror images.
    const Tess::IntCoordGroup a =
        Group(tess, {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}, {0, 1, 0}});
    const Tess::IntCoordGroup b =
        Group(tess, {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {-1, 0, 3}, {0, 0, 2}});
    EXPECT_FALSE(a.EqualsRotation(b));
    EXPECT_FALSE(b.EqualsRotation(a));
    Tess::IntCoordGroup moved(a);
    moved.Move(-4, 7);
    // Guards against a comparison that simply refuses shapes of this size: the same shape moved
    // must still match.
    EXPECT_TRUE(a.EqualsRotation(moved));
}

TEST(IntCoordGroup, LevelCountByDirection) {
    const Tess* tess = Get(TessTypes::Tri1);
    EXPECT_EQ(Group(tess, {{5, 5, 3}}).LevelCountByDirection(Vec2(0, 1)), 1);
    EXPECT_EQ(Group(tess, {{0, 0, 0}, {0, 0, 1}}).LevelCountByDirection(Vec2(0, 1)), 2);
    EXPECT_EQ(Tess::IntCoordGroup(tess).LevelCountByDirection(Vec2(0, 1)), 0);
}

TEST(IntCoordGroup, LevelCountByDirectionCountsTheLevelsLevelsByDirectionCuts) {
    // Shapes, whose few levels it counts without lists, and whole wells, which have more.
    for (const TessTypes type : {TessTypes::Tri1, TessTypes::Hexa2}) {
        const Tess* tess = Get(type);
        std::vector<Tess::IntCoordGroup> groups;
        for (int n = 1; n <= 4; ++n) {
            const Tess::IntCoordGroupList shapes = Tess::IntCoordGroupList::NTiles(tess, n);
            for (int i = 0; i < shapes.Count(); ++i) {
                groups.push_back(shapes.Item(i));
            }
        }
        groups.push_back(Tess::PlaygroundMapping(tess, 6, 9).AllCoords());
        for (const Tess::IntCoordGroup& g : groups) {
            // The last direction is almost horizontal: two tiles 2 apart in y and equal in x
            // differ by only 0.0008 along it. Both methods must treat such close levels alike, or
            // their counts part.
            for (const Vec2 d : {Vec2(0, 1), Vec2(1, 0), Vec2(0.6f, 0.8f), Vec2(1, 0.0004f)}) {
                EXPECT_EQ(g.LevelCountByDirection(d),
                          Tess::IntCoordGroupList::LevelsByDirection(g, d).Count());
            }
        }
    }
}

TEST(IntCoord, TileNumbersOutsideTheCellAreErrors) {
    const Tess* tess = Get(TessTypes::Tri1);
    // Tri1 has tiles 0 to 3. Building the coordinate does not throw; the calls that need the base
    // tile do.
    const Tess::IntCoord bad(tess, 0, 0, 4);
    EXPECT_THROW(bad.RealCoord(), std::out_of_range);
    EXPECT_THROW(bad.Neighbours(), std::out_of_range);
    EXPECT_THROW(bad.CheckProperties(TileAt(tess, Vec2())), std::out_of_range);
    EXPECT_THROW(Group(tess, {{0, 0, -1}}).Neighbours(), std::out_of_range);
    EXPECT_THROW(Group(tess, {{0, 0, 0}}).Item(1), std::out_of_range);
    EXPECT_THROW(Group(tess, {{0, 0, 0}}).Item(-1), std::out_of_range);
    // No tessellation at all is a different error from a tile number out of range.
    EXPECT_THROW(Tess::IntCoord(nullptr, 0, 0, 0).RealCoord(), std::invalid_argument);
}

TEST(IntCoord, WildCentresAreRefusedNotConverted) {
    const Tess* tess = Get(TessTypes::Hexa2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(Tess::IntCoord(TileAt(tess, Vec2(nan, 0))), std::invalid_argument);
    // Finite, but far beyond any int cell number. Converting such a float to int is undefined
    // behaviour in C++, as it is for NaN, so the refusal has to come before the conversion.
    EXPECT_THROW(Tess::IntCoord(TileAt(tess, Vec2(0, 1e30f))), std::invalid_argument);
    EXPECT_THROW(Tess::IntCoord(TileAt(nullptr, Vec2(0, 0))), std::invalid_argument);
}

}  // namespace
}  // namespace tessfall
