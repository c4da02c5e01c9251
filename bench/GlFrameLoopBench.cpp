// The frame loop with 1 000 tile objects drawn for real: SDL2 window, GLES2 context and the
// shared renderer, run under a virtual X server (Mesa's llvmpipe renders on the CPU there), e.g.
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/native-release/bench/engine_gl_frame_bench
// Per frame: the scene's update (every well cell switched, recoloured and moved, a turning
// shape, a score label rewritten), the draw submission and the GL drawing, finished with
// glFinish so the figure includes the rasteriser; the Present variant also swaps buffers, as the
// desktop game does. A global operator new counter reports the allocations per warm frame.

#include "engine/gl/GlApi.h"
#include "engine/gl/MeshBuilder.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sdl/SdlBackend.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// The replacements below pair malloc with free on purpose; GCC cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tessfall::engine {
namespace {

// What the view driver does to the well every advancing frame: each cell switched, recoloured
// and nudged in depth.
class WellDriver final : public Component {
  public:
    explicit WellDriver(std::vector<SceneObject*> cells) : cells_(std::move(cells)) {}
    void Update() override {
        ++frame_;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            SceneObject& cell = *cells_[i];
            Renderer& renderer = *cell.GetRenderer();
            renderer.SetEnabled(((i + static_cast<std::size_t>(frame_)) % 7) != 0);
            const float hue = static_cast<float>((i + static_cast<std::size_t>(frame_)) % 10);
            renderer.GetMaterial().SetColor({0.1f * hue, 0.5f, 1.0f - 0.1f * hue, 1.0f});
            const Vec3 p = cell.LocalPosition();
            cell.SetLocalPosition({p.x, p.y, -0.001f * static_cast<float>(frame_ % 3)});
        }
    }

  private:
    std::vector<SceneObject*> cells_;
    long long frame_ = 0;
};

class ShapeDriver final : public Component {
  public:
    void Update() override {
        angle_ += 1.5f;
        GetSceneObject().SetLocalRotationZ(angle_);
        GetSceneObject().SetLocalPosition({std::sin(angle_ * 0.01f) * 3.0f, 20.0f, -0.2f});
    }

  private:
    float angle_ = 0.0f;
};

class ScoreCounter final : public Component {
  public:
    void Update() override {
        char text[24];
        const int n = std::snprintf(text, sizeof text, "%lld", ++score_ % 100000);
        GetSceneObject().GetTextLabel()->SetText(
            std::string_view(text, static_cast<std::size_t>(n)));
    }

  private:
    long long score_ = 0;
};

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
        Build();
        return true;
    }

    void Build() {
        Camera& camera = loop->GetMainCamera();
        camera.SetOrthographicSize(28.0f);
        camera.SetPosition({0.0f, 0.0f, -10.0f});
        std::shared_ptr<const Mesh> bevel = MakeHexagonTileMesh(true);
        std::shared_ptr<const Mesh> flat = MakeHexagonTileMesh(false);
        std::shared_ptr<const Mesh> quad = MakeQuadMesh(1.0f, 1.0f);
        Scene& scene = loop->GetScene();

        // 960 cells: a 16 × 60 well of bevelled, lit hexagons.
        SceneObject& well = scene.CreateObject("well");
        well.SetLocalPosition({-11.0f, -26.0f, 0.0f});
        well.SetLocalScale({0.9f, 0.9f, 1.0f});
        std::vector<SceneObject*> cells;
        for (int row = 0; row < 60; ++row) {
            for (int col = 0; col < 16; ++col) {
                SceneObject& cell = scene.CreateObject("cell");
                cell.SetParent(&well);
                cell.SetLocalPosition(
                    {static_cast<float>(col) * 1.5f, static_cast<float>(row) * 0.866f, 0.0f});
                cell.SetLocalScale({0.9f, 0.9f, 0.9f});
                cell.AddRenderer().SetMesh(bevel);
                cells.push_back(&cell);
            }
        }
        well.AddComponent<WellDriver>(std::move(cells));

        // 10 shape tiles, 10 ghost tiles, 10 faded dust tiles.
        SceneObject& shape = scene.CreateObject("shape");
        shape.AddComponent<ShapeDriver>();
        for (int i = 0; i < 30; ++i) {
            SceneObject& tile = scene.CreateObject("tile");
            tile.SetParent(&shape);
            tile.SetLocalPosition(
                {static_cast<float>(i % 5) * 1.6f, static_cast<float>(i / 5) * 1.6f, -0.1f});
            Renderer& renderer = tile.AddRenderer();
            renderer.SetMesh(i < 10 ? bevel : flat);
            if (i >= 20) {
                Material& m = renderer.GetMaterial();
                m.SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
                m.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
                m.SetInt("_ZWrite", 0);
                m.EnableKeyword("_ALPHABLEND_ON");
                m.SetRenderQueue(Material::kTransparentQueue);
                m.SetColor({0.5f, 0.5f, 0.5f, 0.5f});
            }
        }
        // 8 HUD boxes with colliders and 2 labels.
        for (int i = 0; i < 8; ++i) {
            SceneObject& hud = scene.CreateObject("hud");
            hud.SetLocalPosition({13.0f, 20.0f - 3.0f * static_cast<float>(i), -1.0f});
            hud.SetLocalScale({3.0f, 2.0f, 1.0f});
            Renderer& renderer = hud.AddRenderer();
            renderer.SetMesh(quad);
            renderer.GetMaterial().SetShader(ShaderKind::Unlit);
            hud.AddCollider();
        }
        SceneObject& score = scene.CreateObject("score");
        score.SetLocalPosition({0.0f, 25.0f, -1.0f});
        score.AddTextLabel().SetHeight(2.0f);
        score.AddComponent<ScoreCounter>();
        SceneObject& title = scene.CreateObject("level");
        title.SetLocalPosition({0.0f, 22.5f, -1.0f});
        title.AddTextLabel().SetText("Level 12");
    }
};

void RunGlFrames(benchmark::State& state, bool present) {
    GlBench bench;
    if (!bench.Open()) {
        state.SkipWithError("no GLES2 window");
        return;
    }
    for (int i = 0; i < 120; ++i) {  // warm up: shaders compiled, buffers at full size
        bench.loop->RunFrame();
        glFinish();
    }
    long long frames = 0;
    long long drawCalls = 0;
    long long uploads = 0;
    // Split of each frame: the engine's frame (update, submission, GL calls queued) and the wait
    // for the driver to finish drawing (and presenting).
    double frameSeconds = 0.0;
    double finishSeconds = 0.0;
    const long long before = g_allocations.load();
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
    }
    const long long allocations = g_allocations.load() - before;
    const auto perFrame = [frames](long long n) {
        return frames > 0 ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
    };
    state.counters["allocs_per_frame"] = perFrame(allocations);
    state.counters["draw_calls"] = perFrame(drawCalls);
    state.counters["uploads_per_frame"] = perFrame(uploads);
    state.counters["objects"] = 1000;
    state.counters["run_frame_ms"] =
        frames > 0 ? 1e3 * frameSeconds / static_cast<double>(frames) : 0.0;
    state.counters["finish_ms"] =
        frames > 0 ? 1e3 * finishSeconds / static_cast<double>(frames) : 0.0;
}

void BM_GlFrame1000Tiles(benchmark::State& state) {
    RunGlFrames(state, false);
}
void BM_GlFrame1000TilesPresent(benchmark::State& state) {
    RunGlFrames(state, true);
}
BENCHMARK(BM_GlFrame1000Tiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlFrame1000TilesPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessfall::engine

BENCHMARK_MAIN();
