#pragma once

#include "engine/ads/AdBreakAds.h"
#include "engine/ads/AdPlacementApi.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/scene/FrameLoop.h"
#include "scene/GameScene.h"
#include "scene/MenuLayoutBehaviour.h"
#include "scene/Menus.h"
#include "shell/AdManager.h"
#include "shell/MainManager.h"

#include <memory>
#include <optional>
#include <string>

namespace tessfall::scene {

// The shell's objects around a game scene: the menus (Menus.h), their layout, and the main
// manager that runs the game, with every menu event bound to its handler:
//   pause menu    onResume → PauseResume, onNewGame → PauseNewGame, onExit → PauseExit
//   continue menu onCancel → ContinueEndGame, onWatchAd → ContinueWatchAd
//   pause button  onClick → PauseGame (and the manager shows it only while no menu is)
// Roots added after the game scene's: MenuPlane (the veil), then Shell, which carries the
// MenuLayoutBehaviour and the MainManager.
struct Shell {
    MainManager* manager = nullptr;
    MenuLayoutBehaviour* menuLayout = nullptr;
    Menus menus;
};

// The whole app in the scene: the game scene and the shell around it.
struct GameApp {
    GameScene game;
    Shell shell;
};

// What a program runs: the advertising package, the advertising manager's connection to it and
// the app built on them, made in that order on one frame loop and ended in the reverse order.
// The desktop entry, the web entry and the whole-app tests all wire the app through it.
//
// Order, as code: the package is made first (its objects are the scene's first roots, updated
// before the app's); the connection next, since the main manager prepares its advertisements as
// it is made; the app last. On the way out the connection ends first (the
// manager stops listening for rewards), then the packages take their card and banner off the
// screen. The scene's objects stay in the frame loop's scene and go with it, so a session ends
// before its loop: an entry ends it in AppHooks::beforeTeardown, a test fixture holds it after
// its engine.
//
// The packages belong to the session, the app to its tiling: a new app on another tiling would
// end the connection, build a new app with its own connection and keep the packages.
//
// Frame thread only, as the scene it builds.
class GameSession {
  public:
    struct Settings {
        GameSceneSettings scene;
        // The simulated package's behaviour (the desktop's --ads, the page's ?ads=) and seed.
        engine::SimulatedAds::Options ads;
        // A page that places its own advertisements (window.adBreak): its breaks show the
        // interstitial and the rewarded advertisement, while the banner stays the simulated
        // package's (AdBreakAds.h). Null: the simulated package alone. Outlives the session.
        engine::AdPlacementApi* pagePlacement = nullptr;
    };

    // The simulated package (under the page's placements when given), then its connection, then
    // the app.
    GameSession(engine::FrameLoop& loop, const Settings& settings);
    // The same on a package the caller made (a test's ScriptedAds), which outlives the session.
    GameSession(engine::FrameLoop& loop, AdvertisingPackage& package,
                const GameSceneSettings& scene);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    // Ends the connection, then the packages it made (members in reverse order).
    ~GameSession() = default;

    const GameApp& App() const { return app_; }
    FallGameBehaviour& Game() const { return *app_.game.game; }
    MainManager& Manager() const { return *app_.shell.manager; }
    Tess::TessTypes Tiling() const { return scene_.tess; }
    // The package the advertising manager is connected to.
    AdvertisingPackage& Ads() const { return *package_; }
    // The simulated package; null when the caller gave the package.
    engine::SimulatedAds* Simulated() const { return simulatedAds_.get(); }

    // The app's status record (StatusRecord.h) on its tiling.
    std::string Status() const;

  private:
    GameSession(engine::FrameLoop& loop, const GameSceneSettings& scene,
                std::unique_ptr<engine::SimulatedAds> simulated, engine::AdPlacementApi* page,
                AdvertisingPackage* given);

    engine::FrameLoop& loop_;
    GameSceneSettings scene_;
    // Made in this order and ended in reverse: packages, connection, app.
    std::unique_ptr<engine::SimulatedAds> simulatedAds_;
    std::unique_ptr<engine::AdBreakAds> pageAds_;
    AdvertisingPackage* package_;
    AdManager::Connection connection_;
    GameApp app_;
};

}  // namespace tessfall::scene
