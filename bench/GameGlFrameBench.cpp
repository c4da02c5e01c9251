// The game scene drawn for real: SDL2 window (390 × 844 points, a 9:19.5 phone's portrait),
// GLES2 and the shared renderer, under a virtual X server (Mesa's llvmpipe renders on the CPU),
// with the autoplay pressing keys on a well kept filled up to the water mark (GameBench.h), for
// Tri1 (argument 1) and Hexa2 (4):
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/native-release/bench/game_gl_frame_bench
// Per frame: the whole game frame and the GL drawing, finished with glFinish. Figures: the
// median and 99.9th percentile frame times, the draw calls per frame (mean and most; target
// ≤ 40), the items drawn by batched calls, uploads, and the allocations of the view and the
// engine apart from the rules' own.

#include "AllocationCounter.h"
#include "GameBench.h"
#include "engine/gl/GlApi.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::bench {
namespace {

constexpr int kWarmUpFrames = 3000;

// The scene's traces are not what is measured; a player's program drops them too.
class DroppedLog final : public DebugLog {
  public:
    void Write(std::string_view) override {}
};

void BM_GameGlFrame(benchmark::State& state) {
    engine::SdlBackend::Options options;
    options.window.title = "Tessfall game frame bench";
    options.window.width = 390;
    options.window.height = 844;
    options.window.vsync = false;
    DroppedLog traces;
    options.sceneLog = &traces;
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create(options, error);
    if (!backend) {
        std::fprintf(stderr, "game_gl_frame_bench: %s (run it under xvfb-run)\n", error.c_str());
        state.SkipWithError("no GLES2 window");
        return;
    }
    engine::FrameLoop loop(*backend);
    BenchGame game(loop, static_cast<Tess::TessTypes>(state.range(0)), 20240601u);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        loop.RunFrame();
        glFinish();
        game.AfterFrame();
    }

    std::vector<double> millis;
    millis.reserve(static_cast<std::size_t>(state.max_iterations));
    long long drawCalls = 0;
    int mostDrawCalls = 0;
    long long batched = 0;
    long long uploads = 0;
    long long allocations = 0;
    long long rulesAllocations = 0;
    for (auto _ : state) {
        const long long all = AllocationCount();
        const long long rules = TaggedAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        loop.RunFrame();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        allocations += AllocationCount() - all;
        rulesAllocations += TaggedAllocationCount() - rules;
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        millis.push_back(seconds * 1e3);
        const auto& stats = backend->Gl().LastFrameStats();
        drawCalls += stats.drawCalls;
        mostDrawCalls = std::max(mostDrawCalls, stats.drawCalls);
        batched += stats.batchedItems;
        uploads += stats.uploads;
        game.AfterFrame();
    }
    const double frames = static_cast<double>(millis.size());
    state.counters["median_ms"] = Percentile(millis, 0.5);
    state.counters["p99.9_ms"] = Percentile(millis, 0.999);
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
    state.counters["draw_calls_most"] = mostDrawCalls;
    state.counters["batched_items"] = static_cast<double>(batched) / frames;
    state.counters["uploads_per_frame"] = static_cast<double>(uploads) / frames;
    state.counters["view_engine_allocs_per_frame"] =
        static_cast<double>(allocations - rulesAllocations) / frames;
    state.counters["rules_allocs_per_frame"] = static_cast<double>(rulesAllocations) / frames;
}
BENCHMARK(BM_GameGlFrame)
    ->Arg(static_cast<int>(Tess::TessTypes::Tri1))
    ->Arg(static_cast<int>(Tess::TessTypes::Hexa2))
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessfall::bench

BENCHMARK_MAIN();
