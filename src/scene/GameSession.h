#pragma once

#include "engine/ads/AdBreakAds.h"
#include "engine/ads/AdPlacementApi.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/scene/FrameLoop.h"
#include "platform/PreferenceStore.h"
#include "scene/GameScene.h"
#include "scene/MenuLayoutBehaviour.h"
#include "scene/Menus.h"
#include "scene/SchemePaint.h"
#include "shell/AdManager.h"
#include "shell/MainManager.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessfall::scene {

// The shell's objects around a game scene: the menus (Menus.h), their layout, and the main
// manager that runs the game, with every menu event bound to its handler:
//   pause menu    onResume → PauseResume, onNewGame → PauseNewGame, onExit → PauseExit
//   continue menu onCancel → ContinueEndGame, onWatchAd → ContinueWatchAd
//   pause button  onClick → PauseGame (and the manager shows it only while no menu is)
// (the tiling and scheme buttons' events are the session's: GameSession binds them).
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

// What a run starts on: the command line's or the page's choice when given (for that run only:
// it is not stored), else the player's last choice in the preference store (GameSession keeps
// it there), else `fallback`.
Tess::TessTypes StartingTiling(const PreferenceStore& prefs, std::optional<Tess::TessTypes> given);
ColorScheme::Scheme StartingScheme(const PreferenceStore& prefs,
                                   std::optional<ColorScheme::Scheme> given,
                                   ColorScheme::Scheme fallback);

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
// The tiling and the colours are the player's to change from the menus. The scene never frees
// an object, so the session builds at most one app per tiling, the second on the first switch
// to it (with the first one's templates: one tile pool serves both), and switches by making one
// app's roots inactive and the other's active again; one connection serves both, as the
// manager on top registers itself as the reward listener each time it asks for one. A change
// of scheme recolours the app in place (SchemePaint.h), the game going on; an app made active
// again takes the scheme it missed. Both choices are stored ("tess", "scheme").
//
// Frame thread only, as the scene it builds.
class GameSession {
  public:
    // The preference keys of the player's choices: the TessTypes value, the Scheme value.
    static constexpr const char* KeyTiling = "tess";
    static constexpr const char* KeyScheme = "scheme";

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

    // The app on the current tiling.
    const GameApp& App() const { return active_->app; }
    FallGameBehaviour& Game() const { return *App().game.game; }
    MainManager& Manager() const { return *App().shell.manager; }
    Tess::TessTypes Tiling() const { return Game().type; }
    ColorScheme::Scheme Scheme() const { return scheme_; }
    // The package the advertising manager is connected to.
    AdvertisingPackage& Ads() const { return *package_; }
    // The simulated package; null when the caller gave the package.
    engine::SimulatedAds* Simulated() const { return simulatedAds_.get(); }
    // Apps built so far: one, or two once the other tiling was played.
    int AppCount() const { return apps_[0] && apps_[1] ? 2 : 1; }

    // A new game on the other tiling, as NEW GAME starts one (no menu, an interstitial when
    // the pause between advertisements allows), its app built on the first switch; stored.
    void SwitchTiling();
    // The next scheme (NextScheme): the app recoloured at once, the game going on; stored.
    void CycleScheme();

    // The app's status record (StatusRecord.h) on its tiling.
    std::string Status() const;

  private:
    // One app with the roots it made and the scheme it shows.
    struct Built {
        GameApp app;
        std::vector<SceneObject*> roots;  // those the session turns off and on
        std::vector<bool> wereActive;     // their own flags when turned off
        ColorScheme::Scheme painted;
    };

    GameSession(engine::FrameLoop& loop, const GameSceneSettings& scene,
                std::unique_ptr<engine::SimulatedAds> simulated, engine::AdPlacementApi* page,
                AdvertisingPackage* given);

    // Builds the app on `tess` in the current scheme, bound to this session's switches.
    std::unique_ptr<Built> Build(Tess::TessTypes tess);
    void SetActive(Built& built, bool active);
    // The slot of a tiling's app: Tri1 0, Hexa2 1.
    static int SlotOf(Tess::TessTypes tess) { return tess == Tess::TessTypes::Hexa2 ? 1 : 0; }
    void Paint(Built& built);
    void StoreChoice(const char* key, int value);

    engine::FrameLoop& loop_;
    GameSceneSettings scene_;
    ColorScheme::Scheme scheme_;
    // Made in this order and ended in reverse: packages, connection, app.
    std::unique_ptr<engine::SimulatedAds> simulatedAds_;
    std::unique_ptr<engine::AdBreakAds> pageAds_;
    AdvertisingPackage* package_;
    AdManager::Connection connection_;
    SchemeTextures textures_;
    std::array<std::unique_ptr<Built>, 2> apps_;
    Built* active_ = nullptr;
};

}  // namespace tessfall::scene
