#pragma once

#include "engine/ads/ScriptedAds.h"
#include "engine/ads/SimulatedAds.h"
#include "lifecycle/GameBehaviour.h"
#include "platform/SceneObject.h"
#include "shell/AdManager.h"
#include "shell/ButtonBehaviour.h"
#include "shell/MainManager.h"
#include "shell/MenuContinueBehaviour.h"
#include "shell/MenuGameOverBehaviour.h"
#include "shell/MenuPauseBehaviour.h"
#include "support/EngineFixture.h"
#include "support/FakeTileFactory.h"
#include "view/NumberBehaviour.h"
#include "view/TilePrefabFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfall::shelltest {

// A game the test ends: it counts its frames of play, and the test sets the score at the end.
class TestGame final : public GameBehaviour {
  public:
    void Init() override {
        ++inits;
        NewGame();
    }
    void NewGame() override {
        GameBehaviour::NewGame();
        ++games;
        score = 0;
    }
    void DoResurectionLogic() override {
        GameBehaviour::DoResurectionLogic();
        ++resurections;
    }
    std::int32_t GetScore() override { return score; }
    void Update() override {
        if (!IsPaused() && !IsGameOver()) {
            ++framesPlayed;
        }
    }
    void End(std::int32_t finalScore) {
        score = finalScore;
        GameOver();
    }

    int inits = 0;
    int games = 0;
    int resurections = 0;
    int framesPlayed = 0;
    std::int32_t score = 0;
};

// The whole shell on the headless engine with the scripted advertising package (or the
// simulated one, for derived fixtures that ask for it): the manager first (so it runs before
// the game and the menus in a frame), the game, the backdrop and the three menus with their
// buttons and numbers, bound as the game's scene binds them. Frames last 0.25 s, so the
// advertisements' 15 and 105 s are whole frame counts. The first frame has not run yet.
class ShellFixture : public testsupport::EngineFixture {
  public:
    using EngineFixture::backend;
    using EngineFixture::Frames;
    using EngineFixture::loop;
    using EngineFixture::ScreenOf;

    ShellFixture() : ShellFixture(std::nullopt) {}
    explicit ShellFixture(const std::optional<engine::SimulatedAds::Options>& simulatedOptions)
        : simulated(simulatedOptions
                        ? std::make_unique<engine::SimulatedAds>(loop, *simulatedOptions)
                        : nullptr),
          connection(AdManager::SetUp(
              loop, simulated ? static_cast<AdvertisingPackage&>(*simulated) : ads)) {
        backend.SetFrameStep(0.25);
        testsupport::AddFakeTileFactory(scene());
        SceneObject& managerObject = scene().CreateObject("manager");
        manager = &managerObject.AddComponent<MainManager>();
        SceneObject& gameObject = scene().CreateObject("game");
        gameObject.SetActive(false);
        game = &gameObject.AddComponent<TestGame>();
        backdrop = &scene().CreateObject("backdrop");
        backdrop->SetActive(false);

        SceneObject& pauseObject = Menu("pause");
        pause = &pauseObject.AddComponent<MenuPauseBehaviour>();
        pauseResume = &Button(pauseObject, "Resume", 1.0f);
        pauseResume->onClick.Bind([this] { pause->Resume(); });
        pauseNewGame = &Button(pauseObject, "NewGame", 0.0f);
        pauseNewGame->onClick.Bind([this] { pause->NewGame(); });
        pauseExit = &Button(pauseObject, "Quit", -1.0f);
        pauseExit->onClick.Bind([this] { pause->Exit(); });
        pause->onResume.Bind([this] { manager->PauseResume(); });
        pause->onNewGame.Bind([this] { manager->PauseNewGame(); });
        pause->onExit.Bind([this] { manager->PauseExit(); });

        SceneObject& continueObject = Menu("continue");
        offer = &continueObject.AddComponent<MenuContinueBehaviour>();
        offer->IsTransparent = true;
        SceneObject& counter = scene().CreateObject("counter");
        counter.SetParent(&continueObject);
        offer->counterText = &counter.AddTextLabel();
        watch = &Button(continueObject, "", 0.0f);
        watch->onClick.Bind([this] { offer->WatchAd(); });
        giveUp = &Button(continueObject, "", -1.0f);
        giveUp->onClick.Bind([this] { offer->Cancel(); });
        offer->onCancel.Bind([this] { manager->ContinueEndGame(); });
        offer->onWatchAd.Bind([this] { manager->ContinueWatchAd(); });

        SceneObject& overObject = Menu("gameOver");
        over = &overObject.AddComponent<MenuGameOverBehaviour>();
        over->WithBottomBanner = true;
        over->scoreNumberBehaviour = &Number(overObject, "score");
        over->bestNumberBehaviour = &Number(overObject, "best");
        overResume = &Button(overObject, "Resume", 2.0f);
        overNewGame = &Button(overObject, "NewGame", 1.0f);
        overQuit = &Button(overObject, "Quit", 0.0f);

        manager->menuPlane = backdrop;
        manager->gameZembra = game;
        manager->pauseMenu = pause;
        manager->continueMenu = offer;
        manager->menuGameOver = over;
    }

    // Frames of frame time (0.25 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 4.0f)); }
    void KeyDown(Key key) {
        backend.PressKey(key);
        Frames(1);
    }
    void KeyUp(Key key) {
        backend.ReleaseKey(key);
        Frames(1);
    }
    void TapKey(Key key) {
        KeyDown(key);
        KeyUp(key);
    }
    Vec2 ScreenOf(const ButtonBehaviour& button) {
        return ScreenOf(button.GetSceneObject().WorldPosition());
    }
    // Pointer down over the button in one frame, up in the next.
    void Click(const ButtonBehaviour& button) {
        backend.PressPointer(ScreenOf(button));
        Frames(1);
        backend.ReleasePointer();
        Frames(1);
    }
    // A game over with this score in the next frame; the manager reacts in the frame after.
    void EndGame(std::int32_t score) {
        game->End(score);
        Frames(1);
    }
    engine::ScriptedAds::Rewarded& Rewarded(int i) { return *ads.RewardedAds().at(i); }
    engine::ScriptedAds::Interstitial& Interstitial(int i) { return *ads.Interstitials().at(i); }
    // Both advertisements of the first preparation (in the first frame) loaded.
    void LoadAds() {
        Interstitial(0).FinishLoad();
        Rewarded(0).FinishLoad();
    }
    int LogCount(std::string_view line) { return backend.Log().Count(line); }
    // The banner now requested and not destroyed, if any.
    bool BannerShown() const {
        return !ads.Banners().empty() && !ads.Banners().back()->record.destroyed;
    }

    // A button 2 × 0.8 units at height y in its menu, with one child (its label) that pulses.
    ButtonBehaviour& Button(SceneObject& menu, const char* message, float y) {
        SceneObject& object = scene().CreateObject(std::string("button ") + message);
        object.SetParent(&menu);
        object.SetLocalPosition({0.0f, y, 0.0f});
        object.AddCollider().SetSize({2.0f, 0.8f});
        scene().CreateObject("label").SetParent(&object);
        auto& button = object.AddComponent<ButtonBehaviour>();
        button.message = message;
        return button;
    }
    NumberBehaviour& Number(SceneObject& menu, const char* name) {
        SceneObject& object = scene().CreateObject(name);
        object.SetParent(&menu);
        return object.AddComponent<NumberBehaviour>();
    }

    engine::ScriptedAds ads;
    std::unique_ptr<engine::SimulatedAds> simulated;  // null: the scripted package is in use
    AdManager::Connection connection;

    MainManager* manager = nullptr;
    TestGame* game = nullptr;
    SceneObject* backdrop = nullptr;
    MenuPauseBehaviour* pause = nullptr;
    ButtonBehaviour* pauseResume = nullptr;
    ButtonBehaviour* pauseNewGame = nullptr;
    ButtonBehaviour* pauseExit = nullptr;
    MenuContinueBehaviour* offer = nullptr;
    ButtonBehaviour* watch = nullptr;
    ButtonBehaviour* giveUp = nullptr;
    MenuGameOverBehaviour* over = nullptr;
    ButtonBehaviour* overResume = nullptr;
    ButtonBehaviour* overNewGame = nullptr;
    ButtonBehaviour* overQuit = nullptr;

  private:
    SceneObject& Menu(const char* name) {
        SceneObject& object = scene().CreateObject(name);
        object.SetActive(false);
        return object;
    }
};

// The digits a number display shows, read from the digit objects' names, left to right.
inline std::string DigitsShown(const NumberBehaviour& number) {
    std::vector<std::pair<float, char>> shown;
    const SceneObject& object = number.GetSceneObject();
    for (int i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& child = object.GetChild(i);
        if (child.IsActiveSelf() && child.GetRenderer() != nullptr &&
            child.GetRenderer()->IsEnabled()) {
            shown.emplace_back(child.LocalPosition().x, child.GetName().back());
        }
    }
    std::sort(shown.begin(), shown.end());
    std::string digits;
    for (const auto& [x, digit] : shown) {
        digits += digit;
    }
    return digits;
}

}  // namespace tessfall::shelltest
