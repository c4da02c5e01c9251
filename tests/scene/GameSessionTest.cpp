// The whole app on the headless engine, as its game session wires it: the game scene with its
// menus and main manager, the scripted advertising package behind it. What the player sees and
// presses: the first game at once, the pause menu, the continue offer and its countdown, the
// game-over menu with the score and the best score, every button of every menu; the status
// record; and the session's own wiring: the package it makes (with a page's placements over
// it), connected before the app is built, and the connection ended with the session.

#include "SceneFixture.h"
#include "engine/ads/ScriptedAds.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/Menus.h"
#include "shell/AdManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessfall::scenetest {
namespace {

using testsupport::FindObject;

class AppFixture : public testsupport::EngineFixture {
  protected:
    void Build(Tess::TessTypes tess = Tess::TessTypes::Tri1,
               ColorScheme::Scheme scheme = ColorScheme::Scheme::LIGHT,
               const ScreenMetrics& screen = Screen(1170, 2532, 141, 102)) {
        backend.SetScreenMetrics(screen);
        scene::GameSceneSettings settings;
        settings.tess = tess;
        settings.scheme = scheme;
        settings.newGameRandomSource = [this] { return draws.Source(); };
        session.emplace(loop, ads, settings);
    }

    MainManager& Manager() { return session->Manager(); }
    const scene::Menus& Menus() const { return session->App().shell.menus; }
    FallGameBehaviour& Game() { return session->Game(); }

    void Click(const scene::MenuButton& b) {
        backend.PressPointer(ScreenOf(b.button->GetSceneObject().WorldPosition()));
        Frames(1);
        backend.ReleasePointer();
        Frames(1);
    }
    // Drops every shape where it comes in, to the game over; the manager has reacted after.
    void DropToTheEnd() {
        for (int i = 0; i < 3000 && !Game().IsGameOver(); ++i) {
            backend.PressKey(Key::Space);
            backend.ReleaseKey(Key::Space);
            Frames(1);
        }
        ASSERT_TRUE(Game().IsGameOver());
        Frames(1);
    }
    int Blocks() {
        const auto& blocks = Game().GetLogic()->fallenBlocks;
        return static_cast<int>(
            std::count_if(blocks.begin(), blocks.end(), [](std::int32_t c) { return c >= 0; }));
    }
    nlohmann::json Status() { return nlohmann::json::parse(session->Status()); }

    bots::ShapeDraws draws{5, {}};
    engine::ScriptedAds ads;
    std::optional<scene::GameSession> session;
};

// The digits a number display shows, left to right.
std::string Digits(const NumberBehaviour& number) {
    std::vector<std::pair<float, char>> shown;
    const SceneObject& object = number.GetSceneObject();
    for (int i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& digit = object.GetChild(i);
        if (digit.IsActiveSelf() && digit.GetRenderer()->IsEnabled()) {
            shown.emplace_back(digit.LocalPosition().x, digit.GetName().back());
        }
    }
    std::sort(shown.begin(), shown.end());
    std::string text;
    for (const auto& [x, c] : shown) {
        text += c;
    }
    return text;
}

// A game in the app: it starts at once, Escape pauses it under the pause menu, RESUME plays
// on; a game over without a rewarded advertisement shows the game-over menu with its score and
// the best score, and PLAY AGAIN starts a new game.
TEST_F(AppFixture, PlaysPausesEndsAndStartsAgain) {
    Build();
    Frames(1);
    ASSERT_NE(Game().GetLogic(), nullptr);
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_FALSE(Menus().plane->IsActiveSelf());
    for (const scene::MenuFrame& frame : Menus().frames) {
        EXPECT_FALSE(frame.menu->GetSceneObject().IsActiveSelf());
    }
    EXPECT_TRUE(ads.Banners().empty());

    Frames(20);
    backend.PressKey(Key::Escape);
    Frames(1);
    backend.ReleaseKey(Key::Escape);
    Frames(1);
    ASSERT_EQ(Manager().TopMenu(), Menus().pause);
    EXPECT_TRUE(Menus().plane->IsActiveSelf());
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_EQ(Status()["menu"], "pause");
    Click(Menus().pauseResume);
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_FALSE(Game().IsPaused());

    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    const int score = Game().GetScore();
    EXPECT_GT(score, 0);
    EXPECT_EQ(Digits(*Menus().over->scoreNumberBehaviour), std::to_string(score));
    EXPECT_EQ(Digits(*Menus().over->bestNumberBehaviour), std::to_string(score));
    EXPECT_EQ(backend.Preferences().GetInt("bestScore", -1), score);
    EXPECT_EQ(ads.Banners().size(), 1u);  // the game-over menu shows the banner
    const nlohmann::json status = Status();
    EXPECT_EQ(status["menu"], "gameOver");
    EXPECT_EQ(status["score"], score);
    EXPECT_EQ(status["best"], score);
    EXPECT_TRUE(status["shape"].is_null());

    const FallGameLogic* ended = Game().GetLogic();
    Click(Menus().overNewGame);
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_NE(Game().GetLogic(), ended);
    EXPECT_TRUE(ads.Banners().back()->record.destroyed);
    Frames(10);
    EXPECT_FALSE(Status()["shape"].is_null());
}

// The pause button on the play field: a tap on it opens the pause menu as Escape does and never
// reaches the shape (it does not turn, whether the finger lifts in the next frame or in the
// same one); it hides while any menu is open and comes back with the game, whose next tap
// turns the shape again.
TEST_F(AppFixture, ThePauseButtonPausesWithoutTurningTheShapeAndHidesUnderMenus) {
    Build();
    Frames(40);
    SceneObject& button = *session->App().game.hud.pause;
    ASSERT_TRUE(button.IsActiveInHierarchy());
    const nlohmann::json playing = Status();
    ASSERT_TRUE(playing["pauseButton"].is_object());
    EXPECT_GE(playing["pauseButton"]["width"].get<int>(), 57);
    const Vec2 at = ScreenOf(button.WorldPosition());
    const float rotation = Game().GetShapeRotation();
    const int shape = Game().GetLogic()->GetShapeId();

    for (const bool sameFrame : {false, true}) {
        SCOPED_TRACE(sameFrame ? "lifted in the same frame" : "lifted in the next frame");
        backend.PressPointer(at);
        if (!sameFrame) {
            Frames(1);
        }
        backend.ReleasePointer();
        Frames(1);
        ASSERT_EQ(Manager().TopMenu(), Menus().pause);
        EXPECT_TRUE(Game().IsPaused());
        EXPECT_EQ(Game().GetShapeRotation(), rotation);
        EXPECT_EQ(Game().GetLogic()->GetShapeId(), shape);
        EXPECT_FALSE(button.IsActiveSelf());
        const nlohmann::json paused = Status();
        EXPECT_EQ(paused["menu"], "pause");
        EXPECT_TRUE(paused["pauseButton"].is_null());
        Click(Menus().pauseResume);
        ASSERT_EQ(Manager().TopMenu(), nullptr);
        EXPECT_TRUE(button.IsActiveSelf());
        Frames(2);
    }

    // The play field's next tap, right of the view's centre, turns the shape clockwise.
    backend.PressPointer(ScreenOf({2.0f, 0.0f, 0.0f}));
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_LT(Game().GetShapeRotation(), rotation);

    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    EXPECT_FALSE(button.IsActiveSelf());
    Click(Menus().overNewGame);
    EXPECT_TRUE(button.IsActiveSelf());
}

// The level picker, shown at a game's start, slides out as the game ends rather than staying
// under the game-over menu for the rest of its time.
TEST_F(AppFixture, TheLevelPickerLeavesWithTheGameOverMenu) {
    Build();
    Frames(1);
    const std::int64_t started = loop.FrameCount();
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    const SceneObject& rows = session->App().game.hud.picker->GetChild(0);
    int frames = 0;
    while (rows.IsActiveSelf() && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(rows.IsActiveSelf());
    // Its slide-out, and long before the show would have ended by itself (3 s).
    EXPECT_LE(frames, 20);
    EXPECT_LT(loop.FrameCount() - started, 150);
}

// The continue offer: its countdown in the ring, WATCH AD shows the rewarded advertisement,
// the reward lowers the stack and the game goes on.
TEST_F(AppFixture, AContinueForARewardLowersTheStackAndPlaysOn) {
    Build(Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK);
    Frames(1);
    ads.RewardedAds().at(0)->FinishLoad();
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().offer);
    EXPECT_FALSE(session->App().game.hud.pause->IsActiveSelf());
    EXPECT_EQ(Menus().offer->counterText->Text(), "5");
    Frames(70);
    EXPECT_EQ(Menus().offer->counterText->Text(), "4");
    EXPECT_EQ(Status()["menu"], "continue");

    const int blocks = Blocks();
    Click(Menus().offerWatch);
    ASSERT_EQ(ads.RewardedAds().at(0)->record.showCount, 1);
    ads.RewardedAds().at(0)->EarnReward();
    ads.RewardedAds().at(0)->Close();
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_TRUE(session->App().game.hud.pause->IsActiveSelf());
    EXPECT_LT(Blocks(), blocks);
    Frames(5);
    EXPECT_FALSE(Game().IsGameOver());
}

TEST_F(AppFixture, NoThanksGivesUpTheContinue) {
    Build();
    Frames(1);
    ads.RewardedAds().at(0)->FinishLoad();
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().offer);
    Click(Menus().offerDecline);
    EXPECT_EQ(Manager().TopMenu(), Menus().over);
    EXPECT_EQ(ads.RewardedAds().at(0)->record.showCount, 0);
}

TEST_F(AppFixture, ThePauseMenuStartsANewGameOrQuits) {
    Build();
    Frames(30);
    const FallGameLogic* first = Game().GetLogic();
    backend.PressKey(Key::Escape);
    backend.ReleaseKey(Key::Escape);
    Frames(2);
    Click(Menus().pauseNewGame);
    EXPECT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_NE(Game().GetLogic(), first);
    backend.PressKey(Key::Escape);
    backend.ReleaseKey(Key::Escape);
    Frames(2);
    Click(Menus().pauseQuit);
    EXPECT_TRUE(backend.IsQuitRequested());
}

TEST_F(AppFixture, TheGameOverMenuQuits) {
    Build();
    Frames(1);
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    Click(Menus().overQuit);
    EXPECT_TRUE(backend.IsQuitRequested());
}

TEST_F(AppFixture, LeavingTheAppPausesUnderThePauseMenu) {
    Build();
    Frames(30);
    backend.LoseFocus();
    Frames(2);
    backend.GainFocus();
    Frames(10);
    EXPECT_EQ(Manager().TopMenu(), Menus().pause);
    EXPECT_TRUE(Game().IsPaused());
}

TEST_F(AppFixture, TheStatusRecordTellsTheRunningGame) {
    Build();
    Frames(40);
    const nlohmann::json status = Status();
    EXPECT_EQ(status["tess"], "Tri1");
    EXPECT_EQ(status["frames"], 40);
    EXPECT_EQ(status["score"], 0);
    EXPECT_EQ(status["level"], Game().GetLogic()->score.level_0 + 1);
    EXPECT_EQ(status["best"], 0);
    EXPECT_TRUE(status["menu"].is_null());
    ASSERT_TRUE(status["shape"].is_object());
    EXPECT_EQ(status["shape"]["id"], Game().GetLogic()->GetShapeId());
    EXPECT_FLOAT_EQ(status["shape"]["x"].get<float>(), Game().GetLastOutput()->shapePosition.x);
    EXPECT_FLOAT_EQ(status["shape"]["y"].get<float>(), Game().GetLastOutput()->shapePosition.y);
    EXPECT_FLOAT_EQ(status["shape"]["rotation"].get<float>(), Game().GetShapeRotation());
    EXPECT_EQ(status["blocks"], 0);
}

TEST_F(AppFixture, TheStatusRecordNamesTheSessionsTiling) {
    Build(Tess::TessTypes::Hexa2);
    Frames(1);
    EXPECT_EQ(Status()["tess"], "Hexa2");
}

std::vector<std::string> RootNames(const Scene& scene, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count && i < scene.RootCount(); ++i) {
        names.push_back(scene.GetRoot(i).GetName());
    }
    return names;
}

// The session's own package: the simulated one, made before the app (its objects come first
// in the scene) and connected before the main manager, which prepares its advertisements on it.
TEST_F(AppFixture, ASessionMakesTheSimulatedPackageAndConnectsItBeforeTheApp) {
    scene::GameSession::Settings settings;
    settings.scene.newGameRandomSource = [this] { return draws.Source(); };
    session.emplace(loop, settings);
    ASSERT_NE(session->Simulated(), nullptr);
    EXPECT_EQ(&session->Ads(), session->Simulated());
    EXPECT_EQ(RootNames(scene(), 2), (std::vector<std::string>{"advertising", "Layout"}));
    // The rewarded advertisement the manager asked for at its creation loads (0.5–1.5 s).
    for (int i = 0; i < 600 && !AdManager::IsRewardedReady(); ++i) {
        Frames(1);
    }
    EXPECT_TRUE(AdManager::IsRewardedReady());
}

// A page that places its own advertisements: it records the breaks it is asked for and answers
// none.
class RecordingPage final : public engine::AdPlacementApi {
  public:
    void AdConfig() override { ++configs; }
    void AdBreak(Break placement) override {
        breaks.push_back(placement.type + " " + placement.name);
    }

    int configs = 0;
    std::vector<std::string> breaks;
};

// With the page's placements the manager's full-screen advertisements go to the page (the
// rewarded one is asked for at once), over the simulated package, which keeps the banner.
TEST_F(AppFixture, APagesPlacementsTakeTheFullScreenAdvertisements) {
    RecordingPage page;
    scene::GameSession::Settings settings;
    settings.pagePlacement = &page;
    session.emplace(loop, settings);
    ASSERT_NE(session->Simulated(), nullptr);
    EXPECT_NE(&session->Ads(), session->Simulated());
    EXPECT_EQ(RootNames(scene(), 3),
              (std::vector<std::string>{"advertising", "page advertising", "Layout"}));
    Frames(2);
    EXPECT_EQ(page.configs, 1);
    EXPECT_EQ(page.breaks,
              std::vector<std::string>{std::string("reward ") + AdManager::rewardedUnitId});
    session->Manager().PushMenu(Menus().over);  // a menu over the banner
    for (int i = 0; i < 600 && !session->Simulated()->IsBannerShowing(); ++i) {
        Frames(1);
    }
    EXPECT_TRUE(session->Simulated()->IsBannerShowing());
    EXPECT_EQ(page.breaks.size(), 1u);
}

// The session's end ends the advertising manager's connection: a loaded advertisement counts no
// more, and what the package raises later reaches no one.
TEST_F(AppFixture, EndingTheSessionEndsTheAdvertisingManagersConnection) {
    Build();
    Frames(1);
    ads.RewardedAds().at(0)->FinishLoad();
    ASSERT_TRUE(AdManager::IsRewardedReady());
    session.reset();
    EXPECT_FALSE(AdManager::IsRewardedReady());
    const std::size_t lines = backend.Log().Lines().size();
    ads.RewardedAds().at(0)->EarnReward();
    ads.RewardedAds().at(0)->Close();
    EXPECT_EQ(backend.Log().Lines().size(), lines);
}

}  // namespace
}  // namespace tessfall::scenetest
