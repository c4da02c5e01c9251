#include "scene/Hud.h"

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

SceneObject& MakeChild(Scene& scene, SceneObject& parent, std::string_view name) {
    SceneObject& object = scene.CreateObject(name);
    object.SetParent(&parent);
    return object;
}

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
    bar.SetLocalPosition({hud::kLevelBarLeft + hud::kLevelBarWidth * 0.5f, 0.0f, 0.0f});
    Renderer& renderer = bar.AddRenderer();
    renderer.SetMesh(mesh);
    Material& material = renderer.GetMaterial();
    material.SetShader(ShaderKind::Unlit);
    material.SetTexture("_MainTex", std::move(texture));
    StandardShaderUtils::ChangeRenderMode(material, StandardShaderUtils::BlendMode::Fade);
    return bar;
}

}  // namespace

Hud BuildHud(Scene& scene, const Look& look, float queueScale) {
    Hud h;

    h.queue = &scene.CreateObject("Queue");
    h.queueBehaviour = &h.queue->AddComponent<QueueBehaviour>();
    h.queueBehaviour->scale = queueScale;

    h.score = &scene.CreateObject("Score");
    h.scoreNumber = &h.score->AddComponent<NumberBehaviour>();
    h.scoreNumber->form = Form::Bevel;
    h.scoreNumber->horizontalAlign = Align::Center;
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
    h.levelBehaviour->levelBackgroundFinal->SetActive(false);

    h.picker = &scene.CreateObject("LevelPicker");
    h.levelPicker = &h.picker->AddComponent<LevelPickerBehaviour>();
    h.levelPicker->delta = {0.0f, -hud::kPickerPitch, 0.0f};
    h.levelPicker->fadeDelta = {-hud::kPickerRowWidth, 0.0f, 0.0f};

    h.scoreCaption = &MakeCaption(scene, "ScoreCaption", "SCORE", TextAlign::Center, look.captions);
    h.levelCaption = &MakeCaption(scene, "LevelCaption", "LEVEL", TextAlign::Left, look.captions);
    h.queueCaption = &MakeCaption(scene, "QueueCaption", "NEXT", TextAlign::Center, look.captions);
    return h;
}

}  // namespace tessfall::scene
