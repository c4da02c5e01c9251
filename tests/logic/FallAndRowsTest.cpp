/*
 * Tests how a shape falls, lands and clears rows in FallGameLogic, once for each of two tilings.
 * The fall tests start a game, pass one StepInput per frame to step() and compare the output with
 * the target position, the ghost and the score. The row tests skip the fall: they write blocks
 * straight into the well and hand the last tile to the landing code through Staged. That code
 * returns a record of the well before the drop, while fallenBlocks already holds the result, so
 * old contents must be copied before the landing. Levels count from the bottom, and two of them
 * make up one cell height.
 */
#include "LogicTestUtil.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tessfall {
namespace {

using namespace logictest;

class Tilings : public testing::TestWithParam<TessTypes> {};

// GoogleTest needs a different name for each parameter of a suite. Everything but Tri1 is called
// Hexa2 here, so a third tiling needs its own branch.
std::string TilingName(const testing::TestParamInfo<TessTypes>& info) {
    return info.param == TessTypes::Tri1 ? "Tri1" : "Hexa2";
}

// One fine step of the real fall: a cell height / (levels per cell + 1) / 10.
float FineStep(const L& g) {
    // The tests measure short falls in this unit so that they hold for both tilings. With a level
    // count of 1 it is a twentieth of the cell height.
    return g.tess()->CellSize().y / static_cast<float>(g.GetPatternLevelCount() + 1) / 10.0f;
}

// ---- the fall ----

TEST_P(Tilings, ASmallFallInOpenSpaceLowersTheTargetByExactlyTheFall) {
    L g(GetParam(), Always(2));
    Start(g);
    const float y0 = g.GetTilePosition().targetY;
    // A fall within one fine step is a single subtraction, which is why targetY can be compared
    // exactly below.
    const float fall = 0.9f * FineStep(g);  // within one fine step
    L::StepInput in;
    in.fall = fall;
    const L::StepOutput out = g.step(in);
    EXPECT_FALSE(out.newShapeCreated);
    EXPECT_EQ(g.GetTilePosition().targetY, y0 - fall);
    EXPECT_NEAR(out.shapePosition.y, y0 - fall, 1e-5f);
    EXPECT_EQ(g.score.score, 0);
    // A longer fall is taken in fine float steps: close to the fall, not exactly it.
    L::StepInput longer;
    longer.fall = 1.0f;
    g.step(longer);
    EXPECT_NEAR(g.GetTilePosition().targetY, y0 - fall - 1.0f, 1e-4f);
}

TEST_P(Tilings, ADropFromTheEntryLandsOnTheFloorWhereTheGhostShowed) {
    for (int id = 0; id < 10; ++id) {
        Lines lines;
        L g(GetParam(), Always(id), lines.Sink());
        Start(g);
        // The ghost is copied before the step, because the landing puts a new shape in its place.
        // The trial distance is far greater than the well is high, so the trial ends at the
        // resting place.
        const Tess::IntCoordGroup ghost(*Access::MoveDownTrial(g, 50000.0f));
        L::StepInput in;
        in.fall = 5000.0f;
        const L::StepOutput out = g.step(in);
        EXPECT_TRUE(out.newShapeCreated) << "shape " << id;
        EXPECT_EQ(out.rowElimination, nullptr);
        // A landing by a drop reports the well indices of its tiles as dust, in the order of the
        // ghost's tiles. A landing by the normal fall reports none.
        ASSERT_TRUE(out.dustPositions.has_value());
        const std::vector<int> expected = g.playgroundMapping.CoordToInt(ghost);
        EXPECT_EQ(*out.dustPositions, expected) << "shape " << id;
        for (const int i : expected) {
            EXPECT_EQ(g.fallenBlocks[static_cast<std::size_t>(i)], id);
        }
        // The well was empty, so an equal count shows that nothing was written outside the shape.
        EXPECT_EQ(Occupied(g), ghost.Count());
        // It rests: one cell lower would leave the well.
        Tess::IntCoordGroup lower(ghost);
        lower.Move(0, -1);
        bool outside = false;
        for (int t = 0; t < lower.Count(); ++t) {
            outside = outside || !g.playgroundMapping.Contains(lower.Item(t));
        }
        EXPECT_TRUE(outside) << "shape " << id;
        EXPECT_EQ(g.score.score, 1);
        EXPECT_EQ(lines.CountStartingWith("DROP ->>> old targetY:"), 1);
    }
}

TEST_P(Tilings, ADropOfAShapeExactlyAtItsRestingHeightLandsInThatFrame) {
    L g(GetParam(), Always(5));
    Start(g);
    // The shape already stands at the ghost's height, so the drop has no way left to go. It must
    // still land in this frame and leave disableBigFall off, unlike a drop from below the rest.
    PlaceAt(g, g.GetTilePosition().targetX, g.GetGhostTile()->Center().y);
    // The tiles are read before the step, since the landing replaces the falling shape.
    const std::vector<int> rest =
        g.playgroundMapping.CoordToInt(*g.GetTilePosition().shapeIntCoord);
    L::StepInput in;
    in.fall = 5000.0f;
    const L::StepOutput out = g.step(in);
    EXPECT_TRUE(out.newShapeCreated);
    EXPECT_FALSE(in.disableBigFall);
    ASSERT_TRUE(out.dustPositions.has_value());
    EXPECT_EQ(*out.dustPositions, rest);
    EXPECT_EQ(g.score.score, 1);
}

TEST_P(Tilings, ADropOfAShapeThatHasSunkBelowItsRestIsLiftedAndLandsLater) {
    L g(GetParam(), Always(6));
    Start(g);
    const float restY = g.GetGhostTile()->Center().y;
    PlaceAt(g, g.GetTilePosition().targetX, restY);
    const std::vector<int> rest =
        g.playgroundMapping.CoordToInt(*g.GetTilePosition().shapeIntCoord);
    // A few fine steps below the rest: still snaps to the resting place, so no landing yet.
    // (From one step below, a drop passes half a cell just as it meets the first colliding
    // snap and lands.)
    L::StepInput sink;
    sink.fall = 3.0f * FineStep(g);
    const L::StepOutput sunk = g.step(sink);
    ASSERT_FALSE(sunk.newShapeCreated);
    ASSERT_LT(g.GetTilePosition().targetY, restY);
    // Below its rest the shape is still shown at the ghost, never lower.
    EXPECT_LT(g.GetTilePosition().shapeTile->Center().y, sunk.ghostPosition.y);
    EXPECT_EQ(sunk.shapePosition, sunk.ghostPosition);

    // The drop would have to move the shape up, so it only sets the target back to the rest height
    // and lands nothing. It sets disableBigFall in the caller's input, after which IsBigFall() is
    // false although the fall is still 5000.
    L::StepInput drop;
    drop.fall = 5000.0f;
    const L::StepOutput lifted = g.step(drop);
    EXPECT_FALSE(lifted.newShapeCreated);
    EXPECT_TRUE(drop.disableBigFall);
    EXPECT_FALSE(drop.IsBigFall());
    EXPECT_FALSE(lifted.dustPositions.has_value());
    EXPECT_EQ(g.GetTilePosition().targetY, restY);
    EXPECT_EQ(g.score.score, 0);

    // The normal fall lands it once it has sunk more than half a cell below the rest.
    const float cellHeight = g.tess()->CellSize().y;
    // The count starts with the target back at the rest height. A cell height of 1 would take
    // about 10 frames of 0.05. The limit of 100 frames ends the loop if the shape never lands.
    int frames = 0;
    L::StepOutput out;
    do {
        L::StepInput fall;
        fall.fall = 0.05f;
        out = g.step(fall);
        ++frames;
    } while (!out.newShapeCreated && frames < 100);
    EXPECT_TRUE(out.newShapeCreated);
    // The landing shows only at the end of a frame, so the distance may be off by one frame's fall
    // plus one fine step.
    EXPECT_NEAR(static_cast<float>(frames) * 0.05f, 0.5f * cellHeight, 0.05f + FineStep(g));
    EXPECT_FALSE(out.dustPositions.has_value());
    for (const int i : rest) {
        EXPECT_EQ(g.fallenBlocks[static_cast<std::size_t>(i)], 6);
    }
}

TEST_P(Tilings, AShapeMovedNearItsRestIsSetAtTheGhostAndDoesNotLandInThatFrame) {
    L g(GetParam(), Always(7));
    Start(g);
    // Just above the rest, a fall of 1.5 alone would land the shape. The sideways move in the same
    // frame is what holds it back.
    PlaceAt(g, g.GetTilePosition().targetX, g.GetGhostTile()->Center().y + 0.01f);
    L::StepInput in;
    in.moveRequest = g.HorizontalStep();
    in.fall = 1.5f;  // would take it well below its rest
    const L::StepOutput out = g.step(in);
    EXPECT_FALSE(out.newShapeCreated);
    EXPECT_EQ(g.score.score, 0);
    // The ghost is read again after the step, because the move may have given the shape another
    // resting height.
    EXPECT_EQ(g.GetTilePosition().targetY, g.GetGhostTile()->Center().y);
    EXPECT_EQ(out.shapePosition, out.ghostPosition);
    // Not moved: the fall goes on and lands it.
    L::StepInput next;
    // The same fall without a move request lands the shape, so the move delays the landing by one
    // frame only.
    next.fall = 1.5f;
    EXPECT_TRUE(g.step(next).newShapeCreated);
    EXPECT_EQ(g.score.score, 1);
}

TEST_P(Tilings, TheGhostTrialLeavesTheShapeWhereItWas) {
    L g(GetParam(), Always(3));
    Start(g);
    const L::TilePosition before(g.GetTilePosition());
    const auto ghost = Access::MoveDownTrial(g, 50000.0f);
    ASSERT_NE(ghost, nullptr);
    // This refers to the live position, while the copy above was made before the trial.
    const L::TilePosition& after = g.GetTilePosition();
    EXPECT_EQ(after.targetY, before.targetY);
    EXPECT_EQ(after.targetX, before.targetX);
    for (int i = 0; i < after.shapeTile->Count(); ++i) {
        EXPECT_EQ(after.shapeTile->Item(i).center, before.shapeTile->Item(i).center);
    }
}

// ---- rows ----

// A game with a falling shape of id 5 whose landing is staged by hand with one tile.
struct Staged {
    // The landing code writes the current shape id into the tiles it is given. Setting it to 5
    // here is what lets the tests look for 5 where a staged tile landed.
    explicit Staged(TessTypes type) : g(type, Always(5)) {
        Start(g);
        Access::SetShapeId(g, 5);
    }

    // Lands a single tile: position `j` of level `level`.
    std::shared_ptr<const L::RowElimination> LandAt(int level, int j) {
        const Tess::IntCoord& c = g.GetRowEliminationRows().Item(level).Item(j);
        L::StepInput in;
        L::StepOutput out;
        return Access::DeleteOldShape(g, Group(g.tess(), {{c.x, c.y, c.tile}}), in, out);
    }

    int Index(int level, int j) const {
        return LevelIndices(g, level)[static_cast<std::size_t>(j)];
    }
    // Gives the shape id stored at that place, or -1 if it is empty.
    int Block(int level, int j) const {
        return g.fallenBlocks[static_cast<std::size_t>(Index(level, j))];
    }
    int Levels() const { return g.GetRowEliminationRows().Count(); }
    int LevelSize(int level) const { return g.GetRowEliminationRows().Item(level).Count(); }

    L g;
};

// Whether index i is the top tile of its column in the well.
bool IsColumnTop(const L& g, int i) {
    // Move() counts in whole cells, so the tile above in the column is two levels higher, not one.
    Tess::IntCoord c = g.playgroundMapping.IntToCoord(i);
    c.Move(0, 1);
    return !g.playgroundMapping.Contains(c);
}

TEST_P(Tilings, OneFullCellRowAtTheBottomGoesAndEverythingAboveFallsOneCell) {
    Staged s(GetParam());
    // FillLevel takes the level, the id to write and the positions to leave empty. Level 0 lacks
    // only position 0, so the landing there completes levels 0 and 1 together. Levels 2 and 3 keep
    // their gaps and must survive.
    FillLevel(s.g, 0, 1, {0});
    FillLevel(s.g, 1, 2);
    FillLevel(s.g, 2, 3, {1});
    FillLevel(s.g, 3, 4, {0, 2});
    const int top = s.Levels() - 1;
    // A lone block at the very top shows that the fall reaches the last cell row and leaves it
    // empty behind.
    s.g.fallenBlocks[static_cast<std::size_t>(s.Index(top, 0))] = 8;
    const std::vector<std::int32_t> before = s.g.fallenBlocks;

    const auto record = s.LandAt(0, 0);
    ASSERT_NE(record, nullptr);
    const int rowTiles = s.LevelSize(0) + s.LevelSize(1);
    ASSERT_EQ(record->destroyedCoords->Count(), rowTiles);
    // Upper level first.
    EXPECT_EQ(Triples(*record->destroyedCoords).front(),
              Triples(s.g.GetRowEliminationRows().Item(1)).front());
    EXPECT_EQ(record->maxFallHeight, 1);
    for (int i = 0; i < s.g.playgroundMapping.IndexCount(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The index range can include places outside the well, and those have no fall height.
        if (!s.g.playgroundMapping.Contains(i)) {
            EXPECT_EQ(record->fallHeight[at], 0);
            continue;
        }
        EXPECT_EQ(record->fallHeight[at], IsColumnTop(s.g, i) ? 0 : 1) << "index " << i;
    }
    // The copy before the drop: the landed tile in, destroyed tiles marked.
    for (int j = 0; j < s.LevelSize(0); ++j) {
        EXPECT_EQ(record->fallenBlocksBeforeDrop[static_cast<std::size_t>(s.Index(0, j))],
                  L::DELETED_BLOCK_CODE);
    }
    EXPECT_EQ(record->fallenBlocksBeforeDrop[static_cast<std::size_t>(s.Index(2, 0))], 3);
    // Levels 2 and 3 are now levels 0 and 1; the top cell row is empty.
    for (int j = 0; j < s.LevelSize(0); ++j) {
        EXPECT_EQ(s.Block(0, j), before[static_cast<std::size_t>(s.Index(2, j))]);
        EXPECT_EQ(s.Block(1, j), before[static_cast<std::size_t>(s.Index(3, j))]);
    }
    // One cell down is two levels down, so the block from level top is now at top - 2.
    EXPECT_EQ(s.Block(top - 2, 0), 8);
    EXPECT_EQ(s.Block(top, 0), -1);
    // The mark for destroyed tiles belongs in the record's copy only and must not stay in the live
    // well.
    for (const int b : s.g.fallenBlocks) {
        EXPECT_NE(b, L::DELETED_BLOCK_CODE);
    }
    // One point for the landing and five for a single row.
    EXPECT_EQ(s.g.score.score, 1 + 5);
}

TEST_P(Tilings, FullLevelsShortOfACellHeightStay) {
    Staged s(GetParam());
    // Level 0 becomes full but level 1 is empty. One full level is half a cell height, so nothing
    // goes and only the landing scores.
    FillLevel(s.g, 0, 1, {2});
    const auto record = s.LandAt(0, 2);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(s.Block(0, 2), 5);
    EXPECT_EQ(Occupied(s.g), s.LevelSize(0));
    EXPECT_EQ(s.g.score.score, 1);
}

// Full levels are paired from the bottom: 0 and 1 go, and level 2 has no partner. It falls to
// level 0 still full and stays there, as one landing clears rows only once.
TEST_P(Tilings, OfThreeFullLevelsTheLowerTwoGoAndTheThirdFallsStillFull) {
    Staged s(GetParam());
    FillLevel(s.g, 0, 1);
    FillLevel(s.g, 1, 2);
    FillLevel(s.g, 2, 3, {0});
    const std::vector<std::int32_t> before = s.g.fallenBlocks;
    const auto record = s.LandAt(2, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->destroyedCoords->Count(), s.LevelSize(0) + s.LevelSize(1));
    for (int j = 0; j < s.LevelSize(0); ++j) {
        // The copy was made before the landing, when position 0 was still empty, so the landed id
        // is named directly.
        const int expected = j == 0 ? 5 : before[static_cast<std::size_t>(s.Index(2, j))];
        EXPECT_EQ(s.Block(0, j), expected);
        EXPECT_EQ(s.Block(2, j), -1);
    }
    EXPECT_EQ(s.g.score.score, 1 + 5);
}

TEST_P(Tilings, TwoSeparateCellRowsGoAndTheBlocksBetweenAndAboveFallOneAndTwoCells) {
    Staged s(GetParam());
    FillLevel(s.g, 0, 1);
    FillLevel(s.g, 1, 1);
    FillLevel(s.g, 2, 6, {0});  // not full: stays, falls one cell
    // The second row is made of levels 3 and 4, so a cell row may start at an odd level.
    FillLevel(s.g, 3, 1);
    FillLevel(s.g, 4, 1, {1});
    FillLevel(s.g, 5, 7, {0});  // above both: falls two cells
    const std::vector<std::int32_t> before = s.g.fallenBlocks;
    const auto record = s.LandAt(4, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->destroyedCoords->Count(),
              s.LevelSize(0) + s.LevelSize(1) + s.LevelSize(3) + s.LevelSize(4));
    EXPECT_EQ(record->maxFallHeight, 2);
    for (int j = 0; j < s.LevelSize(2); ++j) {
        EXPECT_EQ(record->fallHeight[static_cast<std::size_t>(s.Index(2, j))], 1);
        EXPECT_EQ(record->fallHeight[static_cast<std::size_t>(s.Index(5, j))], 2);
        EXPECT_EQ(s.Block(0, j), before[static_cast<std::size_t>(s.Index(2, j))]);
        // Two cells are four levels, so level 5 ends at level 1, while level 2 falls one cell to
        // level 0.
        EXPECT_EQ(s.Block(1, j), before[static_cast<std::size_t>(s.Index(5, j))]);
        EXPECT_EQ(s.Block(2, j), -1);
        EXPECT_EQ(s.Block(5, j), -1);
    }
    // Two rows at game level 1: 1 + 5 × (1 + 2).
    EXPECT_EQ(s.g.score.score, 1 + 15);
}

TEST_P(Tilings, ALandingAboveTheMarkEndsTheGameButItsRowsStillGoAndScore) {
    Staged s(GetParam());
    FillLevel(s.g, 0, 1, {3});
    FillLevel(s.g, 1, 1);
    int high = 0;
    // Finds the lowest level whose first tile lies above the game-over mark.
    while (s.g.GetRowEliminationRows().Item(high).Item(0).RealCoord().y <= s.g.gameOverWaterMark) {
        ++high;
    }
    const Tess::IntCoord& gap = s.g.GetRowEliminationRows().Item(0).Item(3);
    const Tess::IntCoord& above = s.g.GetRowEliminationRows().Item(high).Item(3);
    L::StepInput in;
    L::StepOutput out;
    // Both tiles land in one group: one ends the game above the mark and the other fills the gap
    // in level 0. The row must still be cleared and scored although the game is over.
    const auto record = Access::DeleteOldShape(
        s.g, Group(s.g.tess(), {{above.x, above.y, above.tile}, {gap.x, gap.y, gap.tile}}), in,
        out);
    EXPECT_TRUE(s.g.IsGameOver());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->destroyedCoords->Count(), s.LevelSize(0) + s.LevelSize(1));
    EXPECT_EQ(s.g.score.score, 1 + 5);
    // The tile above the mark fell one cell with the rest.
    EXPECT_EQ(s.Block(high - 2, 3), 5);
    // After the game is over no new shape follows, so both shape pointers are null and must be
    // checked before use.
    EXPECT_EQ(s.g.GetTilePosition().shapeTile, nullptr);
    EXPECT_EQ(s.g.GetTilePosition().shapeIntCoord, nullptr);
}

TEST_P(Tilings, ALandingThatCompletesNoRowLeavesTheShapeIdInItsTiles) {
    Staged s(GetParam());
    // The tile lands on an empty level with nothing under it and stays there, since blocks fall
    // only when a row below them goes.
    EXPECT_EQ(s.LandAt(3, 2), nullptr);
    EXPECT_EQ(s.Block(3, 2), 5);
    EXPECT_EQ(Occupied(s.g), 1);
    EXPECT_EQ(s.g.score.score, 1);
}

// The drop as the rules write it: for each destroyed tile, upper ones first, the column above
// it moves down one cell tile by tile, as long as the well goes on, and the last tile empties.
void ShiftColumnsOncePerDestroyedTile(const L& g, const Tess::IntCoordGroup& destroyed,
                                      std::vector<std::int32_t>& blocks,
                                      std::vector<std::int32_t>& fallHeight) {
    const auto& well = g.playgroundMapping;
    fallHeight.assign(blocks.size(), 0);
    for (int i = 0; i < destroyed.Count(); ++i) {
        Tess::IntCoord c = destroyed.Item(i);
        auto f = static_cast<std::size_t>(well.CoordToInt(c));
        // A column of four holding X, a, b, empty, with X destroyed, becomes a, b, empty, empty.
        // The fall heights are 1, 1, 1, 0: each index counts how often it took the value from
        // above, and the top one never does.
        for (;;) {
            c.Move(0, 1);
            const auto l = static_cast<std::size_t>(well.CoordToInt(c));
            if (!well.Contains(c)) {
                blocks[f] = -1;
                break;
            }
            blocks[f] = blocks[l];
            fallHeight[f] += 1;
            f = l;
        }
    }
}

TEST_P(Tilings, RowsGoAsIfEachColumnShiftedOncePerDestroyedTile) {
    // The fixed seed gives the same 60 wells in each run, so a reported trial number can be
    // repeated.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 60; ++trial) {
        Staged s(GetParam());
        // Random blocks up to a random height, some levels full, one tile left to land.
        const int height = 2 + static_cast<int>(rng() % 30);
        for (int level = 0; level < height; ++level) {
            const bool full = rng() % 3 == 0;
            const std::vector<int> indices = LevelIndices(s.g, level);
            for (const int index : indices) {
                if (full || rng() % 4 != 0) {
                    s.g.fallenBlocks[static_cast<std::size_t>(index)] = static_cast<int>(rng() % 9);
                }
            }
        }
        const int level = static_cast<int>(rng() % static_cast<unsigned>(height));
        const int j = static_cast<int>(rng() % static_cast<unsigned>(s.LevelSize(level)));
        // The chosen place is emptied so that the landing has a free tile to fill, even in a full
        // level.
        s.g.fallenBlocks[static_cast<std::size_t>(s.Index(level, j))] = -1;
        std::vector<std::int32_t> landed = s.g.fallenBlocks;
        landed[static_cast<std::size_t>(s.Index(level, j))] = 5;

        const auto record = s.LandAt(level, j);
        // Without a completed row the well must hold the landed tile and be otherwise unchanged.
        if (!record) {
            EXPECT_EQ(s.g.fallenBlocks, landed);
            continue;
        }
        std::vector<std::int32_t> fallHeight;
        std::vector<std::int32_t> expected = landed;
        // The model takes its destroyed tiles from the record, so this compares how the columns
        // drop. Which rows are chosen is covered by the staged tests above.
        ShiftColumnsOncePerDestroyedTile(s.g, *record->destroyedCoords, expected, fallHeight);
        EXPECT_EQ(s.g.fallenBlocks, expected) << "trial " << trial;
        EXPECT_EQ(record->fallHeight, fallHeight) << "trial " << trial;
        // The marks go into landed only now, after expected was copied from it, or the model would
        // start from a well that already holds them.
        for (int i = 0; i < record->destroyedCoords->Count(); ++i) {
            landed[static_cast<std::size_t>(s.g.playgroundMapping.CoordToInt(
                record->destroyedCoords->Item(i)))] = L::DELETED_BLOCK_CODE;
        }
        EXPECT_EQ(record->fallenBlocksBeforeDrop, landed) << "trial " << trial;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Tilings, testing::Values(TessTypes::Tri1, TessTypes::Hexa2),
                         TilingName);

}  // namespace
}  // namespace tessfall
