// Figures for the rules: one frame of each kind the step meets in play, a new game, and the
// allocations of each kind of step in a game that keeps playing.
// Run: build/native-release/bench/logic_bench (the median of --benchmark_repetitions=N is the
// figure to quote). The first argument is the tiling, 1 Tri1 and 4 Hexa2; where there is a
// second, it is the wall (-1 left, +1 right) or the number of cell rows a landing clears.
#include "AllocationCounter.h"
#include "logic/FallGameLogic.h"
#include "tess/Tess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessfall {
namespace {

using L = FallGameLogic;
using TessTypes = Tess::TessTypes;

TessTypes TypeOf(const benchmark::State& state) {
    return static_cast<TessTypes>(state.range(0));
}

// A game whose first shape (always the same id) has just entered.
L Entered(TessTypes type, int id) {
    L g(type, [id](int) { return id; });
    L::StepInput in;
    g.step(in);
    return g;
}

// The entered shape pushed sideways as far as it goes: side -1 to the left wall, +1 right.
L AgainstWall(TessTypes type, int id, int side) {
    L g = Entered(type, id);
    L::StepInput push;
    push.moveRequest =
        static_cast<float>(side) * (g.playgroundMapping.maxRealX - g.playgroundMapping.minRealX);
    g.step(push);
    return g;
}

// Blocks up to just below the water mark, one tile left free per level so that none is full.
void FillToTheMark(L& g) {
    const auto& rows = g.GetRowEliminationRows();
    for (int level = 0; level < rows.Count(); ++level) {
        if (rows.Item(level).Item(0).RealCoord().y > g.gameOverWaterMark) {
            break;
        }
        const std::vector<int> indices = g.playgroundMapping.CoordToInt(rows.Item(level));
        for (std::size_t j = 1; j < indices.size(); ++j) {
            g.fallenBlocks[static_cast<std::size_t>(indices[j])] = 0;
        }
    }
}

// The lowest `cellRows` cell rows full, and the entered shape brought down to a little above
// its resting place on them, so that a frame's fall lands it and clears them.
L AboveFullRows(TessTypes type, int id, int cellRows) {
    L g(type, [id](int) { return id; });
    const int levels = cellRows * g.GetPatternLevelCount();
    const auto& rows = g.GetRowEliminationRows();
    for (int level = 0; level < levels; ++level) {
        for (const int index : g.playgroundMapping.CoordToInt(rows.Item(level))) {
            g.fallenBlocks[static_cast<std::size_t>(index)] = 0;
        }
    }
    L::StepInput in;
    const L::StepOutput entered = g.step(in);
    L::StepInput lower;
    lower.fall = entered.shapePosition.y - entered.ghostPosition.y - 0.1f;
    g.step(lower);
    return g;
}

// Times one step from the state of `start` with `input`, on a copy that has first stepped
// once with an empty input (no turn, no move, no fall: nothing moves that matters), so that the
// step timed is one of a game that has played before. Neither the copy nor that first step is
// timed.
void StepFrom(benchmark::State& state, const L& start, const L::StepInput& input) {
    std::optional<L> g;
    for (auto _ : state) {
        state.PauseTiming();
        g.emplace(start);
        L::StepInput idle;
        g->step(idle);
        L::StepInput in = input;
        state.ResumeTiming();
        benchmark::DoNotOptimize(g->step(in));
    }
}

// Small falls of 0.05 from `start`, started again every 200 frames (well before the shape
// reaches the floor).
void FallFrom(benchmark::State& state, const L& start) {
    std::optional<L> g(start);
    int frames = 0;
    for (auto _ : state) {
        L::StepInput in;
        in.fall = 0.05f;
        benchmark::DoNotOptimize(g->step(in));
        if (++frames == 200) {
            state.PauseTiming();
            g.emplace(start);
            frames = 0;
            state.ResumeTiming();
        }
    }
}

L::StepInput Drop() {
    L::StepInput drop;
    drop.fall = 5000.0f;
    return drop;
}

// A small fall of a shape in open space: the ghost trial and a few fine steps.
void BM_OrdinaryFrame(benchmark::State& state) {
    FallFrom(state, Entered(TypeOf(state), 2));
}

// The same beside a wall.
void BM_OrdinaryFrameAgainstWall(benchmark::State& state) {
    FallFrom(state, AgainstWall(TypeOf(state), 2, static_cast<int>(state.range(1))));
}

void BM_DropOntoEmptyWell(benchmark::State& state) {
    StepFrom(state, Entered(TypeOf(state), 2), Drop());
}

// A drop from the entry height of a shape standing against a wall.
void BM_DropAgainstWall(benchmark::State& state) {
    StepFrom(state, AgainstWall(TypeOf(state), 2, static_cast<int>(state.range(1))), Drop());
}

void BM_DropOntoHighStack(benchmark::State& state) {
    L start = Entered(TypeOf(state), 2);
    FillToTheMark(start);
    StepFrom(state, start, Drop());
}

// The frame in which a shape lands by the ordinary fall, clearing 0, 1 or 4 cell rows, and the
// next shape enters.
void BM_Landing(benchmark::State& state) {
    L::StepInput fall;
    fall.fall = 1.5f;  // more than half a cell below the rest: the snap meets the blocks
    StepFrom(state, AboveFullRows(TypeOf(state), 2, static_cast<int>(state.range(1))), fall);
}

// A turn of a shape pushed against the left wall: the candidate search beside the wall.
void BM_TurnAgainstWall(benchmark::State& state) {
    L::StepInput turn;
    turn.rotationRequest = 1;
    StepFrom(state, AgainstWall(TypeOf(state), 1, -1), turn);
}

void BM_SideMoveTwoAndAHalfColumns(benchmark::State& state) {
    const L start = Entered(TypeOf(state), 3);
    L::StepInput move;
    move.moveRequest = 2.5f * start.HorizontalStep();
    StepFrom(state, start, move);
}

// Construction: catalogue, well, levels.
void BM_NewGame(benchmark::State& state) {
    std::uint32_t seed = 1;
    long long allocations = 0;
    long long games = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        L g(TypeOf(state), seed++);
        allocations += bench::AllocationCount() - before;
        ++games;
        benchmark::DoNotOptimize(g.fallenBlocks.data());
    }
    state.counters["allocs"] = games > 0 ? static_cast<double>(allocations) / games : 0.0;
}

// Allocations per step of `kind`, in a game that has already taken a few such steps: `prepare`
// readies the game before each step (outside the count), `next` gives the step's input.
template <class Prepare, class Next>
double AllocationsPerStep(L& g, Prepare prepare, Next next) {
    constexpr int warmUp = 5;
    constexpr int counted = 100;
    long long allocations = 0;
    for (int i = 0; i < warmUp + counted; ++i) {
        prepare(g);
        L::StepInput in = next(i);
        const long long before = bench::AllocationCount();
        g.step(in);
        if (i >= warmUp) {
            allocations += bench::AllocationCount() - before;
        }
    }
    return static_cast<double>(allocations) / counted;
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

// The allocations of each kind of step, one after another in one game (not timed): small falls,
// side moves of 2.5 columns there and back, turns against a wall one way and back, drops onto
// an empty well, and drops onto four full cell rows, which they clear.
void BM_StepAllocations(benchmark::State& state) {
    const TessTypes type = TypeOf(state);
    const auto none = [](L&) {};
    const auto fall = [](int) {
        L::StepInput in;
        in.fall = 0.01f;
        return in;
    };
    double ordinary = 0.0;
    double sideMove = 0.0;
    double turn = 0.0;
    double landing = 0.0;
    double landingFourRows = 0.0;
    for (auto _ : state) {
        L g = Entered(type, 2);
        ordinary = AllocationsPerStep(g, none, fall);
        L moving = Entered(type, 3);
        sideMove = AllocationsPerStep(moving, none, [&moving](int i) {
            L::StepInput in;
            in.moveRequest = (i % 2 == 0 ? 2.5f : -2.5f) * moving.HorizontalStep();
            return in;
        });
        L turning = AgainstWall(type, 1, -1);
        turn = AllocationsPerStep(turning, none, [](int i) {
            L::StepInput in;
            in.rotationRequest = i % 2 == 0 ? 1 : -1;
            return in;
        });
        L dropping = Entered(type, 2);
        landing = AllocationsPerStep(
            dropping, [](L& d) { SetRows(d, 0); }, [](int) { return Drop(); });
        L clearing = Entered(type, 2);
        landingFourRows = AllocationsPerStep(
            clearing, [](L& d) { SetRows(d, 4); }, [](int) { return Drop(); });
    }
    state.counters["ordinary_frame"] = ordinary;
    state.counters["side_move"] = sideMove;
    state.counters["turn"] = turn;
    state.counters["landing"] = landing;
    state.counters["landing_4_rows"] = landingFourRows;
}

constexpr int kTri1 = static_cast<int>(TessTypes::Tri1);
constexpr int kHexa2 = static_cast<int>(TessTypes::Hexa2);

void Tilings(benchmark::internal::Benchmark* b) {
    b->Arg(kTri1)->Arg(kHexa2)->Unit(benchmark::kMicrosecond);
}

void TilingsAndWalls(benchmark::internal::Benchmark* b) {
    for (const int tiling : {kTri1, kHexa2}) {
        b->Args({tiling, -1})->Args({tiling, 1});
    }
    b->Unit(benchmark::kMicrosecond);
}

void TilingsAndRows(benchmark::internal::Benchmark* b) {
    for (const int tiling : {kTri1, kHexa2}) {
        b->Args({tiling, 0})->Args({tiling, 1})->Args({tiling, 4});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_OrdinaryFrame)->Apply(Tilings);
BENCHMARK(BM_OrdinaryFrameAgainstWall)->Apply(TilingsAndWalls);
BENCHMARK(BM_DropOntoEmptyWell)->Apply(Tilings);
BENCHMARK(BM_DropAgainstWall)->Apply(TilingsAndWalls);
BENCHMARK(BM_DropOntoHighStack)->Apply(Tilings);
BENCHMARK(BM_Landing)->Apply(TilingsAndRows);
BENCHMARK(BM_TurnAgainstWall)->Apply(Tilings);
BENCHMARK(BM_SideMoveTwoAndAHalfColumns)->Apply(Tilings);
BENCHMARK(BM_NewGame)->Apply(Tilings);
BENCHMARK(BM_StepAllocations)->Apply(Tilings)->Iterations(1);

}  // namespace
}  // namespace tessfall

BENCHMARK_MAIN();
