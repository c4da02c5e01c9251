/*
 * Plays the game logic headless: each frame passes a StepInput to step() and the tests read back
 * the StepOutput, the block array, the score and the trace lines. Shapes come from a seed, a
 * constant source or a scripted list, so a test knows which ids will enter. A new game has no
 * falling shape and an empty queue, so tests that need one call Start first. The Wells tests run
 * the same checks over both rows of kWells, while the later tests cover redraws against the shape
 * history, repeatability and non-finite input.
 */
#include "LogicTestUtil.h"
#include "logic/FallGameLogic.h"
#include "logic/GameTiling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>

namespace tessfall {
namespace {

using namespace logictest;

// ---- a whole game, headless ----

TEST(FallGameLogic, AGameRunsFromFirstShapeToGameOverAndContinues) {
    Lines lines;
    L g(TessTypes::Tri1, std::uint32_t{42}, lines.Sink());
    EXPECT_EQ(lines.CountStartingWith("Shapr Count: 10"), 1);
    int landings = 0;
    // The cap on steps turns a game that never ends into a failed assertion instead of an endless
    // loop.
    int steps = 0;
    bool sawGameOver = false;
    while (!sawGameOver && steps < 20000) {
        L::StepInput in;
        in.fall = 5000.0f;  // drop every shape where it enters
        const L::StepOutput out = g.step(in);
        ++steps;
        if (out.gameOver) {
            // The first step also reports a new shape, but nothing has landed yet, so it is not
            // counted. The landing that crosses the water mark still sets newShapeCreated and is
            // counted; gameOver follows one step later.
            sawGameOver = true;
        } else if (out.newShapeCreated && steps > 1) {
            ++landings;
        }
    }
    ASSERT_TRUE(sawGameOver);
    EXPECT_GT(landings, 5);
    EXPECT_EQ(g.score.score, landings);  // no rows: one point per landing at level 1
    EXPECT_EQ(lines.CountStartingWith("DROP ->>> old targetY:"), landings);

    const int stacked = Occupied(g);
    // After game over no shape is falling, so continuing takes two calls: Resurect lowers the
    // stack and clears the flag, then a step with empty input brings in the next shape and leaves
    // three queued.
    g.Resurect();
    EXPECT_FALSE(g.IsGameOver());
    EXPECT_LT(Occupied(g), stacked);
    L::StepInput in;
    const L::StepOutput out = g.step(in);
    EXPECT_TRUE(out.newShapeCreated);
    EXPECT_NE(out.newShape, nullptr);
    EXPECT_FALSE(out.gameOver);
    EXPECT_EQ(g.shapeQueue.size(), 3u);
}

// ---- construction ----

struct WellCase {
    // Expected values for one tiling. Levels are counted from 0 at the bottom, so
    // lastLevelBelowMark is an index. In both rows resurectShift is that index halved and rounded
    // down: 21 gives 10 and 36 gives 18.
    TessTypes type;
    int indexCount;
    int levelCount;
    int patternColumnCount;
    float horizontalStep;
    float waterMark;  // as printed; compared within an ulp
    int lastLevelBelowMark;
    float entryX;       // centre x of a new shape before snapping
    int resurectShift;  // levels
};

// horizontalStep is compared with exact equality, so its value must round to the same float as the
// game's own. The Tri1 step is about 0.8660254, which puts entryX ten steps in; for Hexa2, 9.75 is
// six and a half steps of 1.5.
const WellCase kWells[] = {
    {TessTypes::Tri1, 360, 35, 4, 3.4641016f / 4.0f, 22.4995f, 21, 8.660254f, 10},
    {TessTypes::Hexa2, 300, 50, 2, 1.5f, 32.475452f, 36, 9.75f, 18},
};

// The tilings that options, scripts and records name are the wells above, every one of them.
TEST(FallGameLogic, EveryNamedTilingIsAWellAGameIsPlayedOn) {
    // The size check catches a tiling that gets a name but no row in kWells. The loop catches the
    // reverse, a row whose type has no name or whose name parses back to another type.
    ASSERT_EQ(kTilingNames.Entries().size(), std::size(kWells));
    for (const WellCase& w : kWells) {
        EXPECT_FALSE(kTilingNames.Name(w.type).empty());
        EXPECT_EQ(kTilingNames.Parse(kTilingNames.Name(w.type)), w.type);
        EXPECT_EQ(GameTiling::Get(w.type).tess, Tess::GetTessType(w.type));
    }
}

class Wells : public testing::TestWithParam<WellCase> {};

TEST_P(Wells, ConstructionBuildsTheWellLevelsAndWaterMark) {
    const WellCase& w = GetParam();
    Lines lines;
    L g(w.type, Always(0), lines.Sink());
    EXPECT_EQ(g.ShapeCount(), 10);
    EXPECT_EQ(g.tess(), Tess::GetTessType(w.type));
    EXPECT_EQ(g.playgroundMapping.IndexCount(), w.indexCount);
    ASSERT_EQ(g.fallenBlocks.size(), static_cast<std::size_t>(w.indexCount));
    // -1 marks a free tile, because 0 is a valid shape id. The history uses the same value for
    // entries not yet drawn.
    for (const int b : g.fallenBlocks) {
        EXPECT_EQ(b, -1);
    }
    for (const int h : g.GetShapeIdHistory()) {
        EXPECT_EQ(h, -1);
    }
    // The constructor draws no shapes; the queue is filled by the first step.
    EXPECT_TRUE(g.shapeQueue.empty());
    EXPECT_EQ(g.GetTilePosition().shapeTile, nullptr);
    EXPECT_EQ(g.GetRowEliminationRows().Count(), w.levelCount);
    EXPECT_EQ(g.GetPatternLevelCount(), 2);
    EXPECT_EQ(g.GetPatternColumnCount(), w.patternColumnCount);
    EXPECT_EQ(g.HorizontalStep(), w.horizontalStep);
    const float cellHeight = g.tess()->CellSize().y;
    EXPECT_EQ(g.gameOverWaterMark, g.playgroundMapping.maxRealY - 6.0f * cellHeight - 0.0005f);
    // Neighbouring floats near 32.475 lie about 3.8e-6 apart, so 4e-6 allows a difference of one
    // such step from the printed value. The check above it is exact because it repeats the
    // calculation.
    EXPECT_NEAR(g.gameOverWaterMark, w.waterMark, 4e-6f);
    // The level just below the mark may hold blocks; the next one is above it.
    const auto& rows = g.GetRowEliminationRows();
    EXPECT_LE(rows.Item(w.lastLevelBelowMark).Item(0).RealCoord().y, g.gameOverWaterMark);
    EXPECT_GT(rows.Item(w.lastLevelBelowMark + 1).Item(0).RealCoord().y, g.gameOverWaterMark);
    // Only the Tri1 well writes this line while it is built; Hexa2 must write none.
    EXPECT_EQ(lines.CountStartingWith("Shapr Count: "), w.type == TessTypes::Tri1 ? 1 : 0);
}

TEST_P(Wells, TheFirstStepFillsTheQueueToFourAndTakesOne) {
    const WellCase& w = GetParam();
    Script script{{3, 7, 1, 5}};
    L g(w.type, script.Source());
    const L::StepOutput out = Start(g);
    // With 3, 7, 1 and 5 scripted, the first id drawn enters the well and the other three wait in
    // drawing order. No id repeats, so four draws are enough.
    EXPECT_EQ(*script.draws, 4);
    EXPECT_TRUE(out.newShapeCreated);
    EXPECT_FALSE(out.gameOver);
    EXPECT_EQ(out.newShapeId, 3);
    EXPECT_EQ(g.GetShapeId(), 3);
    EXPECT_EQ(out.rotationDelta, 0.0f);
    ASSERT_EQ(g.shapeQueue.size(), 3u);
    EXPECT_EQ(g.shapeQueue[0]->shapeId, 7);
    EXPECT_EQ(g.shapeQueue[1]->shapeId, 1);
    EXPECT_EQ(g.shapeQueue[2]->shapeId, 5);
    // The history is newest first, the reverse of the queue: after four draws it begins 5, 1, 7, 3
    // and the rest is still -1. It records ids when they are drawn, not when they enter.
    const auto& history = g.GetShapeIdHistory();
    EXPECT_EQ(history[0], 5);
    EXPECT_EQ(history[3], 3);
    EXPECT_EQ(history[4], -1);

    const L::TilePosition& tp = g.GetTilePosition();
    ASSERT_NE(out.newShape, nullptr);
    EXPECT_EQ(Triples(*out.newShape), Triples(*tp.shapeIntCoord));
    // The falling shape is the catalogue shape moved to its entry place, so it matches under
    // translation only.
    EXPECT_TRUE(out.newShape->EqualsTranslation(g.GetShapeRepository().Item(3)));
    // Entered centred across the well; the snap shifts it by at most one column.
    const Vec2 center = tp.shapeTile->Center();
    EXPECT_LE(std::fabs(center.x - w.entryX), g.HorizontalStep() + 1e-4f);
    // The horizontal target sits 0.001 to the right of the snapped centre, while the vertical
    // target is the centre itself.
    EXPECT_EQ(tp.targetX, center.x + 0.001f);
    EXPECT_EQ(tp.targetY, center.y);
    // Its top tile three cell heights below the top level, within the snap's half cell.
    const float cellHeight = g.tess()->CellSize().y;
    EXPECT_NEAR(tp.shapeTile->MaxY(), g.playgroundMapping.maxRealY - 3.0f * cellHeight,
                0.5f * cellHeight + 1e-4f);
    EXPECT_EQ(out.shapePosition, center);
    EXPECT_EQ(out.ghostPosition, g.GetGhostTile()->Center());
    // The well is empty, so the landing place shown by the ghost must be below the entering shape.
    EXPECT_LT(out.ghostPosition.y, out.shapePosition.y);
}

TEST_P(Wells, ResurectMovesTheStackDownByHalfTheLevelsBelowTheMark) {
    const WellCase& w = GetParam();
    L g(w.type, Always(2));
    Start(g);
    const int levels = g.GetRowEliminationRows().Count();
    // Each level marked with its own id pattern, one tile left free so nothing is full.
    for (int i = 0; i < levels; ++i) {
        // Ids repeat every 10 levels and gaps every 3, so a pattern returns only after 30 levels.
        // On Tri1 the shift is 10, which gives source and destination the same id; there the gap
        // tells them apart, as level 0 leaves tile 0 free and level 10 leaves tile 1 free.
        FillLevel(g, i, i % 10, {i % 3});
    }
    const std::vector<std::int32_t> before = g.fallenBlocks;
    const int scoreBefore = g.score.score;
    const std::vector<int> queueBefore = {g.shapeQueue[0]->shapeId, g.shapeQueue[1]->shapeId,
                                          g.shapeQueue[2]->shapeId};
    g.Resurect();
    const int s = w.resurectShift;
    for (int i = 0; i < levels; ++i) {
        const std::vector<int> dst = LevelIndices(g, i);
        for (std::size_t j = 0; j < dst.size(); ++j) {
            const auto at = static_cast<std::size_t>(dst[j]);
            if (i + s < levels) {
                // Tile j of the source level must correspond to tile j of the target. That holds
                // because both shifts, 10 and 18, are multiples of the 2 levels after which the
                // pattern repeats.
                const auto src = static_cast<std::size_t>(LevelIndices(g, i + s)[j]);
                EXPECT_EQ(g.fallenBlocks[at], before[src]) << "level " << i << " tile " << j;
            } else {
                // Nothing lies above the top of the well to move down, so the highest s levels
                // must end up free.
                EXPECT_EQ(g.fallenBlocks[at], -1) << "level " << i << " tile " << j;
            }
        }
    }
    EXPECT_EQ(g.score.score, scoreBefore);
    EXPECT_EQ(g.shapeQueue[0]->shapeId, queueBefore[0]);
    EXPECT_EQ(g.shapeQueue[2]->shapeId, queueBefore[2]);
    // Called while a shape was falling: the shape is dropped and a new one comes in.
    g.fallenBlocks.assign(g.fallenBlocks.size(), -1);
    const L::StepOutput out = Start(g);
    EXPECT_TRUE(out.newShapeCreated);
    EXPECT_NE(out.newShape, nullptr);
}

TEST_P(Wells, ALandingAboveTheMarkEndsTheGameAtTheNextStep) {
    const WellCase& w = GetParam();
    L g(w.type, Always(4));
    Start(g);
    // A stack up to the last level below the mark, with one tile free per level so that no
    // level is full; the shape lands on top of it.
    for (int i = 0; i <= w.lastLevelBelowMark; ++i) {
        FillLevel(g, i, 1, {0});
    }
    L::StepInput drop;
    drop.fall = 5000.0f;
    const L::StepOutput landing = g.step(drop);
    // The landing step reports newShapeCreated although newShape is null, and its gameOver is
    // still false. A caller must therefore test the pointer before using it and learns of the end
    // from the next step, while IsGameOver() is already true.
    EXPECT_TRUE(landing.newShapeCreated);
    EXPECT_EQ(landing.newShape, nullptr);
    EXPECT_FALSE(landing.gameOver);
    EXPECT_TRUE(g.IsGameOver());
    EXPECT_EQ(g.GetTilePosition().shapeTile, nullptr);
    EXPECT_EQ(g.score.score, 1);
    // Once the game is over, further steps ignore rotation and fall and keep reporting gameOver;
    // two rounds show that the state lasts.
    for (int k = 0; k < 2; ++k) {
        L::StepInput in;
        in.rotationRequest = 1;
        in.fall = 5000.0f;
        const L::StepOutput after = g.step(in);
        EXPECT_TRUE(after.gameOver);
        EXPECT_FALSE(after.newShapeCreated);
        EXPECT_EQ(after.rowElimination, nullptr);
    }
}

TEST_P(Wells, TheWaterMarkLiesBetweenTheLastAllowedLevelAndTheNext) {
    const WellCase& w = GetParam();
    for (const int level : {w.lastLevelBelowMark, w.lastLevelBelowMark + 1}) {
        L g(w.type, Always(0));
        Start(g);
        const auto& row = g.GetRowEliminationRows().Item(level);
        // A single tile is put down directly with DeleteOldShape, so the level is exact and no
        // fall has to be steered. On Tri1 a tile in level 21 lets the game go on and one in level
        // 22 ends it.
        auto one = Group(g.tess(), {{row.Item(1).x, row.Item(1).y, row.Item(1).tile}});
        L::StepInput in;
        L::StepOutput out;
        Access::DeleteOldShape(g, one, in, out);
        EXPECT_EQ(g.IsGameOver(), level > w.lastLevelBelowMark) << "level " << level;
    }
}

// gtest needs unique names within a suite. Every type other than Tri1 is called Hexa2 here, so a
// third row in kWells needs its own name.
INSTANTIATE_TEST_SUITE_P(Table, Wells, testing::ValuesIn(kWells), [](const auto& info) {
    return info.param.type == TessTypes::Tri1 ? "Tri1" : "Hexa2";
});

TEST(FallGameLogic, ALogSinkSetLaterReceivesTheRulesAndTheScoreTraces) {
    L g(TessTypes::Hexa2, Always(0));
    Lines lines;
    // The sink is set after construction, so the traces written by the constructor are not in
    // lines. The score line counted below can then come only from the landing, which also shows
    // that the sink is passed on to the score.
    g.SetLogSink(lines.Sink());
    Start(g);
    L::StepInput turn;
    turn.rotationRequest = 1;
    g.step(turn);
    L::StepInput drop;
    drop.fall = 5000.0f;
    g.step(drop);
    EXPECT_EQ(lines.CountStartingWith("ROTAION"), 1);
    EXPECT_EQ(lines.CountStartingWith("DROP ->>> "), 1);
    EXPECT_EQ(lines.CountStartingWith("0  3  0  0"), 1);  // the score after the landing
}

TEST(FallGameLogic, OtherTilingsAreRefused) {
    for (const TessTypes t : {TessTypes::Unknown, TessTypes::Tri2, TessTypes::Hexa1}) {
        // A tiling without a well is refused in the constructor, so no half-built game can exist.
        EXPECT_THROW(L(t, Always(0)), std::invalid_argument) << static_cast<int>(t);
    }
}

// ---- the queue and the shape history ----

TEST(FallGameLogic, AnIdAmongTheFiveNewestIsDrawnAgainUpToTenTimes) {
    // Five distinct shapes first; then the source offers only the newest one.
    Script script{{0, 1, 2, 3, 4, 4}};
    // Sixteen draws are made from a list of six, so the script has to go on offering its last
    // entry, 4. Draws 6 to 15 are refused and draw 16 is accepted, which keeps a source that
    // offers a single id from looping forever.
    L g(TessTypes::Tri1, script.Source());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Access::Generate(g)->shapeId, i);
    }
    ASSERT_EQ(*script.draws, 5);
    const auto item = Access::Generate(g);
    EXPECT_EQ(*script.draws, 5 + 11);  // ten refusals, the eleventh draw taken unchecked
    EXPECT_EQ(item->shapeId, 4);
    EXPECT_EQ(g.GetShapeIdHistory()[0], 4);
    EXPECT_EQ(g.GetShapeIdHistory()[1], 4);
}

TEST(FallGameLogic, OnlyTheFiveNewestHistoryEntriesAreCompared) {
    // Ids 0 … 9 fill the history (newest first: 9 … 0); 4 is entry 5, 5 is entry 4.
    Script script{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6}};
    L g(TessTypes::Tri1, script.Source());
    for (int i = 0; i < 10; ++i) {
        Access::Generate(g);
    }
    // The five newest are 9 8 7 6 5, so 4 is accepted at the first draw although it is still in
    // the history.
    EXPECT_EQ(Access::Generate(g)->shapeId, 4);
    EXPECT_EQ(*script.draws, 11);
    // Now 5 is among the five newest (4 9 8 7 6 5 …: entry 5, so not compared), but 6 is.
    EXPECT_EQ(Access::Generate(g)->shapeId, 5);
    EXPECT_EQ(*script.draws, 12);
    // Entries 0 to 9 now read 5 4 9 8 7 6 5 4 3 2.
    const auto& h = g.GetShapeIdHistory();
    EXPECT_EQ(h[0], 5);
    EXPECT_EQ(h[1], 4);
    EXPECT_EQ(h[9], 2);  // 0 and 1 have been shifted out
}

TEST(FallGameLogic, AQueueItemSharesTheCatalogueGroupAndCentresItsTiles) {
    L g(TessTypes::Hexa2, Always(6));
    const auto item = Access::Generate(g);
    EXPECT_EQ(item->gameLogic, &g);
    // Comparing addresses shows that the item refers to the catalogue's own group and not to a
    // copy, so a change made through the item would change the catalogue too.
    EXPECT_EQ(item->coordGroup.get(), &g.GetShapeRepository().Item(6));
    EXPECT_EQ(item->tileGroup->Count(), 4);
    EXPECT_NEAR(item->tileGroup->Center().x, 0.0f, 1e-6f);
    EXPECT_NEAR(item->tileGroup->Center().y, 0.0f, 1e-6f);
}

// ---- determinism ----

// A digest of everything a step reports and of the block array.
std::uint64_t Digest(std::uint64_t h, const L::StepOutput& o, const L& g) {
    // Multiplying after each xor makes the digest depend on order as well as on values; even a
    // mixed 0 changes the state. Unsigned arithmetic wraps, so overflow is well defined.
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
    // Takes the exact bit pattern, so a difference in the last bit of a position changes the
    // digest. memcpy avoids the undefined behaviour of reading a float through an integer pointer.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    mix(o.newShapeCreated);
    mix(static_cast<std::uint64_t>(o.newShapeId));
    mix(bits(o.rotationDelta));
    mix(bits(o.shapePosition.x));
    mix(bits(o.shapePosition.y));
    mix(bits(o.ghostPosition.x));
    mix(bits(o.ghostPosition.y));
    mix(o.gameOver);
    mix(o.rowElimination ? o.rowElimination->destroyedCoords->Count() : 0);
    mix(o.dustPositions ? o.dustPositions->size() : 0);
    for (const int b : g.fallenBlocks) {
        // Adding 1 maps a free tile, -1, to 0 and id 0 to 1.
        mix(static_cast<std::uint64_t>(b + 1));
    }
    mix(static_cast<std::uint64_t>(g.score.score));
    return h;
}

std::uint64_t Play(L& g, std::uint32_t inputSeed, int frames) {
    // The output of mt19937 is fixed by the standard, whereas the library's distributions may
    // differ between platforms; plain remainders keep the inputs the same everywhere.
    std::mt19937 r(inputSeed);
    std::uint64_t h = 1469598103934665603ULL;
    for (int f = 0; f < frames; ++f) {
        L::StepInput in;
        // The casts to int come before the subtraction, because unsigned values would wrap below
        // zero. Rotation is -1 to 1 and the move -1.6 to 1.6. About one frame in twenty is a full
        // drop, and such a frame skips the second draw for the fall.
        in.rotationRequest = static_cast<int>(r() % 3) - 1;
        in.moveRequest = static_cast<float>(static_cast<int>(r() % 9) - 4) * 0.4f;
        in.fall = r() % 20 == 0 ? 5000.0f : 0.05f * static_cast<float>(r() % 10);
        if (g.IsGameOver()) {
            g.Resurect();
        }
        // Digest takes the game by reference and reads its blocks after step has returned, so they
        // already include this frame.
        h = Digest(h, g.step(in), g);
    }
    return h;
}

TEST(FallGameLogic, ASeededGameRepeatsExactlyAndACopyContinuesTheSame) {
    for (const TessTypes t : {TessTypes::Tri1, TessTypes::Hexa2}) {
        L a(t, std::uint32_t{7});
        L b(t, std::uint32_t{7});
        EXPECT_EQ(Play(a, 99, 400), Play(b, 99, 400));
        // Copied in the middle of a game, so blocks, queue, history, score and random state must
        // all carry over, and playing one game must not disturb the other.
        L copy(a);
        EXPECT_EQ(Play(a, 5, 300), Play(copy, 5, 300));
        L other(t, std::uint32_t{8});
        // A fresh game with seed 7 is needed for this comparison, since a and b have already moved
        // on.
        L again(t, std::uint32_t{7});
        EXPECT_NE(Play(other, 99, 200), Play(again, 99, 200));
    }
}

TEST(FallGameLogic, AGivenSourceIsDrawnExactlyAsTheGenerator) {
    ShapeRandom reference(123);
    std::vector<int> ids;
    // The source captures reference and ids by reference, so both are declared before the game and
    // outlive it.
    L g(TessTypes::Tri1, [&reference, &ids](int n) {
        const int id = reference.Next(n);
        ids.push_back(id);
        return id;
    });
    L seeded(TessTypes::Tri1, std::uint32_t{123});
    EXPECT_EQ(Play(g, 3, 300), Play(seeded, 3, 300));
    // The first step alone takes four draws; more than eight shows that the source also served
    // later shapes.
    EXPECT_GT(ids.size(), 8u);
}

// ---- odd inputs ----

TEST(FallGameLogic, InputsNoViewSendsAreServedSafely) {
    struct Odd {
        float move;
        float fall;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Odd odd : {Odd{nan, 0.1f}, Odd{inf, 0.1f}, Odd{-inf, 0.1f}, Odd{1e30f, 0.1f},
                          Odd{0.0f, nan}, Odd{0.0f, -3.0f}, Odd{0.0f, inf}}) {
        L g(TessTypes::Tri1, Always(1));
        Start(g);
        const float startY = g.GetTilePosition().targetY;
        L::StepInput in;
        in.moveRequest = odd.move;
        in.fall = odd.fall;
        L::StepOutput out;
        ASSERT_NO_THROW(out = g.step(in));
        // step takes its input by reference and clears the move request, even when the value was
        // NaN or infinite.
        EXPECT_EQ(in.moveRequest, 0.0f);
        EXPECT_TRUE(std::isfinite(out.shapePosition.x) && std::isfinite(out.shapePosition.y));
        const L::TilePosition& tp = g.GetTilePosition();
        EXPECT_TRUE(std::isfinite(tp.targetX) && std::isfinite(tp.targetY));
        // Written as a negation so that NaN is included: NaN > 0 is false, but NaN <= 0 is false
        // as well. The cases with fall NaN and -3 therefore come here.
        if (!(odd.fall > 0.0f)) {
            EXPECT_EQ(tp.targetY, startY) << "a fall that is no fall moves nothing";
        }
    }
}

}  // namespace
}  // namespace tessfall
