/*
 * Builds one fixed scene and attaches components that keep changing it, so a frame loop has
 * transform, material and text work in every measured frame. BuildTileScene makes the objects
 * once; after that the three Update methods do the changing. They step from their own counters,
 * not from a clock, so the same number of updates leaves the scene in the same state.
 */
#include "BenchScene.h"

#include "engine/mesh/MeshBuilder.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfall::bench {
namespace {

// What the view driver does to the well every advancing frame: each cell switched, recoloured
// and nudged in depth.
class WellDriver final : public Component {
  public:
    // The driver keeps plain pointers and owns none of the cells, so they have to outlive it.
    // Update dereferences each cell's renderer without a check, so every cell needs one before the
    // first update.
    explicit WellDriver(std::vector<SceneObject*> cells) : cells_(std::move(cells)) {}
    void Update() override {
        ++frame_;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            SceneObject& cell = *cells_[i];
            Renderer& renderer = *cell.GetRenderer();
            // Switches off one cell in seven and moves the gap along by one each frame: in frame 1
            // cells 6, 13, 20 and so on are off, in frame 2 cells 5, 12, 19.
            renderer.SetEnabled(((i + static_cast<std::size_t>(frame_)) % 7) != 0);
            const float hue = static_cast<float>((i + static_cast<std::size_t>(frame_)) % 10);
            renderer.GetMaterial().SetColor({0.1f * hue, 0.5f, 1.0f - 0.1f * hue, 1.0f});
            const Vec3 p = cell.LocalPosition();
            // The depth is set outright, cycling through 0, -0.001 and -0.002, so it never drifts
            // however long the benchmark runs.
            cell.SetLocalPosition({p.x, p.y, -0.001f * static_cast<float>(frame_ % 3)});
        }
    }

  private:
    std::vector<SceneObject*> cells_;
    long long frame_ = 0;
};

// A falling shape: a holder turned and moved each frame, its tiles following.
class ShapeDriver final : public Component {
  public:
    void Update() override {
        // The angle grows without wrapping. The sine keeps x within 3 units of the centre, and one
        // full swing takes about 419 updates (2π / 0.015).
        angle_ += 1.5f;
        GetSceneObject().SetLocalRotationZ(angle_);
        GetSceneObject().SetLocalPosition({std::sin(angle_ * 0.01f) * 3.0f, 20.0f, -0.2f});
    }

  private:
    float angle_ = 0.0f;
};

// A score label rewritten every frame, as the HUD does.
class ScoreCounter final : public Component {
  public:
    void Update() override {
        char text[24];
        // The remainder keeps the text to five digits at most, so it fits the buffer and n is its
        // true length; 99999 is followed by 0.
        const int n = std::snprintf(text, sizeof text, "%lld", ++score_ % 100000);
        GetSceneObject().GetTextLabel()->SetText(
            std::string_view(text, static_cast<std::size_t>(n)));
    }

  private:
    long long score_ = 0;
};

}  // namespace

int BuildTileScene(Engine& engine) {
    Camera& camera = engine.GetMainCamera();
    camera.SetOrthographicSize(28.0f);
    camera.SetPosition({0.0f, 0.0f, -10.0f});
    std::shared_ptr<const Mesh> bevel = engine::MakeHexagonTileMesh(true);
    std::shared_ptr<const Mesh> flat = engine::MakeHexagonTileMesh(false);
    std::shared_ptr<const Mesh> quad = engine::MakeQuadMesh(1.0f, 1.0f);
    Scene& scene = engine.GetScene();

    // 1 holder + 960 cells.
    SceneObject& well = scene.CreateObject("well");
    well.SetLocalPosition({-11.0f, -26.0f, 0.0f});
    well.SetLocalScale({0.9f, 0.9f, 1.0f});
    std::vector<SceneObject*> cells;
    for (int row = 0; row < 60; ++row) {
        for (int col = 0; col < 16; ++col) {
            SceneObject& cell = scene.CreateObject("cell");
            cell.SetParent(&well);
            // Positions are local to the holder: the last cell, column 15 of row 59, sits at
            // (22.5, 51.09), which the holder's scale and offset bring to about (9.25, 19.98).
            cell.SetLocalPosition(
                {static_cast<float>(col) * 1.5f, static_cast<float>(row) * 0.866f, 0.0f});
            cell.SetLocalScale({0.9f, 0.9f, 0.9f});
            cell.AddRenderer().SetMesh(bevel);
            cells.push_back(&cell);
        }
    }
    well.AddComponent<WellDriver>(std::move(cells));

    // 1 holder + 10 shape tiles, 10 ghost tiles, 10 faded dust tiles.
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
            // Changes the ten dust tiles' blending, depth write, keyword and queue together, so
            // they take the blended path while the twenty tiles before them keep the default
            // material.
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
    SceneObject& level = scene.CreateObject("level");
    level.SetLocalPosition({0.0f, 22.5f, -1.0f});
    level.AddTextLabel().SetText("Level 12");
    // Summed by hand to 1002, so a change to a loop above has to be repeated here.
    return 1 + 960 + 1 + 30 + 8 + 2;
}

}  // namespace tessfall::bench
