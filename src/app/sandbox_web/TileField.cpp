/*
 * Builds a grid of hexagon tiles under one parent object and keeps them turning, so that every
 * frame has many changed transforms to handle. AddTileField sizes the grid from the requested
 * count, creates the tiles in the engine's scene and hands their pointers to a component on the
 * parent. From then on that component alone drives them, writing one shared angle to them with
 * alternating sign.
 */
#include "app/sandbox_web/TileField.h"

#include "engine/mesh/MeshBuilder.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace tessfall::sandbox {
namespace {

// Turns every tile of the field a little each frame, in alternating directions.
class TurnTiles final : public Component {
  public:
    explicit TurnTiles(std::vector<SceneObject*> tiles) : tiles_(std::move(tiles)) {}

    void Update() override {
        // Wrapping at 360 keeps the angle small, so the per-frame increment is not lost to float
        // rounding in a long run. At 45 degrees per second a turn takes 8 seconds.
        angle_ = std::fmod(angle_ + kDegreesPerSecond * GetEngine().DeltaTime(), 360.0f);
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            tiles_[i]->SetLocalRotationZ((i % 2 == 0) ? angle_ : -angle_);
        }
    }

  private:
    static constexpr float kDegreesPerSecond = 45.0f;
    std::vector<SceneObject*> tiles_;
    float angle_ = 0.0f;
};

}  // namespace

void AddTileField(Engine& engine, int count) {
    if (count <= 0) {
        return;
    }
    // A grid 16 world units wide and 10 high, with columns ≈ 1.6 × rows so cells stay near
    // square.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 1.6))));
    // Rounded up so a partly filled last row still gets its place: 100 tiles give ceil(sqrt(160))
    // = 13 columns and (100 + 12) / 13 = 8 rows.
    const int rows = (count + columns - 1) / columns;
    const float stepX = 16.0f / columns;
    const float stepY = 10.0f / rows;
    const float scale = 0.5f * std::min(stepX, stepY);

    std::shared_ptr<const Mesh> mesh = engine::MakeHexagonTileMesh(true);
    Scene& scene = engine.GetScene();
    SceneObject& field = scene.CreateObject("tile field");
    std::vector<SceneObject*> tiles;
    tiles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        SceneObject& tile = scene.CreateObject("field tile");
        tile.SetParent(&field);
        // Behind everything of the sandbox (larger z is farther from the camera).
        tile.SetLocalPosition(
            {-8.0f + (column + 0.5f) * stepX, -5.0f + (row + 0.5f) * stepY, 2.0f});
        tile.SetLocalScale({scale, scale, scale});
        Renderer& renderer = tile.AddRenderer();
        renderer.SetMesh(mesh);
        renderer.GetMaterial().SetShader(ShaderKind::Lit);
        const float hue = static_cast<float>(i % 12) / 12.0f;
        renderer.GetMaterial().SetColor(
            {0.35f + 0.6f * hue, 0.9f - 0.5f * hue, 0.4f + 0.3f * std::fabs(0.5f - hue)});
        tiles.push_back(&tile);
    }
    field.AddComponent<TurnTiles>(std::move(tiles));
}

}  // namespace tessfall::sandbox
