#include "scene/GameSession.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "scene/StatusRecord.h"

#include <utility>

namespace tessfall::scene {
namespace {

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

    MainManager* manager = &m;
    s.menus.pause->onResume.Bind([manager] { manager->PauseResume(); });
    s.menus.pause->onNewGame.Bind([manager] { manager->PauseNewGame(); });
    s.menus.pause->onExit.Bind([manager] { manager->PauseExit(); });
    s.menus.offer->onCancel.Bind([manager] { manager->ContinueEndGame(); });
    s.menus.offer->onWatchAd.Bind([manager] { manager->ContinueWatchAd(); });
    return s;
}

GameApp BuildGameApp(Engine& engine, const GameSceneSettings& settings) {
    GameApp app;
    app.game = BuildGameScene(engine, settings);
    app.shell = BuildShell(engine, app.game, settings.scheme);
    return app;
}

}  // namespace

GameSession::GameSession(engine::FrameLoop& loop, const Settings& settings)
    : GameSession(loop, settings.scene, std::make_unique<engine::SimulatedAds>(loop, settings.ads),
                  settings.pagePlacement, nullptr) {}

GameSession::GameSession(engine::FrameLoop& loop, AdvertisingPackage& package,
                         const GameSceneSettings& scene)
    : GameSession(loop, scene, nullptr, nullptr, &package) {}

GameSession::GameSession(engine::FrameLoop& loop, const GameSceneSettings& scene,
                         std::unique_ptr<engine::SimulatedAds> simulated,
                         engine::AdPlacementApi* page, AdvertisingPackage* given)
    : loop_(loop),
      scene_(scene),
      simulatedAds_(std::move(simulated)),
      pageAds_(page != nullptr ? std::make_unique<engine::AdBreakAds>(loop, *page, *simulatedAds_)
                               : nullptr),
      package_(pageAds_           ? pageAds_.get()
               : given != nullptr ? given
                                  : simulatedAds_.get()),
      connection_(AdManager::SetUp(loop, *package_)),
      app_(BuildGameApp(loop, scene_)) {}

std::string GameSession::Status() const {
    return StatusRecord(loop_, scene_.tess, Game(), Manager(), app_.game.hints->IsShown());
}

}  // namespace tessfall::scene
