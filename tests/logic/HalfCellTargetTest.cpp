// In Hexa2 neighbouring columns are offset by half a cell, so after a sideways step the target
// height often lies exactly between two lattice heights, and a re-snap there may go either way
// by float rounding. These tests pin that such a snap never puts the falling shape, or a
// landing, onto blocks.
#include "LogicTestUtil.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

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
    EXPECT_EQ(Access::MoveDown(s.g, 0.0f, false, &in), nullptr);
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
    std::ifstream in(std::string(TESSFALL_LOGIC_TEST_DATA) + "/" + file);
    EXPECT_TRUE(in.good()) << file;
    const nlohmann::json j = nlohmann::json::parse(in);
    const std::vector<int> shapes = j.at("shapes").get<std::vector<int>>();
    auto next = std::make_shared<std::size_t>(0);
    L g(j.at("tess") == "Tri1" ? TessTypes::Tri1 : TessTypes::Hexa2,
        [shapes, next](int) { return *next < shapes.size() ? shapes[(*next)++] : 0; });
    ReplayResult r;
    g.landingObserver = [&r](const L& logic, const Tess::IntCoordGroup& landed) {
        ++r.landings;
        r.occupiedLandings += Access::Collides(logic, landed) ? 1 : 0;
    };
    for (const auto& f : j.at("frames")) {
        if (f.value("resurect", false)) {
            g.Resurect();
        }
        L::StepInput step;
        step.rotationRequest = f.at("rotation").get<int>();
        step.moveRequest = f.at("move").get<float>();
        step.fall = f.at("fall").get<float>();
        g.step(step);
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

}  // namespace
}  // namespace tessfall
