/*
 * Checks how turns and side moves place the falling shape, by running those two operations alone
 * through the test access, so no fall comes in between. A test starts a game with a fixed shape
 * id, stages position or blocks, keeps the earlier position, then applies one request or several.
 * The outcome is compared with snaps computed here independently of the operation. Starting comes
 * first, because the staging reads the falling shape. Where a staging does not suit each shape,
 * unsuitable ids are skipped and a counter makes sure that some case really ran.
 */
#include "LogicTestUtil.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessfall {
namespace {

using namespace logictest;

// The parameter is the tiling, so each TEST_P below runs once per tiling.
class Moves : public testing::TestWithParam<TessTypes> {};

// Gives the instantiated tests readable suffixes; whatever is not Tri1 is labelled Hexa2, so
// another tiling in the list would need its own name here.
std::string TilingName(const testing::TestParamInfo<TessTypes>& info) {
    return info.param == TessTypes::Tri1 ? "Tri1" : "Hexa2";
}

// Moves a local tile group to the centre and matches it to the lattice. The result is not checked
// against the well, so it may overlap blocks or lie outside; callers test that themselves.
Tess::IntCoordGroup SnapAt(const Tess::TileGroup& shape, Vec2 center) {
    Tess::TileGroup t(shape);
    t.Center(center);
    return Tess::IntCoordGroup(t, Tess::CoordMatcherVerticalFall::getInstance());
}

// The falling shape turned by `delta` about its centre and snapped at (x, y).
Tess::IntCoordGroup TurnedAt(const L& g, float delta, float x, float y) {
    // The turn is done on a local group, which leaves the game's own shape as it was for the real
    // turn that follows.
    Tess::TileGroup t(*g.GetTilePosition().shapeTile);
    t.RotateAround(t.Center(), delta);
    return SnapAt(t, Vec2(x, y));
}

// Real-space centre of a lattice position. It generally differs from the target, which may lie
// between lattice positions.
Vec2 CenterOf(const Tess::IntCoordGroup& g) {
    return Tess::TileGroup(g).Center();
}

// One sixth of a full turn, about 1.0472 radians. Tests compare it with the reported rotation by
// exact equality, so it must yield the same float as the rules do.
const float kSixth = 3.1415927f * 2.0f / 6.0f;

// Runs only the rotation. The request must be used up whether the turn succeeds or is refused; a
// refusal shows as a rotationDelta of zero in the returned output.
L::StepOutput Turn(L& g, int direction) {
    L::StepInput in;
    in.rotationRequest = direction;
    L::StepOutput out;
    Access::Rotate(g, in, out);
    EXPECT_EQ(in.rotationRequest, 0);
    return out;
}

// The request is a real-space distance, positive to the right. It must be used up completely even
// when a wall or block stops the shape.
void Side(L& g, float request) {
    L::StepInput in;
    in.moveRequest = request;
    Access::Side(g, in);
    EXPECT_EQ(in.moveRequest, 0.0f);
}

// ---- turns ----

TEST_P(Moves, ATurnInOpenSpaceTakesTheFittingCandidateNearestTheTarget) {
    for (int id = 0; id < 10; ++id) {
        // Declared before the game because the sink keeps a pointer to this object, which
        // therefore has to outlive the game writing to it.
        Lines lines;
        L g(GetParam(), Always(id), lines.Sink());
        Start(g);
        const L::TilePosition before(g.GetTilePosition());
        const Tess::IntCoordGroup original(*before.shapeIntCoord);
        // Extent of the unturned shape along x, which bounds the search: half of it, rounded down,
        // is tried on each side. With e = 5 the candidates are the target column and one and two
        // columns to either side, five in all.
        const int e = original.LevelCountByDirection(Vec2(1.0f, 0.0f));
        const Vec2 p(before.targetX, before.targetY);

        // Candidates as the turn searches them, each snapped independently.
        const Vec2 pushed = CenterOf(TurnedAt(g, kSixth, p.x, p.y));
        // If the turned shape snaps to the right of the present centre, the left side is tried
        // first, and the other way round. The order matters only for ties, see the comparison
        // below.
        const int m = pushed.x > before.shapeTile->Center().x ? -1 : 1;
        std::vector<float> xs = {p.x};
        for (int i = 1; i <= e / 2; ++i) {
            xs.push_back(p.x + static_cast<float>(m * i) * g.HorizontalStep());
            xs.push_back(p.x - static_cast<float>(m * i) * g.HorizontalStep());
        }
        float bestX = 0.0f;
        float bestDistance = 1e9f;
        std::vector<Triple> expected;
        for (const float x : xs) {
            const Tess::IntCoordGroup candidate = TurnedAt(g, kSixth, x, p.y);
            const float d = (p - CenterOf(candidate)).Magnitude();
            // Strictly less, so of two equally near candidates the one searched first wins.
            if (d < bestDistance) {
                bestDistance = d;
                bestX = x;
                expected = Triples(candidate);
            }
        }

        const L::StepOutput out = Turn(g, 1);
        EXPECT_EQ(out.rotationDelta, kSixth) << "shape " << id;
        EXPECT_EQ(lines.CountStartingWith("ROTAION"), 1);
        EXPECT_EQ(lines.CountStartingWith("ROTATION ----> "), 1);
        const L::TilePosition& tp = g.GetTilePosition();
        EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
        EXPECT_EQ(Triples(*tp.shapeIntCoord), expected) << "shape " << id;
        const Vec2 c = tp.shapeTile->Center();
        EXPECT_NEAR((p - c).Magnitude(), bestDistance, 1e-5f) << "shape " << id;
        // The target is drawn four fifths of the way to the lattice position.
        EXPECT_EQ(tp.targetX, (bestX + 4.0f * c.x) / 5.0f) << "shape " << id;
        // Exact, since in open space the turn neither sinks nor climbs.
        EXPECT_EQ(tp.targetY, before.targetY);
    }
}

TEST_P(Moves, SixTurnsBringAShapeBackToItself) {
    for (int id = 0; id < 10; ++id) {
        L g(GetParam(), Always(id));
        Start(g);
        const Tess::IntCoordGroup original(*g.GetTilePosition().shapeIntCoord);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(Turn(g, -1).rotationDelta, -kSixth);
        }
        // Compared up to a translation, because each turn snaps anew and pulls the target, so the
        // shape may end up in another place.
        EXPECT_TRUE(g.GetTilePosition().shapeIntCoord->EqualsTranslation(original))
            << "shape " << id;
    }
}

TEST_P(Moves, ATurnAgainstAWallMovesTheShapeAwayFromIt) {
    int shifted = 0;
    for (int id = 0; id < 10; ++id) {
        L g(GetParam(), Always(id));
        Start(g);
        // The whole width of the well is further than the shape can travel, so it stops at the
        // left wall wherever it entered.
        Side(g, -(g.playgroundMapping.maxRealX - g.playgroundMapping.minRealX));  // to the wall
        const L::TilePosition before(g.GetTilePosition());
        const Tess::IntCoordGroup atTarget = TurnedAt(g, kSixth, before.targetX, before.targetY);
        // Only turns that do not fit at the target have to be shifted; the other shapes prove
        // nothing here.
        if (!Access::Collides(g, atTarget)) {
            continue;
        }
        const L::StepOutput out = Turn(g, 1);
        if (out.rotationDelta == 0.0f) {
            continue;  // fits nowhere: covered below
        }
        ++shifted;
        const L::TilePosition& tp = g.GetTilePosition();
        EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
        // Half a column of margin tells a real shift from float noise in the centres.
        EXPECT_GT(tp.shapeTile->Center().x, CenterOf(atTarget).x + 0.5f * g.HorizontalStep())
            << "shape " << id;
    }
    EXPECT_GT(shifted, 0);
}

TEST_P(Moves, ATurnThatFitsNowhereIsRefusedAndChangesNothing) {
    Lines lines;
    L g(GetParam(), Always(1), lines.Sink());
    Start(g);
    // Every cell of the well blocked except the shape's own.
    const std::vector<int> own = g.playgroundMapping.CoordToInt(*g.GetTilePosition().shapeIntCoord);
    // With every other cell occupied, no shifted, sunk or climbed candidate can fit.
    for (int i = 0; i < g.playgroundMapping.IndexCount(); ++i) {
        if (std::find(own.begin(), own.end(), i) == own.end()) {
            g.fallenBlocks[static_cast<std::size_t>(i)] = 0;
        }
    }
    const L::TilePosition before(g.GetTilePosition());
    const L::StepOutput out = Turn(g, -1);
    EXPECT_EQ(out.rotationDelta, 0.0f);
    const L::TilePosition& tp = g.GetTilePosition();
    EXPECT_EQ(tp.targetX, before.targetX);
    EXPECT_EQ(tp.targetY, before.targetY);
    EXPECT_EQ(Triples(*tp.shapeIntCoord), Triples(*before.shapeIntCoord));
    // The tiles are compared exactly, so a refusal that turned the shape forth and back with
    // rounding error could fail here.
    for (int i = 0; i < tp.shapeTile->Count(); ++i) {
        EXPECT_EQ(tp.shapeTile->Item(i).center, before.shapeTile->Item(i).center);
        EXPECT_EQ(tp.shapeTile->Item(i).rotation(), before.shapeTile->Item(i).rotation());
    }
    EXPECT_TRUE(lines.AnyContains(" back:( target after"));
}

TEST_P(Moves, ATurnPokingOutOfTheTopSinksOneCell) {
    int sunk = 0;
    for (int id = 0; id < 10; ++id) {
        Lines lines;
        L g(GetParam(), Always(id), lines.Sink());
        Start(g);
        // A reference into the game, so it shows the new position after PlaceAt and after the
        // turn.
        const L::TilePosition& tp = g.GetTilePosition();
        // The shape's top tile on the top level of the well.
        const float y = tp.targetY + (g.playgroundMapping.maxRealY - tp.shapeTile->MaxY());
        PlaceAt(g, tp.targetX, y);
        if (Access::Collides(g, *tp.shapeIntCoord)) {
            continue;  // not a lattice translation: the snap put it half a cell out
        }
        // Keeps only shapes whose turn collides at the target but is free one cell lower. The well
        // is empty, so the collision comes from leaving it.
        const Tess::IntCoordGroup atTarget = TurnedAt(g, kSixth, tp.targetX, tp.targetY);
        Tess::IntCoordGroup below(atTarget);
        below.Move(0, -1);
        if (!Access::Collides(g, atTarget) || Access::Collides(g, below)) {
            continue;
        }
        // Drops the trace of the start and the placing, so that the match below can only come from
        // the turn.
        lines.lines.clear();
        const L::StepOutput out = Turn(g, 1);
        EXPECT_EQ(out.rotationDelta, kSixth);
        EXPECT_TRUE(lines.AnyContains(" sink ")) << "shape " << id;
        EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
        // The target follows the lattice down to the sunk position.
        EXPECT_EQ(tp.targetY, CenterOf(*tp.shapeIntCoord).y);
        EXPECT_LT(tp.targetY, y);
        ++sunk;
    }
    EXPECT_GT(sunk, 0);
}

// Shapes resting on the floor whose turn at the target would cut into it, with the space above
// free: the first candidate climbs one cell and wins.
struct ClimbCase {
    TessTypes type;
    int id;
    int columns;  // offset from the entry position
    int rotation;
};

TEST(Moves, ATurnOfAShapeOnTheFloorThatWouldCutIntoItClimbsOneCell) {
    // Placements chosen so that each one climbs: the test asserts this instead of skipping, so a
    // change to shapes or entry position may call for other offsets.
    const ClimbCase cases[] = {{TessTypes::Tri1, 1, -6, 1},
                               {TessTypes::Tri1, 3, -7, -1},
                               {TessTypes::Hexa2, 1, -3, 1},
                               {TessTypes::Hexa2, 1, 1, 1}};
    for (const ClimbCase& c : cases) {
        Lines lines;
        L g(c.type, Always(c.id), lines.Sink());
        Start(g);
        const L::TilePosition& tp = g.GetTilePosition();
        const float x = tp.targetX + static_cast<float>(c.columns) * g.HorizontalStep();
        // Two placements are needed. The first, at entry height, updates the ghost for the new
        // column; the second lowers the shape to that ghost. Reading the ghost before the first
        // would give the resting height of the old column.
        PlaceAt(g, x, tp.targetY);
        PlaceAt(g, x, g.GetGhostTile()->Center().y);
        ASSERT_TRUE(ShapeCollidesMoved(g, 0, -1));  // resting
        const float restY = tp.targetY;
        lines.lines.clear();
        const L::StepOutput out = Turn(g, c.rotation);
        EXPECT_EQ(out.rotationDelta, static_cast<float>(c.rotation) * kSixth);
        ASSERT_EQ(lines.CountStartingWith("ROTATION ---->  climb "), 1) << "shape " << c.id;
        // Candidate 0 is the one at the target column, so the climb wins without a sideways shift.
        EXPECT_TRUE(lines.AnyContains(" climb 0 (best) "));
        EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
        // Lifted onto the floor it would have cut into.
        EXPECT_TRUE(ShapeCollidesMoved(g, 0, -1));
        // The target has to rise with the shape, onto the centre of the climbed position.
        EXPECT_GT(tp.targetY, restY);
        EXPECT_EQ(tp.targetY, CenterOf(*tp.shapeIntCoord).y);
    }
}

// ---- side movement ----

TEST_P(Moves, AMoveOfTwoAndAHalfColumnsIsServedInThreeSteps) {
    Lines lines;
    L g(GetParam(), Always(8), lines.Sink());
    Start(g);
    const L::TilePosition before(g.GetTilePosition());
    const float h = g.HorizontalStep();
    Side(g, 2.5f * h);
    // With the passes of 0.9 columns that StageStep also assumes, 2.5 columns split into 0.9, 0.9
    // and 0.7.
    EXPECT_EQ(lines.CountStartingWith("SIDE MOVEMENT ----> "), 3);
    const L::TilePosition& tp = g.GetTilePosition();
    EXPECT_NEAR(tp.targetX, before.targetX + 2.5f * h, 1e-5f);
    EXPECT_EQ(tp.targetY, before.targetY);
    // The shape sits at the lattice position the target snaps to.
    const Vec2 c = tp.shapeTile->Center();
    // The snap may leave the centre off the target, by up to a column sideways and half a cell in
    // height.
    EXPECT_LE(std::fabs(c.x - tp.targetX), h + 1e-4f);
    EXPECT_LE(std::fabs(c.y - tp.targetY), 0.5f * g.tess()->CellSize().y + 1e-4f);
    EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
}

TEST_P(Moves, SmallMovesAddUpUntilTheShapeJumpsAColumn) {
    Lines lines;
    L g(GetParam(), Always(0), lines.Sink());
    Start(g);
    const L::TilePosition before(g.GetTilePosition());
    const float h = g.HorizontalStep();
    Side(g, 0.3f * h);
    const L::TilePosition& tp = g.GetTilePosition();
    EXPECT_TRUE(lines.AnyContains("no big move"));
    // The lattice position stays, yet the target keeps the 0.3 columns; without that, small moves
    // could never add up.
    EXPECT_EQ(Triples(*tp.shapeIntCoord), Triples(*before.shapeIntCoord));
    EXPECT_EQ(tp.targetX, before.targetX + 0.3f * h);
    // Same-kind tiles lie one column apart in Hexa2 and two in Tri1: the snap jumps once the
    // target has passed half of that.
    int requests = 1;
    // The limit of six ends the loop if the snap never changes, and the count below then fails.
    while (Triples(*tp.shapeIntCoord) == Triples(*before.shapeIntCoord) && requests < 6) {
        Side(g, 0.3f * h);
        ++requests;
    }
    // Hexa2 jumps past 0.5 columns: 0.3 is short of it, 0.6 is over, so two requests. Tri1 jumps
    // past 1.0: 0.9 is short, 1.2 is over, so four.
    EXPECT_EQ(requests, GetParam() == TessTypes::Hexa2 ? 2 : 4);
    EXPECT_GT(tp.shapeTile->Center().x, before.shapeTile->Center().x + 0.5f * h);
    EXPECT_NEAR(tp.targetX, before.targetX + static_cast<float>(requests) * 0.3f * h, 1e-5f);
}

TEST_P(Moves, ALongPushIntoAWallEndsAtTheWall) {
    L g(GetParam(), Always(3));
    Start(g);
    const float width = g.playgroundMapping.maxRealX - g.playgroundMapping.minRealX;
    Side(g, width);
    const L::TilePosition& tp = g.GetTilePosition();
    EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
    const Vec2 atWall = tp.shapeTile->Center();
    // A loose bound of six columns from the right edge, which leaves room for the shape's own
    // width.
    EXPECT_GT(atWall.x, g.playgroundMapping.maxRealX - 3.0f * g.HorizontalStep() * 2.0f);
    // One more push at the wall must leave the centre exactly where it was.
    Side(g, g.HorizontalStep());
    EXPECT_EQ(tp.shapeTile->Center(), atWall);
    EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
}

// Stages a resting, settled shape with a one-level step beside it on the right: the cells the
// shape would take one move to the right are blocked on its lowest level.
struct Step {
    Tess::IntCoordGroup moved;  // where the move would put the shape
    Tess::IntCoordGroup up;     // one cell above that
    float request = 0.0f;       // passes of 0.9 columns until the snap changes
    float keptX = 0.0f;         // the target before the last pass
};

// Returns true only if the move itself is blocked and the place one cell above is free. On false
// the blocks already written remain, so callers take a new game for each shape.
bool StageStep(L& g, Step& step) {
    const L::TilePosition& tp = g.GetTilePosition();
    PlaceAt(g, tp.targetX, g.GetGhostTile()->Center().y - 0.01f);  // resting and sinking
    const float d = 0.9f * g.HorizontalStep();
    const std::vector<Triple> here = Triples(*tp.shapeIntCoord);
    float x = tp.targetX;
    // Repeats the passes of the side move. From a target on its lattice centre, Hexa2 changes its
    // snap in the first pass, at 0.9 columns; Tri1 needs a second, at 1.8, and keptX is then the
    // start plus 0.9. The loop gives up after about four passes.
    do {
        step.keptX = x;
        // Added pass by pass rather than multiplied, since the refusal test compares keptX with
        // the game's target exactly.
        x += d;
        step.request += d;
        step.moved = SnapAt(*tp.shapeTile, Vec2(x, tp.targetY));
    } while (Triples(step.moved) == here && step.request < 4.0f * d);
    const std::vector<int> own = g.playgroundMapping.CoordToInt(*tp.shapeIntCoord);
    const float low = Tess::TileGroup(step.moved).MinY();
    for (int i = 0; i < step.moved.Count(); ++i) {
        const Tess::IntCoord& c = step.moved.Item(i);
        const int index = g.playgroundMapping.CoordToInt(c);
        // Cells outside the well have no block to set, and the shape's own cells are spared, as it
        // would otherwise collide where it rests. If no cell is left, the move stays free and the
        // staging reports false.
        if (g.playgroundMapping.Contains(c) && std::fabs(c.RealCoord().y - low) < 0.01f &&
            std::find(own.begin(), own.end(), index) == own.end()) {
            g.fallenBlocks[static_cast<std::size_t>(index)] = 9;
        }
    }
    step.up = step.moved;
    step.up.Move(0, 1);
    return Access::Collides(g, step.moved) && !Access::Collides(g, step.up);
}

TEST_P(Moves, ASideStepOntoALowStepClimbsOneCell) {
    int climbed = 0;
    for (int id = 0; id < 10; ++id) {
        L g(GetParam(), Always(id));
        Start(g);
        // The groups start empty and are filled in by StageStep.
        Step step{Tess::IntCoordGroup(g.tess()), Tess::IntCoordGroup(g.tess())};
        if (!StageStep(g, step)) {
            continue;
        }
        Side(g, step.request);
        const L::TilePosition& tp = g.GetTilePosition();
        EXPECT_EQ(Triples(*tp.shapeIntCoord), Triples(step.up)) << "shape " << id;
        EXPECT_EQ(tp.targetY, CenterOf(step.up).y);
        ++climbed;
    }
    EXPECT_GT(climbed, 0);
}

TEST_P(Moves, ASideStepOntoAStepWithNoRoomAboveIsRefused) {
    int refused = 0;
    for (int id = 0; id < 10; ++id) {
        L g(GetParam(), Always(id));
        Start(g);
        Step step{Tess::IntCoordGroup(g.tess()), Tess::IntCoordGroup(g.tess())};
        if (!StageStep(g, step)) {
            continue;
        }
        // Block one tile of the climbed place that neither the shape nor the move uses.
        const L::TilePosition& tp = g.GetTilePosition();
        const std::vector<int> own = g.playgroundMapping.CoordToInt(*tp.shapeIntCoord);
        const std::vector<int> moved = g.playgroundMapping.CoordToInt(step.moved);
        bool blocked = false;
        for (const int i : g.playgroundMapping.CoordToInt(step.up)) {
            // Blocking a cell of the shape would make it overlap before the move, and one of the
            // moved place would alter the staged step. A single tile is enough to close the climb.
            if (!blocked && g.playgroundMapping.Contains(i) &&
                std::find(own.begin(), own.end(), i) == own.end() &&
                std::find(moved.begin(), moved.end(), i) == moved.end()) {
                g.fallenBlocks[static_cast<std::size_t>(i)] = 9;
                blocked = true;
            }
        }
        // The climbed place is covered by the other two, so it cannot be closed alone.
        if (!blocked) {
            continue;
        }
        const L::TilePosition before(tp);
        Side(g, step.request);
        EXPECT_EQ(Triples(*tp.shapeIntCoord), Triples(*before.shapeIntCoord)) << "shape " << id;
        // Passes that did not change the lattice position keep their part of the move.
        EXPECT_EQ(tp.targetX, step.keptX);
        // A refused climb must not leave the target raised.
        EXPECT_EQ(tp.targetY, before.targetY);
        ++refused;
    }
    EXPECT_GT(refused, 0);
}

// Covers the TEST_P cases only; the floor climb test is a plain TEST and names the tilings in its
// own table.
INSTANTIATE_TEST_SUITE_P(Table, Moves, testing::Values(TessTypes::Tri1, TessTypes::Hexa2),
                         TilingName);

}  // namespace
}  // namespace tessfall
