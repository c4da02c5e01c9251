// What a landing allocates, counted by the benchmarks' allocation counter (bench/), which
// replaces the global operator new of this program alone: a landing makes at most eight
// allocations whatever rows it clears, since the record of the elimination before is written
// over once nothing holds it; a record someone still holds is never written over, and one
// written over reads exactly as a new one.

#include "AllocationCounter.h"
#include "LogicTestUtil.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tessfall {
namespace {

using namespace logictest;

class Landings : public testing::TestWithParam<TessTypes> {};

std::string TilingName(const testing::TestParamInfo<TessTypes>& info) {
    return info.param == TessTypes::Tri1 ? "Tri1" : "Hexa2";
}

// A game whose first shape (always the same id) has just entered.
L Entered(TessTypes type) {
    L g(type, Always(2));
    L::StepInput in;
    g.step(in);
    return g;
}

// Empties the well and fills its lowest `cellRows` cell rows.
void SetRows(L& g, int cellRows) {
    std::fill(g.fallenBlocks.begin(), g.fallenBlocks.end(), -1);
    const auto& rows = g.GetRowEliminationRows();
    for (int level = 0; level < cellRows * g.GetPatternLevelCount(); ++level) {
        for (const int index : g.playgroundMapping.CoordToInt(rows.Item(level))) {
            g.fallenBlocks[static_cast<std::size_t>(index)] = 0;
        }
    }
}

L::StepInput Drop() {
    L::StepInput drop;
    drop.fall = 5000.0f;
    return drop;
}

// A drop onto `cellRows` full cell rows; the output is dropped at once, as a player that does
// not animate would.
void DropOnto(L& g, int cellRows) {
    SetRows(g, cellRows);
    L::StepInput drop = Drop();
    const L::StepOutput out = g.step(drop);
    ASSERT_TRUE(out.newShapeCreated);
    ASSERT_FALSE(out.gameOver);
    ASSERT_EQ(static_cast<bool>(out.rowElimination), cellRows > 0);
}

struct RecordValues {
    std::vector<Tess::IntCoord> destroyed;
    std::vector<std::int32_t> before;
    std::vector<std::int32_t> fallHeight;
    std::int32_t maxFallHeight = 0;
};

RecordValues ValuesOf(const L::RowElimination& record) {
    RecordValues v;
    for (int i = 0; i < record.destroyedCoords->Count(); ++i) {
        v.destroyed.push_back(record.destroyedCoords->Item(i));
    }
    v.before = record.fallenBlocksBeforeDrop;
    v.fallHeight = record.fallHeight;
    v.maxFallHeight = record.maxFallHeight;
    return v;
}

void ExpectSame(const RecordValues& a, const RecordValues& b, const std::string& what) {
    EXPECT_TRUE(a.destroyed == b.destroyed) << what;
    EXPECT_EQ(a.before, b.before) << what;
    EXPECT_EQ(a.fallHeight, b.fallHeight) << what;
    EXPECT_EQ(a.maxFallHeight, b.maxFallHeight) << what;
}

TEST_P(Landings, ALandingMakesAtMostEightAllocationsWhateverRowsItClears) {
    struct Case {
        int cellRows;
        long long most;
    };
    for (const Case c : {Case{0, 8}, Case{1, 8}, Case{4, 8}}) {
        L g = Entered(GetParam());
        for (int i = 0; i < 5; ++i) {
            DropOnto(g, c.cellRows);  // warm: every scratch vector at its size
        }
        constexpr int kCounted = 20;
        long long allocations = 0;
        for (int i = 0; i < kCounted; ++i) {
            SetRows(g, c.cellRows);
            L::StepInput drop = Drop();
            const long long before = bench::AllocationCount();
            const L::StepOutput out = g.step(drop);
            allocations += bench::AllocationCount() - before;
            ASSERT_EQ(static_cast<bool>(out.rowElimination), c.cellRows > 0);
        }
        EXPECT_LE(allocations, c.most * kCounted) << c.cellRows << " cell rows cleared";
    }
}

// The view holds an elimination's record through its animation: the next elimination makes a
// record of its own and leaves the held one as it was.
TEST_P(Landings, ARecordStillHeldIsNeverWrittenOver) {
    L g = Entered(GetParam());
    DropOnto(g, 4);
    SetRows(g, 4);
    L::StepInput drop = Drop();
    const std::shared_ptr<const L::RowElimination> held = g.step(drop).rowElimination;
    ASSERT_TRUE(held);
    const RecordValues kept = ValuesOf(*held);
    const std::shared_ptr<const Tess::IntCoordGroup> heldGroup = held->destroyedCoords;

    SetRows(g, 1);
    L::StepInput again = Drop();
    const std::shared_ptr<const L::RowElimination> next = g.step(again).rowElimination;
    ASSERT_TRUE(next);
    EXPECT_NE(next.get(), held.get());
    EXPECT_NE(next->destroyedCoords.get(), heldGroup.get());
    ExpectSame(ValuesOf(*held), kept, "the held record");
    EXPECT_LT(next->destroyedCoords->Count(), held->destroyedCoords->Count());
}

// A record written over (after eliminations of other sizes) reads as the record a game without
// one to reuse makes in the same state: a copy of the game, which starts without it.
TEST_P(Landings, ARecordWrittenOverReadsAsANewOne) {
    L g = Entered(GetParam());
    DropOnto(g, 4);
    // Each record is written over the one before, of another size.
    for (const int cellRows : {1, 4, 2, 1, 4}) {
        L fresh(g);
        SetRows(g, cellRows);
        SetRows(fresh, cellRows);
        L::StepInput drop = Drop();
        L::StepInput freshDrop = Drop();
        const auto reused = g.step(drop).rowElimination;
        const auto made = fresh.step(freshDrop).rowElimination;
        ASSERT_TRUE(reused && made);
        ExpectSame(ValuesOf(*reused), ValuesOf(*made), std::to_string(cellRows) + " cell rows");
        EXPECT_EQ(g.fallenBlocks, fresh.fallenBlocks);
    }
}

INSTANTIATE_TEST_SUITE_P(Tilings, Landings, testing::Values(TessTypes::Tri1, TessTypes::Hexa2),
                         TilingName);

}  // namespace
}  // namespace tessfall
