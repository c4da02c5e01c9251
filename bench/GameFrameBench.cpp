// One whole game frame on the headless backend: the input translation, the rules' step, the
// view's update, the HUD's, the scene's update walk and the draw submission (the null renderer
// draws nothing), on a 9:19.5 phone screen, with the autoplay pressing keys on a well kept
// filled up to the water mark (GameBench.h), for Tri1 (argument 1) and Hexa2 (4). The autoplay's
// own thinking after each frame is left out of the times and the counts.
//
// Figures per frame: the median and the 99.9th percentile of the frame times (targets 0.3 ms and
// 2 ms), the allocations of the view and the engine (target 0) and, apart, the rules' own
// (RulesStepTag.cpp), the block objects shown, and the games played.
//   build/native-release/bench/game_frame_bench

#include "AllocationCounter.h"
#include "GameBench.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tessfall::bench {
namespace {

// Long enough for the pool to hold as many digits, dust and ghost tiles as play shows at once
// and for every buffer to reach its size.
constexpr int kWarmUpFrames = 3000;

void BM_GameFrame(benchmark::State& state) {
    const auto tess = static_cast<Tess::TessTypes>(state.range(0));
    engine::HeadlessBackend backend;
    ScreenMetrics phone;
    phone.width = 1170;
    phone.height = 2532;
    phone.safeArea = {0.0f, 102.0f, 1170.0f, 2532.0f - 141.0f - 102.0f};
    phone.displayScale = 3.0f;
    backend.SetScreenMetrics(phone);
    engine::FrameLoop loop(backend);
    BenchGame game(loop, tess, 20240601u);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        loop.RunFrame();
        game.AfterFrame();
        backend.Log().Clear();
    }

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long long allocations = 0;
    long long rulesAllocations = 0;
    long long blocks = 0;
    const int gamesBefore = game.GamesStarted();
    for (auto _ : state) {
        const long long all = AllocationCount();
        const long long rules = TaggedAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        loop.RunFrame();
        const auto end = std::chrono::steady_clock::now();
        allocations += AllocationCount() - all;
        rulesAllocations += TaggedAllocationCount() - rules;
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        blocks += game.BlocksShown();
        game.AfterFrame();
        // The headless log keeps every trace line; kept short here, as a player's log is.
        backend.Log().Clear();
    }
    const double frames = static_cast<double>(micros.size());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99.9_us"] = Percentile(micros, 0.999);
    state.counters["max_us"] = Percentile(micros, 1.0);
    state.counters["view_engine_allocs_per_frame"] =
        static_cast<double>(allocations - rulesAllocations) / frames;
    state.counters["rules_allocs_per_frame"] = static_cast<double>(rulesAllocations) / frames;
    state.counters["blocks_shown"] = static_cast<double>(blocks) / frames;
    state.counters["games"] = game.GamesStarted() - gamesBefore + 1;
}
BENCHMARK(BM_GameFrame)
    ->Arg(static_cast<int>(Tess::TessTypes::Tri1))
    ->Arg(static_cast<int>(Tess::TessTypes::Hexa2))
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessfall::bench

BENCHMARK_MAIN();
