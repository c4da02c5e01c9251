#include "scene/GameScene.h"

#include "logic/FallGameLogic.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "scene/Layout.h"
#include "scene/Look.h"
#include "scene/WellFrame.h"

namespace tessfall::scene {

float QueueScaleFor(Tess::TessTypes /*tess*/) {
    // The layout makes room for the widest shape of either tiling at this size.
    return hud::kQueueScale;
}

GameScene BuildGameScene(Engine& engine, const GameSceneSettings& settings,
                         const Templates* shared) {
    Scene& scene = engine.GetScene();
    const Look look = LookFor(settings.scheme);
    // The well of one game is that of every game of the tessellation.
    const WellFrame frame = MeasureWell(FallGameLogic(settings.tess, 1u));
    const float queueScale = QueueScaleFor(settings.tess);

    Lighting& light = engine.GetLighting();
    light.direction = {0.45f, -0.65f, 1.0f};
    light.ambient = 0.5f;
    engine.GetMainCamera().SetClearColor(look.backdropBottom);

    // Roots are made in their order (see GameScene.h) and wired afterwards.
    const int firstRoot = scene.RootCount();
    GameScene g;
    SceneObject& layoutObject = scene.CreateObject("Layout");
    g.playField = BuildPlayField(scene, settings.tess, settings.scheme, look, frame);
    // Right after the board, so that in the drawing walk the queue's bevelled tiles follow the
    // well's blocks (one batch where they fit).
    g.hud = BuildHud(scene, look, queueScale);
    g.menuAnchor = &scene.CreateObject("MenuAnchor");
    g.templates = shared != nullptr ? *shared : BuildTemplates(scene, look);
    g.factory = g.templates.factory;

    g.game = g.playField.game;
    g.game->scoreNumberBehaviour = g.hud.scoreNumber;
    g.game->levelBehaviour = g.hud.levelBehaviour;
    g.game->levelPickerBehaviour = g.hud.levelPicker;
    g.game->queueBehaviour = g.hud.queueBehaviour;
    g.game->pauseButton = g.hud.pause;
    g.game->newGameRandomSource = settings.newGameRandomSource;
    g.sound = &g.playField.driver->AddComponent<GameSoundBehaviour>();
    g.sound->game = g.game;
    g.sound->mutedForRun = settings.muted;
    g.hud.levelPicker->background = g.templates.pickerRow;
    g.hud.levelPicker->levelNo = g.templates.pickerNumber;

    g.layout = &layoutObject.AddComponent<LayoutBehaviour>(frame, queueScale, g.playField, g.hud,
                                                           *g.menuAnchor);
    g.hints = &BuildHints(scene, scene.CreateObject("Hints"), settings.scheme, *g.layout, *g.game,
                          settings.firstInput);
    for (int i = firstRoot; i < scene.RootCount(); ++i) {
        g.roots.push_back(&scene.GetRoot(i));
    }
    return g;
}

}  // namespace tessfall::scene
