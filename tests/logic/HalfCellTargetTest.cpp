// In Hexa2 neighbouring columns are offset by half a cell, so after a sideways step the target
// height often lies exactly between two lattice heights, and a re-snap there may go either way
// by float rounding. These tests pin that such a snap never puts the falling shape, or a
// landing, onto blocks.
#include "LogicTestUtil.h"
#include "RecordedGame.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessfall {
namespace {

using namespace logictest;

// A falling shape in open space with blocks on the `cells` cells above it, and its target put
// just over half a cell above its lattice height, where the snap goes one cell up.
struct HalfCellAbove {
    explicit HalfCellAbove(int cells) : g(TessTypes::Hexa2, Always(2), lines.Sink()) {
        Start(g);
        L::TilePosition& tp = Access::Position(g);
        PlaceAt(g, tp.targetX, 12.0f);
        own = Triples(*tp.shapeIntCoord);
        const std::vector<int> ownIndices = g.playgroundMapping.CoordToInt(*tp.shapeIntCoord);
        for (int up = 1; up <= cells; ++up) {
            Tess::IntCoordGroup above(*tp.shapeIntCoord);
            above.Move(0, up);
            for (const int i : g.playgroundMapping.CoordToInt(above)) {
                if (std::find(ownIndices.begin(), ownIndices.end(), i) == ownIndices.end()) {
                    g.fallenBlocks[static_cast<std::size_t>(i)] = 0;
                }
            }
        }
        tp.targetY = tp.shapeTile->Center().y + 0.5f * g.tess()->CellSize().y + 0.001f;
    }

    Lines lines;
    L g;
    std::vector<Triple> own;
};

TEST(HalfCellTarget, ASnapIntoBlocksAboveIsNoLanding) {
    HalfCellAbove s(2);
    const int occupied = Occupied(s.g);
    L::StepInput in;
    EXPECT_EQ(Access::MoveDown(s.g, 0.0f, in), nullptr);
    EXPECT_EQ(Occupied(s.g), occupied);
    // Falling on, it lands where it belongs, on the floor.
    L::StepOutput out;
    int frames = 0;
    do {
        L::StepInput fall;
        fall.fall = 0.5f;
        out = s.g.step(fall);
    } while (!out.newShapeCreated && ++frames < 200);
    ASSERT_TRUE(out.newShapeCreated);
    EXPECT_EQ(Occupied(s.g), occupied + 4);
}

TEST(HalfCellTarget, ATinySideMoveThatWouldResnapIntoBlocksIsRefused) {
    HalfCellAbove s(1);
    Tess::IntCoordGroup up(*s.g.GetTilePosition().shapeIntCoord);
    up.Move(0, 1);
    ASSERT_TRUE(Access::Collides(s.g, up));
    L::StepInput in;
    in.moveRequest = 0.01f;
    Access::Side(s.g, in);
    EXPECT_EQ(in.moveRequest, 0.0f);
    EXPECT_EQ(Triples(*s.g.GetTilePosition().shapeIntCoord), s.own);
    EXPECT_FALSE(Access::Collides(s.g, *s.g.GetTilePosition().shapeIntCoord));
    EXPECT_TRUE(s.lines.AnyContains("no big move back"));
}

// Replays a recorded game and checks after every step that the falling shape is free and that
// no landing was written onto a block.
struct ReplayResult {
    int frames = 0;
    int landings = 0;
    int overlaps = 0;
    int occupiedLandings = 0;
};

ReplayResult Replay(const std::string& file) {
    RecordedGame recorded(file);
    L& g = recorded.game;
    ReplayResult r;
    g.landingObserver = [&r](const L& logic, const Tess::IntCoordGroup& landed) {
        ++r.landings;
        r.occupiedLandings += Access::Collides(logic, landed) ? 1 : 0;
    };
    for (std::size_t i = 0; i < recorded.FrameCount(); ++i) {
        L::StepInput step = recorded.Input(i);
        recorded.Step(i, step);
        ++r.frames;
        const auto& shape = g.GetTilePosition().shapeIntCoord;
        if (shape && !g.IsGameOver() && Access::Collides(g, *shape)) {
            ++r.overlaps;
        }
    }
    return r;
}

// Recorded games in which the rules taken literally wrote a landing onto blocks: a side move
// into a covered slot re-snapped at a half-cell target up into the cover, and the next fall
// "landed" one cell above that.
TEST(HalfCellTarget, RecordedGamesThatOnceLandedOnBlocksNowLandOnlyOnFreeCells) {
    for (const char* file : {"hexa2_sideways_into_blocks.json", "hexa2_resnap_into_cover.json"}) {
        const ReplayResult r = Replay(file);
        EXPECT_GT(r.frames, 200) << file;
        EXPECT_GT(r.landings, 10) << file;
        EXPECT_EQ(r.overlaps, 0) << file;
        EXPECT_EQ(r.occupiedLandings, 0) << file;
    }
}

// In frame 415 of this recorded game a side step leaves the shape resting on blocks at a target
// that already lies at its lattice height, and re-snapping it there goes one cell up, onto free
// cells. The re-placement is the rule's, so it stands; had it been skipped because the target
// did not change, the shape would have stayed one cell lower.
TEST(HalfCellTarget, AnUpAdjustmentReplacesTheShapeEvenAtAnUnchangedTarget) {
    RecordedGame recorded("hexa2_resnap_at_unchanged_target.json");
    L& g = recorded.game;
    constexpr std::size_t frame = 415;
    for (std::size_t i = 0; i < frame; ++i) {
        L::StepInput step = recorded.Input(i);
        recorded.Step(i, step);
    }
    const std::vector<Triple> before = Triples(*g.GetTilePosition().shapeIntCoord);
    EXPECT_EQ(before, (std::vector<Triple>{{3, 16, 0}, {2, 16, 1}, {3, 15, 0}, {2, 17, 1}}));
    Lines lines;
    g.SetLogSink(lines.Sink());
    L::StepInput step = recorded.Input(frame);
    ASSERT_EQ(step.rotationRequest, 0);
    Access::Side(g, step);
    EXPECT_TRUE(lines.AnyContains(" UP "));
    EXPECT_FALSE(lines.AnyContains("DOWN"));
    const L::TilePosition& tp = g.GetTilePosition();
    EXPECT_EQ(Triples(*tp.shapeIntCoord),
              (std::vector<Triple>{{3, 16, 1}, {3, 17, 0}, {3, 15, 1}, {3, 18, 0}}));
    EXPECT_FALSE(Access::Collides(g, *tp.shapeIntCoord));
    // One cell lower, where skipping the re-placement would have left it, is free as well.
    EXPECT_FALSE(ShapeCollidesMoved(g, 0, -1));
}

}  // namespace
}  // namespace tessfall
