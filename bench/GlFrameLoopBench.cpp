// The frame loop with the 1 000-object tile scene (BenchScene.h, the same scene
// engine_frame_loop_bench runs headless) drawn for real: SDL2 window, GLES2 context and the
// shared renderer, run under a virtual X server (Mesa's llvmpipe renders on the CPU there), e.g.
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/native-release/bench/engine_gl_frame_bench
// Per frame: the scene's update (every well cell switched, recoloured and moved, a turning
// shape, a score label rewritten), the draw submission and the GL drawing, finished with
// glFinish so the figure includes the rasteriser; the Present variant also swaps buffers, as the
// desktop game does, and the OneCallPerItem variant turns the renderer's batching off. The
// allocation counter reports the allocations per warm frame.

#include "AllocationCounter.h"
#include "BenchScene.h"
#include "engine/gl/GlApi.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace tessfall::engine {
namespace {

struct GlBench {
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<FrameLoop> loop;

    bool Open() {
        SdlBackend::Options options;
        options.window.title = "Tessfall frame bench";
        options.window.width = 540;
        options.window.height = 960;
        options.window.vsync = false;
        std::string error;
        backend = SdlBackend::Create(options, error);
        if (!backend) {
            std::fprintf(stderr, "engine_gl_frame_bench: %s (run it under xvfb-run)\n",
                         error.c_str());
            return false;
        }
        loop = std::make_unique<FrameLoop>(*backend);
        objects = bench::BuildTileScene(*loop);
        return true;
    }

    int objects = 0;
};

void RunGlFrames(benchmark::State& state, bool present, bool batching) {
    GlBench bench;
    if (!bench.Open()) {
        state.SkipWithError("no GLES2 window");
        return;
    }
    bench.backend->Gl().SetBatching(batching);
    for (int i = 0; i < 120; ++i) {  // warm up: shaders compiled, buffers at full size
        bench.loop->RunFrame();
        glFinish();
    }
    long long frames = 0;
    long long drawCalls = 0;
    long long uploads = 0;
    long long batchedItems = 0;
    // Split of each frame: the engine's frame (update, submission, GL calls queued) and the wait
    // for the driver to finish drawing (and presenting).
    double frameSeconds = 0.0;
    double finishSeconds = 0.0;
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.loop->RunFrame();
        const auto queued = std::chrono::steady_clock::now();
        if (present) {
            bench.backend->Window().SwapBuffers();
        }
        glFinish();
        const auto finished = std::chrono::steady_clock::now();
        frameSeconds += std::chrono::duration<double>(queued - start).count();
        finishSeconds += std::chrono::duration<double>(finished - queued).count();
        ++frames;
        drawCalls += bench.backend->Gl().LastFrameStats().drawCalls;
        uploads += bench.backend->Gl().LastFrameStats().uploads;
        batchedItems += bench.backend->Gl().LastFrameStats().batchedItems;
    }
    const long long allocations = bench::AllocationCount() - before;
    const auto perFrame = [frames](long long n) {
        return frames > 0 ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
    };
    state.counters["allocs_per_frame"] = perFrame(allocations);
    state.counters["draw_calls"] = perFrame(drawCalls);
    state.counters["uploads_per_frame"] = perFrame(uploads);
    state.counters["batched_items"] = perFrame(batchedItems);
    state.counters["objects"] = bench.objects;
    state.counters["run_frame_ms"] =
        frames > 0 ? 1e3 * frameSeconds / static_cast<double>(frames) : 0.0;
    state.counters["finish_ms"] =
        frames > 0 ? 1e3 * finishSeconds / static_cast<double>(frames) : 0.0;
}

void BM_GlFrame1000Tiles(benchmark::State& state) {
    RunGlFrames(state, false, true);
}
void BM_GlFrame1000TilesPresent(benchmark::State& state) {
    RunGlFrames(state, true, true);
}
void BM_GlFrame1000TilesOneCallPerItem(benchmark::State& state) {
    RunGlFrames(state, false, false);
}
BENCHMARK(BM_GlFrame1000Tiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlFrame1000TilesPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlFrame1000TilesOneCallPerItem)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessfall::engine

BENCHMARK_MAIN();
