/*
 * Checks how loose tiles are snapped to lattice coordinates. A matcher looks at one tile and lists
 * the shifts that would carry it onto a base tile of the same kind and orientation, ordered by the
 * direction of fall. The IntCoordGroup constructor takes those shifts for the first tile of a
 * group and accepts the first one under which the whole group fits. The matcher tests pin the
 * shifts and their order, and the Snap tests pin the resulting coordinates, including the cases
 * that yield an empty group.
 */
#include "TessTestUtil.h"
#include "tess/Tess.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessfall {
namespace {

using tesstest::CustomTess;
using tesstest::Get;
using tesstest::Group;
using tesstest::TessTypes;
using tesstest::Triple;
using tesstest::Triples;

const Tess::CoordMatcher& Vertical() {
    return Tess::CoordMatcherVerticalFall::getInstance();
}
const Tess::CoordMatcher& Horizontal() {
    return Tess::CoordMatcherHorizontalFall::getInstance();
}

// Builds a group of one triangle of kind 0 and weight 1, so that position and rotation alone
// decide where it snaps.
Tess::TileGroup OneTile(const Tess* tess, Vec2 center, float rotation) {
    Tess::TileGroup group(tess);
    group.Add(std::make_shared<Tess::Tile>(tess, center, 3, 0, 1.0f, rotation));
    return group;
}

TEST(CoordMatcher, SingletonsAreCreatedOnce) {
    EXPECT_EQ(&Tess::CoordMatcherVerticalFall::getInstance(),
              &Tess::CoordMatcherVerticalFall::getInstance());
    EXPECT_EQ(&Tess::CoordMatcherHorizontalFall::getInstance(),
              &Tess::CoordMatcherHorizontalFall::getInstance());
}

// The tile is turned by 0, which leaves base tiles 0 and 2 as targets. For tile 2 the y shift is
// 1.5 - 0.5 = 1, exactly half the cell height of 2. Both +1 and -1 would reach a lattice position,
// and the positive one is expected.
TEST(CoordMatcher, HalfACellStaysPositive) {
    const Tess::Tile tile(Get(TessTypes::Tri1), Vec2(0.6f, 0.5f), 3, 0, 1.0f, 0.0f);
    const std::vector<Vec2> expected = {Vec2(-0.022649765f, 0.0f), Vec2(1.709401f, 1.0f)};
    EXPECT_EQ(Tess::CoordMatcher().findPotentialDeltas(tile), expected);
    EXPECT_EQ(Vertical().findPotentialDeltas(tile), expected);
    EXPECT_EQ(Horizontal().findPotentialDeltas(tile), expected);
}

TEST(CoordMatcher, FallDirectionDecidesWhichWayATileSnaps) {
    const Tess* tess = Get(TessTypes::Tri1);
    const Tess::Tile tile(tess, Vec2(1.4f, 1.05f), 3, 0, 1.0f, 0.0f);
    // 0.45 is printed to 7 digits: the stored value is 1.5 − 1.05 in float.
    const Vec2 towardTile0(-0.8226497f, -0.54999995f);
    const Vec2 towardTile2(0.90940106f, 1.5f - 1.05f);
    EXPECT_EQ(Tess::CoordMatcher().findPotentialDeltas(tile),
              (std::vector<Vec2>{towardTile0, towardTile2}));
    EXPECT_EQ(Vertical().findPotentialDeltas(tile), (std::vector<Vec2>{towardTile0, towardTile2}));
    EXPECT_EQ(Horizontal().findPotentialDeltas(tile),
              (std::vector<Vec2>{towardTile2, towardTile0}));

    const Tess::TileGroup group = OneTile(tess, tile.center, 0.0f);
    // The vertical fall compares |x| first, and 0.823 < 0.909 favours tile 0. The horizontal fall
    // compares |y| first, and 0.45 < 0.55 favours tile 2. The same tile therefore lands on
    // different coordinates.
    EXPECT_EQ(Triples(Tess::IntCoordGroup(group, Vertical())), (std::vector<Triple>{{0, 0, 0}}));
    EXPECT_EQ(Triples(Tess::IntCoordGroup(group, Horizontal())), (std::vector<Triple>{{0, 0, 2}}));
}

TEST(CoordMatcher, NoLatticeOrientationMeansNoCandidates) {
    const Tess* tess = Get(TessTypes::Tri1);
    // Tri1 has triangles turned by 0 and by 1.0471976, so a rotation of 0.5 matches neither.
    Tess::TileGroup group = OneTile(tess, Vec2(0.6f, 0.5f), 0.5f);
    EXPECT_TRUE(Vertical().findPotentialDeltas(group.Item(0)).empty());
    // The rest of the group does not matter: candidates come from the first tile alone.
    group.Add(std::make_shared<Tess::Tile>(tess, Vec2(1.2f, 1.5f), 3, 0, 1.0f, 1.0471976f));
    const Tess::IntCoordGroup snapped(group, Vertical());
    EXPECT_EQ(snapped.Count(), 0);
    // A failed snap still carries the group's tessellation.
    EXPECT_EQ(snapped.tess(), tess);
}

// Signs are ignored: the comparison uses absolute shifts, so -0.3 counts as larger than 0.2. When
// the first axis ties within tolerance the other axis decides, and a tie on both gives 0. Swapping
// the arguments must flip the sign, as a sort needs.
TEST(CoordMatcher, CompareOrdersByTheAxisAcrossTheFall) {
    const struct {
        Vec2 p;
        Vec2 q;
        int vertical;
        int horizontal;
    } cases[] = {
        {{0.1f, 5.0f}, {0.2f, 0.0f}, -1, 1},
        {{-0.3f, 0.0f}, {0.2f, 0.0f}, 1, 1},
        {{0.1f, 0.0f}, {0.1005f, -0.5f}, -1, -1},  // x equal within tolerance: y decides
        {{0.1f, 0.2f}, {-0.1005f, 0.2005f}, 0, 0},
        {{0.1f, 0.0f}, {0.101f, 0.0f}, -1, -1},  // a difference of 0.001 is not within tolerance
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tess::CoordMatcherVerticalFall::Compare(c.p, c.q), c.vertical);
        EXPECT_EQ(Tess::CoordMatcherVerticalFall::Compare(c.q, c.p), -c.vertical);
        EXPECT_EQ(Tess::CoordMatcherHorizontalFall::Compare(c.p, c.q), c.horizontal);
    }
}

TEST(CoordMatcher, EqualCandidatesKeepTheirBaseTileOrder) {
    // Two base tiles of one kind, placed so that a tile at (1, 1) is as far from either.
    const auto tess = CustomTess(Vec2(2, 2), {{Vec2(0.5f, 0.5f)}, {Vec2(1.5f, 1.5f)}});
    const Tess::Tile tile(tess.get(), Vec2(1, 1), 6, 0, 1.0f, 0.0f);
    // Both shifts have the same size on both axes, so they compare as 0 and the sort has to keep
    // ties in place for a repeatable result.
    const std::vector<Vec2> expected = {Vec2(-0.5f, -0.5f), Vec2(0.5f, 0.5f)};
    EXPECT_EQ(Vertical().findPotentialDeltas(tile), expected);
    EXPECT_EQ(Horizontal().findPotentialDeltas(tile), expected);
}

TEST(Snap, TurnedAndMovedShapeSnapsWithTheLeastSidewaysShift) {
    const Tess* tess = Get(TessTypes::Tri1);
    Tess::TileGroup shape(Group(tess, {{0, 0, 0}, {0, 0, 1}, {0, -1, 1}, {0, 1, 0}}));
    shape.CenterByWeight();
    shape.Rotate(1.0471976f);
    shape.Translate(Vec2(5.3f, 7.9f));

    // After the turn and the move, tile 0 of the shape lies near (5.5887, 7.4) with rotation
    // 1.0471976, which fits base tiles 1 and 3. Tile 3 of cell (1, 3) is at (6.3509, 6.5), giving
    // the shift (0.762, -0.9). It comes first because 0.762 < 0.970, although its y shift is
    // larger.
    const std::vector<Vec2> deltas = Vertical().findPotentialDeltas(shape.Item(0));
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_NEAR(deltas[0].x, 0.76218f, 1e-4f);
    EXPECT_NEAR(deltas[0].y, -0.9f, 1e-4f);
    EXPECT_NEAR(deltas[1].x, -0.96987f, 1e-4f);
    EXPECT_NEAR(deltas[1].y, 0.1f, 1e-4f);

    // Copies of a TileGroup are deep, so this keeps the old centres even if snapping were to move
    // the tiles of the shape.
    const Tess::TileGroup before(shape);
    const Tess::IntCoordGroup snapped(shape, Vertical());
    EXPECT_EQ(Triples(snapped), (std::vector<Triple>{{1, 3, 3}, {1, 3, 2}, {2, 3, 0}, {1, 3, 1}}));
    for (int i = 0; i < shape.Count(); ++i) {
        EXPECT_EQ(shape.Item(i).center, before.Item(i).center);
    }
}

class SnapOfLatticeShapes : public ::testing::TestWithParam<TessTypes> {};

// Tiles built from lattice coordinates already lie in place, so a shift of about zero is the
// smallest on both axes and both matchers must return the original coordinates in the original
// order.
TEST_P(SnapOfLatticeShapes, ReturnTheirOwnCoordinatesAndLeaveTheTilesAlone) {
    const Tess* tess = Get(GetParam());
    const Tess::IntCoordGroupList shapes = Tess::IntCoordGroupList::NTiles(tess, 4);
    for (int s = 0; s < shapes.Count(); ++s) {
        Tess::IntCoordGroup placed(shapes.Item(s));
        placed.Move(3, 7);
        const Tess::TileGroup tiles(placed);
        const Tess::TileGroup before(tiles);
        // Pointers are used because an initializer list cannot hold references.
        for (const Tess::CoordMatcher* matcher : {&Vertical(), &Horizontal()}) {
            EXPECT_EQ(Triples(Tess::IntCoordGroup(tiles, *matcher)), Triples(placed)) << s;
        }
        for (int i = 0; i < tiles.Count(); ++i) {
            EXPECT_EQ(tiles.Item(i).center, before.Item(i).center);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFour, SnapOfLatticeShapes,
                         ::testing::Values(TessTypes::Tri1, TessTypes::Tri2, TessTypes::Hexa1,
                                           TessTypes::Hexa2),
                         [](const auto& info) { return tesstest::TypeName(info.param); });

TEST(Snap, AFailedCandidateGivesWayToTheNext) {
    // Kinds along x: 0 at 0.5 and 1.5, 1 at 2.5 and 3.5. The first candidate puts the kind-1
    // tile on a kind-0 tile; the second fits both.
    const auto tess = CustomTess(Vec2(4, 1), {{Vec2(0.5f, 0.5f), 0},
                                              {Vec2(1.5f, 0.5f), 0},
                                              {Vec2(2.5f, 0.5f), 1},
                                              {Vec2(3.5f, 0.5f), 1}});
    Tess::TileGroup group(tess.get());
    group.Add(std::make_shared<Tess::Tile>(tess.get(), Vec2(0.6f, 0.5f), 6, 0, 1.0f, 0.0f));
    group.Add(std::make_shared<Tess::Tile>(tess.get(), Vec2(1.6f, 0.5f), 6, 1, 1.0f, 0.0f));
    // The first tile allows the shifts -0.1 and 0.9. With -0.1 the second tile would reach 1.5,
    // which is kind 0. With 0.9 the pair reaches 1.5 and 2.5, kinds 0 and 1.
    EXPECT_EQ(Triples(Tess::IntCoordGroup(group, Vertical())),
              (std::vector<Triple>{{0, 0, 1}, {0, 0, 2}}));

    // A kind that the tiling does not have fits under no candidate.
    group.Add(std::make_shared<Tess::Tile>(tess.get(), Vec2(2.6f, 0.5f), 6, 7, 1.0f, 0.0f));
    // One unplaceable tile rejects the whole group; the two that fit are not returned alone.
    EXPECT_EQ(Tess::IntCoordGroup(group, Vertical()).Count(), 0);
}

TEST(Snap, EmptyGroupSnapsToAnEmptyGroup) {
    const Tess* tess = Get(TessTypes::Hexa2);
    // With no first tile to take shifts from, the result is empty rather than an error, and its
    // tessellation comes from the group.
    const Tess::IntCoordGroup snapped(Tess::TileGroup(tess), Vertical());
    EXPECT_EQ(snapped.Count(), 0);
    EXPECT_EQ(snapped.tess(), tess);
}

TEST(Snap, TileWithoutTessellationIsAnError) {
    const Tess::Tile orphan(nullptr, Vec2(), 3, 0, 1.0f, 0.0f);
    EXPECT_THROW(Vertical().findPotentialDeltas(orphan), std::invalid_argument);
}

}  // namespace
}  // namespace tessfall
