// The engine's frame loop on the headless backend with the 1 000-object tile scene (BenchScene.h,
// the same scene engine_gl_frame_bench draws): per frame the start, pointer and update phases
// and the draw submission (the null renderer draws nothing). The allocation counter reports the
// allocations per frame once the loop is warm; the target is 0 allocations and ≤ 1 ms of CPU per
// frame.

#include "AllocationCounter.h"
#include "BenchScene.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

namespace tessfall::engine {
namespace {

void BM_FrameLoop1000Tiles(benchmark::State& state) {
    HeadlessBackend backend;
    FrameLoop loop{backend};
    const int objects = bench::BuildTileScene(loop);
    backend.SetFrameLimit(1 << 30);
    backend.MovePointer({540, 960});
    // The cold first frame allocates (starts, walk and draw buffers); shown to prove the counter.
    const long long coldBefore = bench::AllocationCount();
    loop.RunFrame();
    const long long coldAllocations = bench::AllocationCount() - coldBefore;
    for (int i = 0; i < 120; ++i) {  // warm up: buffers at their final capacity
        loop.RunFrame();
    }
    long long frames = 0;
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        loop.RunFrame();
        ++frames;
    }
    const long long allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_first_frame"] = static_cast<double>(coldAllocations);
    state.counters["objects"] = objects;
    state.counters["drawn_items"] = backend.Renderer().LastItemCount();
}
BENCHMARK(BM_FrameLoop1000Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessfall::engine

BENCHMARK_MAIN();
