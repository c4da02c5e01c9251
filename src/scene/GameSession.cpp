/*
 * Builds one app, game scene plus shell, for each tiling played, and keeps a single one active on
 * the shared frame loop. A menu click reaches the session through callbacks bound while the app is
 * built. Switching tiling hides the active app's roots, then builds or wakes the other app, while
 * a new scheme recolours only the active app and leaves the other to catch up when it returns.
 * Either choice is written to the preferences as its enum number, which the two Starting functions
 * turn back into a value at the next run.
 */
#include "scene/GameSession.h"

#include "logic/GameTiling.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "scene/StatusRecord.h"
#include "view/GameSoundBehaviour.h"

#include <utility>

namespace tessfall::scene {
namespace {

Shell BuildShell(Engine& engine, const GameScene& game, Tess::TessTypes tess,
                 ColorScheme::Scheme scheme) {
    Scene& scene = engine.GetScene();
    Shell s;
    s.menus = BuildMenus(scene, tess, scheme, *game.menuAnchor);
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

    // The handlers copy this pointer, so they keep working after the function's locals are gone.
    MainManager* manager = &m;
    s.menus.pause->onResume.Bind([manager] { manager->PauseResume(); });
    s.menus.pause->onNewGame.Bind([manager] { manager->PauseNewGame(); });
    s.menus.pause->onExit.Bind([manager] { manager->PauseExit(); });
    s.menus.offer->onCancel.Bind([manager] { manager->ContinueEndGame(); });
    s.menus.offer->onWatchAd.Bind([manager] { manager->ContinueWatchAd(); });
    game.hud.pauseButton->onClick.Bind([manager] { manager->PauseGame(); });
    return s;
}

}  // namespace

Tess::TessTypes StartingTiling(const PreferenceStore& prefs, std::optional<Tess::TessTypes> given) {
    if (given) {
        return *given;
    }
    // The number is matched against the known entries instead of being cast, so an unknown one
    // ends as Tri1. A missing key reads as 0 and goes through the same match.
    const std::int32_t stored = prefs.GetInt(GameSession::KeyTiling, 0);
    for (const auto& entry : kTilingNames.Entries()) {
        if (static_cast<std::int32_t>(entry.value) == stored) {
            return entry.value;
        }
    }
    return Tess::TessTypes::Tri1;
}

ColorScheme::Scheme StartingScheme(const PreferenceStore& prefs,
                                   std::optional<ColorScheme::Scheme> given,
                                   ColorScheme::Scheme fallback) {
    if (given) {
        return *given;
    }
    // A missing key reads as -1, which gives `fallback` as long as no scheme has that value.
    const std::int32_t stored = prefs.GetInt(GameSession::KeyScheme, -1);
    for (const auto& entry : kSchemeNames.Entries()) {
        if (static_cast<std::int32_t>(entry.value) == stored) {
            return entry.value;
        }
    }
    return fallback;
}

GameSession::GameSession(engine::FrameLoop& loop, const Settings& settings)
    : GameSession(loop, settings.scene, std::make_unique<engine::SimulatedAds>(loop, settings.ads),
                  settings.pagePlacement, nullptr) {}

GameSession::GameSession(engine::FrameLoop& loop, AdvertisingPackage& package,
                         const GameSceneSettings& scene)
    : GameSession(loop, scene, nullptr, nullptr, &package) {}

// Members are initialised in declaration order, so simulatedAds_ is filled before pageAds_
// dereferences it. A non-null `page` therefore needs a non-null `simulated`. For the connection,
// the page's package comes first, then the caller's, then the simulated one.
GameSession::GameSession(engine::FrameLoop& loop, const GameSceneSettings& scene,
                         std::unique_ptr<engine::SimulatedAds> simulated,
                         engine::AdPlacementApi* page, AdvertisingPackage* given)
    : loop_(loop),
      scene_(scene),
      scheme_(scene.scheme),
      simulatedAds_(std::move(simulated)),
      pageAds_(page != nullptr ? std::make_unique<engine::AdBreakAds>(loop, *page, *simulatedAds_)
                               : nullptr),
      package_(pageAds_           ? pageAds_.get()
               : given != nullptr ? given
                                  : simulatedAds_.get()),
      connection_(AdManager::SetUp(loop, *package_)) {
    std::unique_ptr<Built>& slot = apps_[SlotOf(scene.tess)];
    slot = Build(scene.tess);
    active_ = slot.get();
    if (simulatedAds_) {
        simulatedAds_->SetDarkSurfaces(scheme_ != ColorScheme::Scheme::LIGHT);
    }
}

std::unique_ptr<GameSession::Built> GameSession::Build(Tess::TessTypes tess) {
    Scene& scene = loop_.GetScene();
    const int firstRoot = scene.RootCount();
    // Starts from the settings of the first app, but takes the scheme from scheme_, since the
    // player may have changed it since.
    GameSceneSettings settings = scene_;
    settings.tess = tess;
    settings.scheme = scheme_;
    // The first app's templates serve the second: one tile pool, one factory registered.
    const Templates* shared = nullptr;
    for (const std::unique_ptr<Built>& built : apps_) {
        if (built) {
            shared = &built->app.game.templates;
        }
    }
    auto built = std::make_unique<Built>();
    built->app.game = BuildGameScene(loop_, settings, shared);
    built->app.shell = BuildShell(loop_, built->app.game, tess, scheme_);
    built->painted = scheme_;
    const Templates& templates = built->app.game.templates;
    // Roots are appended as they are made, so those from firstRoot on belong to this app. Older
    // ones, such as the other app's, stay out of the list and are never switched with it.
    for (int i = firstRoot; i < scene.RootCount(); ++i) {
        SceneObject* root = &scene.GetRoot(i);
        // The templates and their factory stay as they are while either app runs.
        if (root != templates.root && root != &templates.factory->GetSceneObject()) {
            built->roots.push_back(root);
        }
    }
    const Menus& menus = built->app.shell.menus;
    menus.pause->onSwitchTiling.Bind([this] { SwitchTiling(); });
    menus.over->onSwitchTiling.Bind([this] { SwitchTiling(); });
    menus.pause->onCycleScheme.Bind([this] { CycleScheme(); });
    menus.pause->onToggleSound.Bind([this] { ToggleSoundMuted(loop_); });
    return built;
}

// Turning off records each root's own flag, and turning on restores it, so a root that was hidden
// stays hidden. Turning the same app off twice in a row would record every flag as false and leave
// it invisible afterwards.
void GameSession::SetActive(Built& built, bool active) {
    if (!active) {
        built.wereActive.clear();
        for (SceneObject* root : built.roots) {
            built.wereActive.push_back(root->IsActiveSelf());
            root->SetActive(false);
        }
        return;
    }
    for (std::size_t i = 0; i < built.roots.size(); ++i) {
        built.roots[i]->SetActive(i < built.wereActive.size() ? built.wereActive[i] : true);
    }
}

// `painted` lets an app skip recolouring when it already shows scheme_, even if several changes
// passed while it was away. The camera is shared by both apps, so its clear colour is set either
// way.
void GameSession::Paint(Built& built) {
    if (built.painted != scheme_) {
        PaintGameScene(loop_, built.app.game, scheme_, textures_);
        PaintMenus(built.app.shell.menus, scheme_, textures_);
        built.painted = scheme_;
    }
    loop_.GetMainCamera().SetClearColor(LookFor(scheme_).backdropBottom);
}

void GameSession::SwitchTiling() {
    // Off the screen with its menu, its veil and the banner the menu asked for.
    active_->app.shell.manager->ClearMenuStack();
    // Comes after the menu stack is cleared, so the recorded flags are those of an app without an
    // open menu.
    SetActive(*active_, false);
    // Tiling() reads the active app's game, so the target must be worked out before active_ moves.
    const Tess::TessTypes to =
        Tiling() == Tess::TessTypes::Hexa2 ? Tess::TessTypes::Tri1 : Tess::TessTypes::Hexa2;
    std::unique_ptr<Built>& slot = apps_[SlotOf(to)];
    if (!slot) {
        // Its manager's first frame starts its first game at once.
        slot = Build(to);
        active_ = slot.get();
        // This branch sends no NewGame message, so the interstitial is asked for here.
        AdManager::ShowInterstitial();
    } else {
        active_ = slot.get();
        // The roots are on and in the current scheme before the message starts the new game.
        SetActive(*active_, true);
        Paint(*active_);
        active_->app.shell.manager->InstProcessMessage(MainManager::Action::NewGame);
    }
    // Placed for this screen before this frame is drawn, the camera included.
    active_->app.game.layout->Refresh();
    // Second, because the menu layout is built on the game's layout, which has just been
    // refreshed.
    active_->app.shell.menuLayout->Refresh();
    StoreChoice(KeyTiling, static_cast<int>(to));
}

void GameSession::CycleScheme() {
    scheme_ = NextScheme(scheme_);
    Paint(*active_);
    if (simulatedAds_) {
        simulatedAds_->SetDarkSurfaces(scheme_ != ColorScheme::Scheme::LIGHT);
    }
    StoreChoice(KeyScheme, static_cast<int>(scheme_));
}

void GameSession::StoreChoice(const char* key, int value) {
    PreferenceStore& prefs = loop_.GetPreferences();
    prefs.SetInt(key, value);
    prefs.Save();
}

std::string GameSession::Status() const {
    return StatusRecord(loop_, Tiling(), Game(), Manager(), App().game.hints->IsShown());
}

}  // namespace tessfall::scene
