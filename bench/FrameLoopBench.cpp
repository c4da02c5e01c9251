// The engine's frame loop on the headless backend with 1 000 tile objects, the size of a full
// well plus HUD: per frame the start, pointer and update phases and the draw submission (the
// null renderer draws nothing). A global operator new counter reports the allocations per frame
// once the loop is warm; the target is 0 allocations and ≤ 1 ms of CPU per frame.

#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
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

// A unit hexagon, flat, as a tile template would carry it.
std::shared_ptr<Mesh> HexagonMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions.push_back({0, 0, 0});
    mesh->normals.push_back({0, 0, -1});
    mesh->uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.04719755f + 1.57079633f;
        mesh->positions.push_back({std::cos(a), std::sin(a), 0});
        mesh->normals.push_back({0, 0, -1});
        mesh->uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        mesh->indices.push_back(0);
        mesh->indices.push_back(static_cast<std::uint16_t>(1 + i));
        mesh->indices.push_back(static_cast<std::uint16_t>(1 + (i + 1) % 6));
    }
    return mesh;
}

// What the view driver does to the well every advancing frame: each cell's renderer switched,
// recoloured, relayered and moved.
class WellDriver : public Component {
  public:
    explicit WellDriver(std::vector<SceneObject*> cells) : cells_(std::move(cells)) {}
    void Update() override {
        ++frame_;
        const float t = static_cast<float>(frame_) * GetEngine().DeltaTime();
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            SceneObject& cell = *cells_[i];
            Renderer& r = *cell.GetRenderer();
            const bool on = ((i + static_cast<std::size_t>(frame_)) % 7) != 0;
            r.SetEnabled(on);
            r.GetMaterial().SetColor(
                {static_cast<float>(i % 10) * 0.1f, 0.5f, t - std::floor(t), 1});
            cell.SetLayer(i % 50 == 0 ? 8 : 0);
            const Vec3 p = cell.LocalPosition();
            cell.SetLocalPosition({p.x, p.y, -0.001f * static_cast<float>(frame_ % 3)});
        }
    }

  private:
    std::vector<SceneObject*> cells_;
    long long frame_ = 0;
};

// A falling shape: a holder turned and moved each frame, its tiles following.
class ShapeDriver : public Component {
  public:
    void Update() override {
        angle_ += 1.5f;
        GetSceneObject().SetLocalRotationZ(angle_);
        GetSceneObject().SetLocalPosition({std::sin(angle_ * 0.01f) * 3.0f, 10.0f, 0});
    }

  private:
    float angle_ = 0;
};

// A score label rewritten every frame, as the HUD does.
class Counter : public Component {
  public:
    void Update() override {
        ++n_;
        char text[16];
        int len = 0;
        for (long long v = n_ % 100000; len == 0 || v > 0; v /= 10) {
            text[len++] = static_cast<char>('0' + v % 10);
        }
        for (int i = 0; i < len / 2; ++i) {
            std::swap(text[i], text[len - 1 - i]);
        }
        GetSceneObject().GetTextLabel()->SetText(
            std::string_view(text, static_cast<std::size_t>(len)));
    }

  private:
    long long n_ = 0;
};

struct Bench {
    HeadlessBackend backend;
    FrameLoop loop{backend};

    Bench() {
        auto mesh = HexagonMesh();
        Scene& scene = loop.GetScene();
        SceneObject& well = scene.CreateObject("well");
        well.SetLocalScale({0.7f, 0.7f, 1});
        well.SetLocalPosition({0, -19, 0});
        std::vector<SceneObject*> cells;
        // 960 cells: a 16 × 60 well.
        for (int row = 0; row < 60; ++row) {
            for (int col = 0; col < 16; ++col) {
                SceneObject& cell = scene.CreateObject("cell");
                cell.SetParent(&well);
                cell.SetLocalPosition(
                    {static_cast<float>(col) * 1.5f, static_cast<float>(row) * 0.87f, 0});
                cell.SetLocalScale({0.9f, 0.9f, 0.9f});
                cell.AddRenderer().SetMesh(mesh);
                cells.push_back(&cell);
            }
        }
        well.AddComponent<WellDriver>(std::move(cells));
        // 10 shape and ghost tiles, 20 faded dust tiles, 8 HUD tiles with colliders and a label.
        SceneObject& shape = scene.CreateObject("shape");
        shape.SetParent(&well);
        shape.AddComponent<ShapeDriver>();
        for (int i = 0; i < 30; ++i) {
            SceneObject& tile = scene.CreateObject("tile");
            tile.SetParent(&shape);
            tile.SetLocalPosition({static_cast<float>(i % 5), static_cast<float>(i / 5), -0.1f});
            Renderer& r = tile.AddRenderer();
            r.SetMesh(mesh);
            if (i >= 10) {
                Material& m = r.GetMaterial();
                m.SetInt("_SrcBlend", 5);
                m.SetInt("_DstBlend", 10);
                m.SetInt("_ZWrite", 0);
                m.EnableKeyword("_ALPHABLEND_ON");
                m.SetRenderQueue(3000);
            }
        }
        for (int i = 0; i < 8; ++i) {
            SceneObject& hud = scene.CreateObject("hud");
            hud.SetLocalPosition({-2, 4 - static_cast<float>(i), -1});
            hud.AddRenderer().SetMesh(mesh);
            hud.AddCollider();
        }
        SceneObject& score = scene.CreateObject("score");
        score.AddTextLabel().SetText("0");
        score.AddComponent<Counter>();
        backend.SetFrameLimit(1 << 30);
        backend.MovePointer({540, 960});
    }
};

void BM_FrameLoop1000Tiles(benchmark::State& state) {
    Bench bench;
    // The cold first frame allocates (starts, walk and draw buffers); shown to prove the counter.
    const long long coldBefore = g_allocations.load();
    bench.loop.RunFrame();
    const long long coldAllocations = g_allocations.load() - coldBefore;
    for (int i = 0; i < 120; ++i) {  // warm up: buffers at their final capacity
        bench.loop.RunFrame();
    }
    long long frames = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        bench.loop.RunFrame();
        ++frames;
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_first_frame"] = static_cast<double>(coldAllocations);
    state.counters["objects"] = 1000;
    state.counters["drawn_items"] = bench.backend.Renderer().LastItemCount();
}
BENCHMARK(BM_FrameLoop1000Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessfall::engine

BENCHMARK_MAIN();
