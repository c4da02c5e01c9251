// Figures for the rules: one frame of each kind the step meets in play, and a new game.
// Run: build/native-release/bench/logic_bench (the median of --benchmark_repetitions=N is the
// figure to quote). Argument 1 is Tri1, 4 is Hexa2.
#include "logic/FallGameLogic.h"
#include "tess/Tess.h"

#include <benchmark/benchmark.h>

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

// Times one step from a fresh copy of `start` with `input`; the copy is not timed.
void StepFrom(benchmark::State& state, const L& start, const L::StepInput& input) {
    for (auto _ : state) {
        state.PauseTiming();
        L g(start);
        L::StepInput in = input;
        state.ResumeTiming();
        benchmark::DoNotOptimize(g.step(in));
    }
}

// A small fall of a shape in open space: the ghost trial and a few fine steps.
void BM_OrdinaryFrame(benchmark::State& state) {
    const L start = Entered(TypeOf(state), 2);
    std::optional<L> g(start);
    int frames = 0;
    for (auto _ : state) {
        L::StepInput in;
        in.fall = 0.05f;
        benchmark::DoNotOptimize(g->step(in));
        if (++frames == 200) {  // well before the shape reaches the floor
            state.PauseTiming();
            g.emplace(start);
            frames = 0;
            state.ResumeTiming();
        }
    }
}

void BM_DropOntoEmptyWell(benchmark::State& state) {
    L::StepInput drop;
    drop.fall = 5000.0f;
    StepFrom(state, Entered(TypeOf(state), 2), drop);
}

void BM_DropOntoHighStack(benchmark::State& state) {
    L start = Entered(TypeOf(state), 2);
    // Blocks up to just below the water mark, one tile left free per level so none is full.
    const auto& rows = start.GetRowEliminationRows();
    for (int level = 0; level < rows.Count(); ++level) {
        if (rows.Item(level).Item(0).RealCoord().y > start.gameOverWaterMark) {
            break;
        }
        const std::vector<int> indices = start.playgroundMapping.CoordToInt(rows.Item(level));
        for (std::size_t j = 1; j < indices.size(); ++j) {
            start.fallenBlocks[static_cast<std::size_t>(indices[j])] = 0;
        }
    }
    L::StepInput drop;
    drop.fall = 5000.0f;
    StepFrom(state, start, drop);
}

// A turn of a shape pushed against the left wall: the candidate search beside the wall.
void BM_TurnAgainstWall(benchmark::State& state) {
    L start = Entered(TypeOf(state), 1);
    L::StepInput push;
    push.moveRequest = -(start.playgroundMapping.maxRealX - start.playgroundMapping.minRealX);
    start.step(push);
    L::StepInput turn;
    turn.rotationRequest = 1;
    StepFrom(state, start, turn);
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
    for (auto _ : state) {
        L g(TypeOf(state), seed++);
        benchmark::DoNotOptimize(g.fallenBlocks.data());
    }
}

void Tilings(benchmark::internal::Benchmark* b) {
    b->Arg(static_cast<int>(TessTypes::Tri1))->Arg(static_cast<int>(TessTypes::Hexa2));
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_OrdinaryFrame)->Apply(Tilings);
BENCHMARK(BM_DropOntoEmptyWell)->Apply(Tilings);
BENCHMARK(BM_DropOntoHighStack)->Apply(Tilings);
BENCHMARK(BM_TurnAgainstWall)->Apply(Tilings);
BENCHMARK(BM_SideMoveTwoAndAHalfColumns)->Apply(Tilings);
BENCHMARK(BM_NewGame)->Apply(Tilings);

}  // namespace
}  // namespace tessfall

BENCHMARK_MAIN();
