/*
 * Builds the scenery around the well and the object that runs the game. Two roots come out of it,
 * the backdrop and the board; the plates hang under the board and take their sizes from the
 * WellFrame and their colours from the Look. What covers what is decided by z alone: shadow 0.3,
 * plate 0.2, gaps 0.1, then the tiles, then the water mark at −0.005. The driver is only given its
 * settings and its two holders here, so the caller can still set more before Init.
 */
#include "scene/PlayField.h"

#include "engine/mesh/MeshBuilder.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "scene/HudTextures.h"
#include "scene/PlateMeshes.h"
#include "view/StandardShaderUtils.h"

#include <string_view>

namespace tessfall::scene {
namespace {

// Board units.
constexpr float kPlateRadius = 0.6f;
constexpr float kShadowRadius = 0.95f;
// Depths behind the well's tiles (+z is farther from the camera).
constexpr float kGapsZ = 0.1f;
constexpr float kPlateZ = 0.2f;
constexpr float kShadowZ = 0.3f;
constexpr float kBackdropZ = 50.0f;
// The water mark: a thin line just in front of the grid's cells, behind the ghost (−0.01) and
// the blocks, so that a shape passing it or resting at it covers it.
constexpr float kWaterMarkWidth = 0.12f;
constexpr float kWaterMarkZ = -0.005f;

// The mesh is centred on its own origin, so the object is placed at the box's centre: a box from
// (0, 0) to (10, 20) gives a 10 × 20 mesh at (5, 10). The box is in the parent's coordinates.
SceneObject& MakePlate(Scene& scene, SceneObject& parent, std::string_view name, const Box& box,
                       float radius, float z, Rgba color) {
    SceneObject& plate = scene.CreateObject(name);
    plate.SetParent(&parent);
    plate.SetLocalPosition({box.Center().x, box.Center().y, z});
    Renderer& renderer = plate.AddRenderer();
    renderer.SetMesh(MakeRoundedPlateMesh(box.Width(), box.Height(), radius));
    renderer.GetMaterial().SetShader(ShaderKind::Unlit);
    renderer.GetMaterial().SetColor(color);
    return plate;
}

}  // namespace

PlayField BuildPlayField(Scene& scene, Tess::TessTypes type, ColorScheme::Scheme scheme,
                         const Look& look, const WellFrame& frame) {
    PlayField p;

    // A unit quad the layout stretches over the screen.
    p.backdrop = &scene.CreateObject("Backdrop");
    p.backdrop->SetLocalPosition({0.0f, 0.0f, kBackdropZ});
    Renderer& backdrop = p.backdrop->AddRenderer();
    backdrop.SetMesh(engine::MakeQuadMesh(1.0f, 1.0f));
    backdrop.GetMaterial().SetShader(ShaderKind::Unlit);
    backdrop.GetMaterial().SetTexture("_MainTex",
                                      MakeGradientTexture(look.backdropBottom, look.backdropTop));

    p.board = &scene.CreateObject("Board");
    SceneObject& shadowObject = MakePlate(scene, *p.board, "WellShadow", frame.shadow,
                                          kShadowRadius, kShadowZ, look.wellShadow);
    // Fade blends the shadow by its colour's alpha, so what lies behind shows through it. The
    // other plates keep the mode MakePlate leaves them in.
    StandardShaderUtils::ChangeRenderMode(shadowObject.GetRenderer()->GetMaterial(),
                                          StandardShaderUtils::BlendMode::Fade);
    MakePlate(scene, *p.board, "WellPlate", frame.plate, kPlateRadius, kPlateZ, look.wellPlate);
    // Radius 0 keeps the corners square, to match the grid's box.
    MakePlate(scene, *p.board, "GridGaps", frame.grid, 0.0f, kGapsZ, look.gridGaps);
    // Centred on waterMarkY, so half of the line's 0.12 lies above that height and half below.
    MakePlate(
        scene, *p.board, "WaterMark",
        Box::Around({frame.grid.Center().x, frame.waterMarkY}, frame.grid.Width(), kWaterMarkWidth),
        0.0f, kWaterMarkZ, look.waterMark);

    p.driver = &scene.CreateObject("Game");
    p.driver->SetParent(p.board);
    p.game = &p.driver->AddComponent<FallGameBehaviour>();
    FallGameBehaviour& game = *p.game;
    game.type = type;
    game.colorSchemeChoice = scheme;
    // Both holders hang under the driver, so they follow the board when the layout scales or moves
    // it.
    SceneObject& falling = scene.CreateObject("FallingShape");
    falling.SetParent(p.driver);
    SceneObject& ghost = scene.CreateObject("GhostShape");
    ghost.SetParent(p.driver);
    game.fallingShape = &falling;
    game.ghostShape = &ghost;
    game.newShapeAnimationTime = 0.35f;
    return p;
}

}  // namespace tessfall::scene
