/*
 * Puts the menus, their layout and the main manager around a finished game scene and wires them
 * together. BuildGameApp has to build the scene first, because BuildShell dereferences its menu
 * anchor, layout and pause button without checks. From then on control runs from a menu or button
 * event to a method of the manager.
 */
#include "scene/Shell.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace tessfall::scene {

Shell BuildShell(Engine& engine, const GameScene& game, ColorScheme::Scheme scheme) {
    Scene& scene = engine.GetScene();
    Shell s;
    s.menus = BuildMenus(scene, scheme, *game.menuAnchor);
    SceneObject& object = scene.CreateObject("Shell");
    s.menuLayout =
        &object.AddComponent<MenuLayoutBehaviour>(*game.layout, s.menus, *game.menuAnchor);

    MainManager& m = object.AddComponent<MainManager>();
    s.manager = &m;
    m.menuPlane = s.menus.plane;
    m.gameZembra = game.game;
    m.menuMain = s.menus.main;
    m.menuGameOver = s.menus.over;
    m.continueMenu = s.menus.offer;
    m.pauseMenu = s.menus.pause;
    m.pauseButton = game.hud.pause;

    // The handlers outlive this function, so they capture the pointer by value and not the local
    // reference. The manager must still exist whenever one of these events fires.
    MainManager* manager = &m;
    s.menus.pause->onResume.Bind([manager] { manager->PauseResume(); });
    s.menus.pause->onNewGame.Bind([manager] { manager->PauseNewGame(); });
    s.menus.pause->onExit.Bind([manager] { manager->PauseExit(); });
    s.menus.offer->onCancel.Bind([manager] { manager->ContinueEndGame(); });
    s.menus.offer->onWatchAd.Bind([manager] { manager->ContinueWatchAd(); });
    game.hud.pauseButton->onClick.Bind([manager] { manager->PauseGame(); });
    return s;
}

GameApp BuildGameApp(Engine& engine, const GameSceneSettings& settings) {
    GameApp app;
    app.game = BuildGameScene(engine, settings);
    app.shell = BuildShell(engine, app.game, settings.scheme);
    return app;
}

}  // namespace tessfall::scene
