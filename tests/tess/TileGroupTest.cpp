/*
 * Checks groups of loose tiles: their centre and extremes, moving and turning them as one body,
 * mirroring, comparison and ownership. Most groups are built from lattice coordinates, which gives
 * known starting centres. Operations such as Rotate and Translate change the tiles in place, so
 * tests that need the earlier state take a deep copy first.
 */
#include "TessTestUtil.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessfall {
namespace {

using tesstest::Get;
using tesstest::Group;
using tesstest::TessTypes;

TEST(TileGroup, LatticePairCentresByWeight) {
    const Tess* tess = Get(TessTypes::Tri1);
    Tess::TileGroup group(Group(tess, {{0, 0, 0}, {0, 0, 1}}));
    ASSERT_EQ(group.Count(), 2);
    EXPECT_EQ(group.tess(), tess);
    EXPECT_EQ(group.Item(0).center, Vec2(0.57735026f, 0.5f));
    EXPECT_EQ(group.Item(1).center, Vec2(1.1547005f, 1.5f));
    EXPECT_NEAR(group.Center().x, 0.8660254f, 1e-6f);
    EXPECT_NEAR(group.Center().y, 1.0f, 1e-6f);

    // Moves the weighted centre to the origin. Here (0.866, 1) is subtracted from both tiles,
    // leaving them at opposite points.
    group.CenterByWeight();
    EXPECT_NEAR(group.Item(0).center.x, -0.28867513f, 1e-6f);
    EXPECT_NEAR(group.Item(0).center.y, -0.5f, 1e-6f);
    EXPECT_NEAR(group.Item(1).center.x, 0.28867513f, 1e-6f);
    EXPECT_NEAR(group.Item(1).center.y, 0.5f, 1e-6f);
}

// With no tiles there is no real minimum or maximum, so zeros are returned and centring does
// nothing.
TEST(TileGroup, EmptyGroupHasNeutralExtremesAndCentre) {
    Tess::TileGroup empty(Get(TessTypes::Hexa2));
    EXPECT_EQ(empty.Center(), Vec2(0, 0));
    EXPECT_EQ(empty.MinX(), 0.0f);
    EXPECT_EQ(empty.MaxX(), 0.0f);
    EXPECT_EQ(empty.MinY(), 0.0f);
    EXPECT_EQ(empty.MaxY(), 0.0f);
    empty.CenterByEnvelope();
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_TRUE(empty.EqualsTileGroup(Tess::TileGroup(Get(TessTypes::Hexa2))));
    EXPECT_THROW(empty.Item(0), std::out_of_range);
}

TEST(TileGroup, CenterIsWeightedAndWritable) {
    Tess::TileGroup group(nullptr);
    group.Add(std::make_shared<Tess::Tile>(nullptr, Vec2(0, 0), 6, 0, 3.0f, 0.0f));
    group.Add(std::make_shared<Tess::Tile>(nullptr, Vec2(4, 8), 6, 0, 1.0f, 0.0f));
    // The weights 3 and 1 give (3 * 0 + 1 * 4) / 4 = 1 and (3 * 0 + 1 * 8) / 4 = 2.
    EXPECT_EQ(group.Center(), Vec2(1, 2));
    group.Center(Vec2(-7.25f, 3.5f));
    EXPECT_NEAR(group.Center().x, -7.25f, 1e-5f);
    EXPECT_NEAR(group.Center().y, 3.5f, 1e-5f);
    // Setting the centre shifts the group as a whole, so the offset between its tiles is
    // unchanged.
    EXPECT_EQ(group.Item(1).center - group.Item(0).center, Vec2(4, 8));
}

TEST(TileGroup, ZeroTotalWeightGivesTheRawSum) {
    Tess::TileGroup group(nullptr);
    group.Add(std::make_shared<Tess::Tile>(nullptr, Vec2(2, 3), 6, 0, 0.0f, 0.0f));
    // The weighted sum is 0 * (2, 3) = (0, 0). It is returned without dividing by the total weight
    // of 0, which would give NaN.
    EXPECT_EQ(group.Center(), Vec2(0, 0));
}

// The corners of the triangles reach further than these values. The largest y is that of (0, 1,
// 1), 2 + 1.5 = 3.5.
TEST(TileGroup, ExtremesUseCentresOnly) {
    const Tess::TileGroup group(Group(Get(TessTypes::Tri1), {{1, 0, 2}, {0, 0, 0}, {0, 1, 1}}));
    EXPECT_EQ(group.MinX(), 0.57735026f);
    EXPECT_EQ(group.MaxX(), Tess::IntCoord(Get(TessTypes::Tri1), 1, 0, 2).RealCoord().x);
    EXPECT_EQ(group.MinY(), 0.5f);
    EXPECT_EQ(group.MaxY(), 3.5f);
}

TEST(TileGroup, EqualsTileGroupComparesAsSets) {
    const Tess* tess = Get(TessTypes::Hexa2);
    const Tess::TileGroup forward(Group(tess, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
    const Tess::TileGroup reversed(Group(tess, {{1, 0, 0}, {0, 0, 1}, {0, 0, 0}}));
    EXPECT_TRUE(forward.EqualsTileGroup(reversed));
    EXPECT_FALSE(forward.EqualsTileGroup(Tess::TileGroup(Group(tess, {{0, 0, 0}, {0, 0, 1}}))));
    EXPECT_FALSE(
        forward.EqualsTileGroup(Tess::TileGroup(Group(tess, {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}}))));

    // A tile that matches two tiles of the other group makes the groups unequal, even though
    // the counts agree, whichever group holds the repeated tile.
    const Tess::TileGroup pair(Group(tess, {{0, 0, 0}, {0, 0, 1}}));
    const Tess::TileGroup doubled(Group(tess, {{0, 0, 0}, {0, 0, 0}}));
    // Both directions are tested because a search from one side alone could find a partner for
    // each repeated tile and miss the unmatched one.
    EXPECT_FALSE(doubled.EqualsTileGroup(pair));
    EXPECT_FALSE(pair.EqualsTileGroup(doubled));
}

TEST(TileGroup, SixTurnsOfSixtyDegreesReturnHome) {
    Tess::TileGroup group(
        Group(Get(TessTypes::Tri1), {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 1, 0}}));
    group.CenterByWeight();
    const Tess::TileGroup start(group);
    for (int i = 0; i < 6; ++i) {
        group.Rotate(1.0471976f);
    }
    for (int i = 0; i < group.Count(); ++i) {
        // Rounding builds up in the centres over six turns, so they get a tolerance. The rotations
        // compare exactly, because each second turn completes a triangle's period and resets the
        // value to 0 or 1.0471976.
        EXPECT_NEAR(group.Item(i).center.x, start.Item(i).center.x, 1e-5f);
        EXPECT_NEAR(group.Item(i).center.y, start.Item(i).center.y, 1e-5f);
        EXPECT_EQ(group.Item(i).rotation(), start.Item(i).rotation());
    }
}

TEST(TileGroup, RotateAroundTurnsAboutThePoint) {
    Tess::TileGroup group(Group(Get(TessTypes::Hexa1), {{0, 0, 0}, {0, 0, 1}}));
    // Taken by value, so the pivot stays put while the tile it came from is being turned.
    const Vec2 pivot = group.Item(0).center;
    group.RotateAround(pivot, 3.1415927f);
    EXPECT_EQ(group.Item(0).center, pivot);
    EXPECT_NEAR(group.Item(1).center.x, 0.4330127f - 0.8660254f, 1e-5f);
    EXPECT_NEAR(group.Item(1).center.y, 0.75f - 1.5f, 1e-5f);
}

TEST(TileGroup, CenterByEnvelopeCentresTheBoxInTheCell) {
    Tess::TileGroup group(Group(Get(TessTypes::Hexa2), {{3, 4, 0}, {3, 4, 1}, {4, 5, 0}}));
    // The box around the centres is moved to the middle of the Hexa2 cell of 3 by 1.7320508, not
    // to the origin as CenterByWeight does.
    group.CenterByEnvelope();
    EXPECT_NEAR((group.MinX() + group.MaxX()) * 0.5f, 1.5f, 1e-5f);
    EXPECT_NEAR((group.MinY() + group.MaxY()) * 0.5f, 0.8660254f, 1e-5f);
}

TEST(TileGroup, SwapXYMirrorsTilesAndBaseEdges) {
    Tess::TileGroup group(Group(Get(TessTypes::Tri1), {{0, 0, 0}, {0, 0, 1}}));
    group.SwapXY();
    const Tess* tri2 = Get(TessTypes::Tri2);
    // Tri2 is Tri1 mirrored, so swapped Tri1 tiles must equal its base tiles.
    EXPECT_EQ(group.Item(0).center, tri2->BaseTile(0).center);
    EXPECT_EQ(group.Item(1).rotation(), tri2->BaseTile(1).rotation());

    Tess::TessTile base(nullptr, Vec2(1, 2), 3, 0, 1.0f, 0.0f);
    base.edges = {{1, -1, 2}, {0, 3, 1}};
    Tess::Tile& asTile = base;
    asTile.SwapXY();  // the override runs through a base reference
    // The two cell offsets of an edge trade places while the tile number stays: {1, -1, 2} becomes
    // {-1, 1, 2}.
    EXPECT_EQ(base.edges, (std::vector<Tess::TileEdge>{{-1, 1, 2}, {3, 0, 1}}));
}

TEST(TileGroup, AddSharesWhileCopiesAreDeep) {
    Tess::TileGroup group(Get(TessTypes::Hexa2));
    auto tile = std::make_shared<Tess::Tile>(Get(TessTypes::Hexa2), Vec2(1, 1), 6, 0, 1.0f, 0.0f);
    group.Add(tile);
    // The group holds the same tile object, so a change through the outside pointer shows in the
    // group, and the later Translate shows in the pointer.
    tile->center = Vec2(5, 5);
    EXPECT_EQ(group.Item(0).center, Vec2(5, 5));
    EXPECT_EQ(group.SharedItem(0), tile);

    const Tess::TileGroup copy(group);
    Tess::TileGroup assigned(nullptr);
    // Assignment replaces the tessellation pointer as well as the tiles, which are copied so that
    // moving the source leaves them at (5, 5).
    assigned = group;
    group.Translate(Vec2(1, 0));
    EXPECT_EQ(tile->center, Vec2(6, 5));
    EXPECT_EQ(copy.Item(0).center, Vec2(5, 5));
    EXPECT_EQ(assigned.Item(0).center, Vec2(5, 5));
    EXPECT_EQ(assigned.tess(), Get(TessTypes::Hexa2));

    EXPECT_THROW(group.Add(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace tessfall
