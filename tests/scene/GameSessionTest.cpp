// The whole app on the headless engine, as its game session wires it: the game scene with its
// menus and main manager, the scripted advertising package behind it. What the player sees and
// presses: the first game at once, the pause menu, the continue offer and its countdown, the
// game-over menu with the score and the best score, every button of every menu; the status
// record; and the session's own wiring: the package it makes (with a page's placements over
// it), connected before the app is built, and the connection ended with the session.

#include "AppFixture.h"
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
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessfall::scenetest {
namespace {

using testsupport::FindObject;

class SessionApp : public AppFixture {
  protected:
    int Blocks() {
        const auto& blocks = Game().GetLogic()->fallenBlocks;
        return static_cast<int>(
            std::count_if(blocks.begin(), blocks.end(), [](std::int32_t c) { return c >= 0; }));
    }
};

// A game in the app: it starts at once, Escape pauses it under the pause menu, RESUME plays
// on; a game over without a rewarded advertisement shows the game-over menu with its score and
// the best score, and PLAY AGAIN starts a new game.
TEST_F(SessionApp, PlaysPausesEndsAndStartsAgain) {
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

// The plates drawn as rings (a shadow, a rim, the well's plates) show nothing but what the
// whole plate showed: each one's hole lies inside the opaque plate in front of it, which hides
// everything behind it there (the two share a parent, so this holds on every screen).
TEST_F(SessionApp, EveryRingsHoleLiesInsideThePlateInFrontOfIt) {
    const std::vector<std::pair<std::string, std::string>> fronts = {
        {"CardRim", "Card"},
        {"CardShadow", "Card"},
        {"WellShadow", "WellPlate"},
        {"WellPlate", "GridGaps"},
    };
    // Whether the world point lies inside the front plate's convex outline, wound
    // counter-clockwise (a plate's vertices after its centre, a ring's first half), by more
    // than `margin` local units.
    const auto inside = [](const SceneObject& front, Vec3 world, float margin) {
        const Mesh& mesh = *front.GetRenderer()->GetMesh();
        const bool ring = mesh.positions.size() % 2 == 0;
        const std::size_t first = ring ? 0 : 1;
        const std::size_t end = ring ? mesh.positions.size() / 2 : mesh.positions.size();
        const Vec3 p = front.WorldToLocal(world);
        for (std::size_t i = first; i < end; ++i) {
            const Vec3 a = mesh.positions[i];
            const Vec3 b = mesh.positions[i + 1 < end ? i + 1 : first];
            const float length = std::hypot(b.x - a.x, b.y - a.y);
            if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < margin * length) {
                return false;
            }
        }
        return true;
    };
    Build(Tess::TessTypes::Hexa2, ColorScheme::Scheme::LIGHT, Screen(1280, 800));
    Frames(2);
    int rings = 0;
    int cards = 0;
    std::vector<const SceneObject*> stack;
    for (int i = 0; i < scene().RootCount(); ++i) {
        stack.push_back(&scene().GetRoot(i));
    }
    while (!stack.empty()) {
        const SceneObject& object = *stack.back();
        stack.pop_back();
        for (int i = 0; i < object.ChildCount(); ++i) {
            stack.push_back(&object.GetChild(i));
        }
        cards += object.GetName() == "Card" ? 1 : 0;
        const auto front = std::find_if(fronts.begin(), fronts.end(),
                                        [&](const auto& f) { return f.first == object.GetName(); });
        if (front == fronts.end()) {
            continue;
        }
        const SceneObject* plate = nullptr;
        for (int i = 0; i < object.GetParent()->ChildCount(); ++i) {
            if (object.GetParent()->GetChild(i).GetName() == front->second) {
                plate = &object.GetParent()->GetChild(i);
            }
        }
        ASSERT_NE(plate, nullptr) << front->second << " beside " << object.GetName();
        const Mesh& ring = *object.GetRenderer()->GetMesh();
        ASSERT_EQ(ring.positions.size() % 2, 0u) << object.GetName() << " is no ring";
        for (std::size_t v = ring.positions.size() / 2; v < ring.positions.size(); ++v) {
            ASSERT_TRUE(inside(*plate, object.LocalToWorld(ring.positions[v]), 1e-3f))
                << object.GetName() << "'s hole vertex " << v << " outside " << front->second;
        }
        ++rings;
    }
    EXPECT_GE(cards, 3);  // pause, continue, game over
    EXPECT_EQ(rings, 2 + 2 * cards) << "the well's two and each card's two";
}

// Nothing moves on the pause menu: once it is up and the level picker has slid away (it
// leaves 3 s into a game, paused or not), every frame shows the picture of the one before, so
// a renderer that keeps its picture draws none of them. On the game-over menu, once the queue
// has moved its shapes up, PLAY AGAIN pulses: its face and its label change, nothing else.
TEST_F(SessionApp, APauseMenuStandsStillAndTheGameOverMenuMovesOnlyItsPulse) {
    Build();
    Frames(30);
    const SceneObject& picker = FindObject(scene(), "LevelPicker")->GetChild(0);
    const auto waitForThePicker = [&] {
        for (int i = 0; i < 600 && picker.IsActiveSelf(); ++i) {
            Frames(1);
        }
        ASSERT_FALSE(picker.IsActiveSelf());
        Frames(1);
    };
    backend.PressKey(Key::Escape);
    Frames(1);
    backend.ReleaseKey(Key::Escape);
    Frames(1);
    ASSERT_EQ(Manager().TopMenu(), Menus().pause);
    waitForThePicker();
    const std::int64_t still = backend.Renderer().StillFrames();
    Frames(300);
    EXPECT_EQ(backend.Renderer().StillFrames() - still, 300);
    Click(Menus().pauseResume);
    EXPECT_FALSE(backend.Renderer().LastFrameStill());

    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    waitForThePicker();
    Frames(60);  // the queue has moved its shapes up (0.5 s on the scripted clock)
    const Material& face = Menus().overNewGame.face->GetRenderer()->GetMaterial();
    const TextLabel* label = Menus().overNewGame.label;
    int changedFrames = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        changedFrames += backend.Renderer().LastFrameStill() ? 0 : 1;
        for (const engine::DrawItem& item : loop.LastDrawList().Items()) {
            if (!item.unchanged && item.material != &face && item.text != label) {
                ADD_FAILURE() << "frame " << i << ": another item changed";
                return;
            }
        }
    }
    EXPECT_GT(changedFrames, 100);
}

// The pause button on the play field: a tap on it opens the pause menu as Escape does and never
// reaches the shape (it does not turn, whether the finger lifts in the next frame or in the
// same one); it hides while any menu is open and comes back with the game, whose next tap
// turns the shape again.
TEST_F(SessionApp, ThePauseButtonPausesWithoutTurningTheShapeAndHidesUnderMenus) {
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
TEST_F(SessionApp, TheLevelPickerLeavesWithTheGameOverMenu) {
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
TEST_F(SessionApp, AContinueForARewardLowersTheStackAndPlaysOn) {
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

TEST_F(SessionApp, NoThanksGivesUpTheContinue) {
    Build();
    Frames(1);
    ads.RewardedAds().at(0)->FinishLoad();
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().offer);
    Click(Menus().offerDecline);
    EXPECT_EQ(Manager().TopMenu(), Menus().over);
    EXPECT_EQ(ads.RewardedAds().at(0)->record.showCount, 0);
}

TEST_F(SessionApp, ThePauseMenuStartsANewGameOrQuits) {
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

TEST_F(SessionApp, TheGameOverMenuQuits) {
    Build();
    Frames(1);
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), Menus().over);
    Click(Menus().overQuit);
    EXPECT_TRUE(backend.IsQuitRequested());
}

TEST_F(SessionApp, LeavingTheAppPausesUnderThePauseMenu) {
    Build();
    Frames(30);
    backend.LoseFocus();
    Frames(2);
    backend.GainFocus();
    Frames(10);
    EXPECT_EQ(Manager().TopMenu(), Menus().pause);
    EXPECT_TRUE(Game().IsPaused());
}

TEST_F(SessionApp, TheStatusRecordTellsTheRunningGame) {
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

TEST_F(SessionApp, TheStatusRecordNamesTheSessionsTiling) {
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
TEST_F(SessionApp, ASessionMakesTheSimulatedPackageAndConnectsItBeforeTheApp) {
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
TEST_F(SessionApp, APagesPlacementsTakeTheFullScreenAdvertisements) {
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
TEST_F(SessionApp, EndingTheSessionEndsTheAdvertisingManagersConnection) {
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
