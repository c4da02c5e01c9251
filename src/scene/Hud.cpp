/*
 * Builds the widgets around the well and returns a Hud of bare pointers to them. The widgets and
 * captions are root objects, which the layout later places and scales; the parts of a widget hang
 * under its root and so follow it. BuildHud adds each behaviour, then fills in the sizes and links
 * it works with, in the widget's own units. The small makers above it put together the captions,
 * the level bars and the pause button.
 */
#include "scene/Hud.h"

#include "engine/mesh/MeshBuilder.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "scene/DigitMeshes.h"
#include "scene/HudTextures.h"
#include "scene/Layout.h"
#include "scene/PlateMeshes.h"
#include "view/StandardShaderUtils.h"

#include <memory>
#include <string_view>

namespace tessfall::scene {
namespace {

using Form = TilePrefabFactory::TileForm;
using Align = NumberBehaviour::HorizontalAlign;

// The parent is set before the object is handed back, so a local position the caller gives it
// afterwards is measured from the parent.
SceneObject& MakeChild(Scene& scene, SceneObject& parent, std::string_view name) {
    SceneObject& object = scene.CreateObject(name);
    object.SetParent(&parent);
    return object;
}

// A caption is a root and not a child of the widget it names: the layout shrinks the score and the
// level to fit their slots, but plans for captions at the full kCaptionHeight.
SceneObject& MakeCaption(Scene& scene, std::string_view name, std::string_view text,
                         TextAlign align, Rgba color) {
    SceneObject& object = scene.CreateObject(name);
    TextLabel& label = object.AddTextLabel();
    label.SetText(text);
    label.SetHeight(hud::kCaptionHeight);
    label.SetAlign(align);
    label.SetColor(color);
    return object;
}

// One of the level widget's two backgrounds: the bar mesh with its texture, drawn faded so
// the empty track shows what is behind it.
SceneObject& MakeBar(Scene& scene, SceneObject& parent, std::string_view name,
                     const std::shared_ptr<const Mesh>& mesh, std::shared_ptr<Texture> texture) {
    SceneObject& bar = MakeChild(scene, parent, name);
    // The position is that of the bar's centre, hence the half width: a left end at 1 and a width
    // of 4 would put it at 3.
    bar.SetLocalPosition({hud::kLevelBarLeft + hud::kLevelBarWidth * 0.5f, 0.0f, 0.0f});
    Renderer& renderer = bar.AddRenderer();
    renderer.SetMesh(mesh);
    Material& material = renderer.GetMaterial();
    material.SetShader(ShaderKind::Unlit);
    material.SetTexture("_MainTex", std::move(texture));
    StandardShaderUtils::ChangeRenderMode(material, StandardShaderUtils::BlendMode::Fade);
    return bar;
}

// The pause button's face in the button's own units (its side is 1): the plate, and the two
// bars standing in front of it.
constexpr float kPausePlateRadius = 0.28f;
constexpr float kPauseBarWidth = 0.13f;
constexpr float kPauseBarHeight = 0.44f;
constexpr float kPauseBarsApart = 0.25f;  // between the bars' centres
// Smaller z is nearer the viewer. At 0 the bars would lie in the plate's own plane.
constexpr float kPauseBarsZ = -0.01f;
// In front of the HUD and the picker; the menus, which hide it, stand further in front still.
constexpr float kPauseZ = -0.6f;

// The mesh is taken by value, so a caller can hand over a new one, as for the plate, or share one
// it keeps, as for the two bars.
SceneObject& MakeFlat(Scene& scene, SceneObject& parent, std::string_view name,
                      std::shared_ptr<const Mesh> mesh, Rgba color, Vec3 position) {
    SceneObject& object = MakeChild(scene, parent, name);
    object.SetLocalPosition(position);
    Renderer& renderer = object.AddRenderer();
    renderer.SetMesh(std::move(mesh));
    renderer.GetMaterial().SetShader(ShaderKind::Unlit);
    renderer.GetMaterial().SetColor(color);
    return object;
}

// The collider and the behaviour sit on the root and all that is seen sits under "Face", so
// shrinking the face leaves the area that takes the press at its full size.
void MakePauseButton(Scene& scene, const Look& look, Hud& h) {
    h.pause = &scene.CreateObject("PauseButton");
    h.pause->SetLocalPosition({0.0f, 0.0f, kPauseZ});
    h.pause->AddCollider().SetSize({1.0f, 1.0f});
    h.pauseButton = &h.pause->AddComponent<ButtonBehaviour>();
    SceneObject& face = MakeChild(scene, *h.pause, "Face");
    MakeFlat(scene, face, "Plate", MakeRoundedPlateMesh(1.0f, 1.0f, kPausePlateRadius),
             look.pausePlate, {0.0f, 0.0f, 0.0f});
    const std::shared_ptr<const Mesh> bar = engine::MakeQuadMesh(kPauseBarWidth, kPauseBarHeight);
    for (const float x : {-0.5f * kPauseBarsApart, 0.5f * kPauseBarsApart}) {
        MakeFlat(scene, face, "Bar", bar, look.pauseBars, {x, 0.0f, kPauseBarsZ});
    }
}

}  // namespace

Hud BuildHud(Scene& scene, const Look& look, float queueScale) {
    Hud h;

    h.queue = &scene.CreateObject("Queue");
    h.queueBehaviour = &h.queue->AddComponent<QueueBehaviour>();
    // This has to be the number ComputeLayout is given: the layout reserves each preview's place
    // from it, and a larger one here would make the previews outgrow their places.
    h.queueBehaviour->scale = queueScale;

    h.score = &scene.CreateObject("Score");
    h.scoreNumber = &h.score->AddComponent<NumberBehaviour>();
    h.scoreNumber->form = Form::Bevel;
    h.scoreNumber->horizontalAlign = Align::Center;
    // The layout scales the whole object until kScoreBox fits its slot, so digits that keep within
    // the box's width fit at any scale.
    h.scoreNumber->maxWidth = hud::kScoreBox.Width();
    h.scoreNumber->digitWidth = kDigitWidth;

    h.level = &scene.CreateObject("Level");
    SceneObject& levelNumber = MakeChild(scene, *h.level, "LevelNumber");
    NumberBehaviour& number = levelNumber.AddComponent<NumberBehaviour>();
    number.form = Form::Bevel;
    number.horizontalAlign = Align::Left;
    number.maxWidth = hud::kLevelNumberWidth;
    number.digitWidth = kDigitWidth;
    const std::shared_ptr<const Mesh> barMesh =
        MakeLevelBarMesh(hud::kLevelBarWidth, hud::kLevelBarHeight);
    h.levelBehaviour = &h.level->AddComponent<LevelBehaviour>();
    h.levelBehaviour->levelNumberBehaviour = &number;
    h.levelBehaviour->levelBackground =
        &MakeBar(scene, *h.level, "LevelBar", barMesh, MakeLevelBarTexture());
    h.levelBehaviour->levelBackgroundFinal =
        &MakeBar(scene, *h.level, "LevelBarFinal", barMesh, MakeFinalLevelBarTexture());
    // Both bars lie in the same place, so only the ordinary one starts active.
    h.levelBehaviour->levelBackgroundFinal->SetActive(false);

    h.picker = &scene.CreateObject("LevelPicker");
    h.levelPicker = &h.picker->AddComponent<LevelPickerBehaviour>();
    h.levelPicker->delta = {0.0f, -hud::kPickerPitch, 0.0f};
    // The column stands at the inner box's left edge, so a row moved by this whole width lies
    // outside that box.
    h.levelPicker->fadeDelta = {-hud::kPickerRowWidth, 0.0f, 0.0f};

    h.scoreCaption = &MakeCaption(scene, "ScoreCaption", "SCORE", TextAlign::Center, look.captions);
    // The layout places this caption by the level box's left edge, the other two by their centres,
    // so the alignments must match that.
    h.levelCaption = &MakeCaption(scene, "LevelCaption", "LEVEL", TextAlign::Left, look.captions);
    h.queueCaption = &MakeCaption(scene, "QueueCaption", "NEXT", TextAlign::Center, look.captions);
    MakePauseButton(scene, look, h);
    return h;
}

}  // namespace tessfall::scene
