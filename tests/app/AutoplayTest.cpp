// The autoplay on the headless engine: a player at the keys of the whole app, its presses going
// through the backend's injected input and the view's key translation.

#include "app/autoplay/Autoplay.h"
#include "bots/ShapeDraws.h"
#include "engine/ads/ScriptedAds.h"
#include "engine/headless/HeadlessApp.h"
#include "scene/GameSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessfall::game {
namespace {

// The app with an advertising package that never loads: a game over goes straight to the
// game-over menu.
struct AutoplayApp {
    AutoplayApp(Tess::TessTypes tess, Autoplay::Player player, std::vector<int> script = {})
        : draws(17, std::move(script)), autoplay(draws, player) {
        hooks.buildScene = [this, tess](engine::FrameLoop& loop) {
            scene::GameSceneSettings settings;
            settings.tess = tess;
            settings.newGameRandomSource = [this] { return draws.Source(); };
            session.emplace(loop, ads, settings);
        };
        hooks.afterFrame = [this](engine::FrameLoop& loop) {
            autoplay.AfterFrame(session->Game(), loop.GetBackend());
            if (watch) {
                watch(session->Game(), loop.GetBackend());
            }
        };
        hooks.beforeTeardown = [this](engine::FrameLoop&) { session.reset(); };
    }

    bots::ShapeDraws draws;
    Autoplay autoplay;
    // Called after the autoplay, after each frame.
    std::function<void(const FallGameBehaviour&, engine::Backend&)> watch;
    engine::ScriptedAds ads;
    std::optional<scene::GameSession> session;
    engine::AppHooks hooks;
};

class AutoplayGame : public ::testing::TestWithParam<Tess::TessTypes> {};

TEST_P(AutoplayGame, PlacesShapesWellEnoughToClearRowsAndKeepPlaying) {
    AutoplayApp a(GetParam(), Autoplay::Player::Greedy);
    engine::HeadlessApp app(a.hooks);
    app.Run(2);
    const FallGameLogic* first = a.session->Game().GetLogic();
    app.Run(6000);  // 100 s of play

    const FallGameLogic& logic = *a.session->Game().GetLogic();
    EXPECT_EQ(&logic, first) << "the first game ended";
    EXPECT_FALSE(a.session->Game().IsGameOver());
    EXPECT_GT(a.autoplay.ShapesPlanned(), 500);
    // Rows cleared raise the level (3 rows for level 2, 8 for level 3, 150 for level 10). The
    // greedy bot feeding the rules directly clears about 200 rows in this time on triangles and
    // 450 on hexagons; at the keys it must do as well, though the view holds each turned shape
    // for a moment where the bot's trials let it fall. One that missed its columns would leave
    // holes and lose within a few levels.
    EXPECT_GE(logic.score.GetProgress(), 150.0f) << "score " << logic.score.score;
    EXPECT_GE(logic.score.level_0 + 1, 10);
}

TEST_P(AutoplayGame, TheDroppingPlayerEndsAGameWithinSecondsOnTheGameOverMenu) {
    AutoplayApp a(GetParam(), Autoplay::Player::Drop);
    engine::HeadlessApp app(a.hooks);
    app.Run(600);  // 10 s
    EXPECT_TRUE(a.session->Game().IsGameOver());
    EXPECT_EQ(a.session->Manager().TopMenu(), a.session->App().shell.menus.over);
}

// Every draw of the script is the same shape, the history's redraws too, so each shape comes in
// equal to the one before it: each must still be planned, once.
TEST_P(AutoplayGame, PlansEachShapeOnceThoughItEqualsTheOneBefore) {
    AutoplayApp a(GetParam(), Autoplay::Player::Greedy, std::vector<int>(20000, 2));
    // No frame of a game in play is skipped here (no menu, no pointer), so each output with a
    // new shape is a shape's entry.
    int entered = 0;
    a.watch = [&](const FallGameBehaviour& game, engine::Backend&) {
        const FallGameBehaviour::StepOutput* out = game.GetLastOutput();
        entered += !game.IsGameOver() && out != nullptr && out->newShapeCreated && out->newShape;
    };
    engine::HeadlessApp app(a.hooks);
    app.Run(1200);
    EXPECT_GE(entered, 20);
    EXPECT_EQ(a.autoplay.ShapesPlanned(), entered);
}

// Leaving the app halts the game under the pause menu, and the driver keeps the output that
// brought the shape in: the shape is not planned again, and the next one is, once the game goes
// on.
TEST_P(AutoplayGame, PlansAShapeOnceThoughAHaltKeepsItsOutput) {
    AutoplayApp a(GetParam(), Autoplay::Player::Greedy);
    engine::HeadlessApp app(a.hooks);
    const FallGameBehaviour& game = a.session->Game();
    bool leaveAtNextShape = false;
    a.watch = [&](const FallGameBehaviour&, engine::Backend&) {
        const FallGameBehaviour::StepOutput* out = game.GetLastOutput();
        if (leaveAtNextShape && out != nullptr && out->newShapeCreated) {
            app.Backend().LoseFocus();
            leaveAtNextShape = false;
        }
    };
    app.Run(300);
    leaveAtNextShape = true;
    for (int frame = 0; frame < 300 && leaveAtNextShape; ++frame) {
        app.Run(1);
    }
    ASSERT_FALSE(leaveAtNextShape) << "no shape came in";
    const int planned = a.autoplay.ShapesPlanned();
    app.Run(120);
    ASSERT_TRUE(game.IsPaused());
    ASSERT_TRUE(game.GetLastOutput()->newShapeCreated) << "the entry's output is kept";
    EXPECT_EQ(a.autoplay.ShapesPlanned(), planned) << "while away";

    app.Backend().GainFocus();
    app.Run(2);
    ASSERT_TRUE(game.IsPaused()) << "under the pause menu";
    app.Backend().PressKey(Key::Escape);
    app.Backend().ReleaseKey(Key::Escape);
    app.Run(2);
    ASSERT_FALSE(game.IsPaused());
    EXPECT_EQ(a.autoplay.ShapesPlanned(), planned) << "just after";
    for (int frame = 0; frame < 600 && a.autoplay.ShapesPlanned() == planned; ++frame) {
        app.Run(1);
    }
    EXPECT_EQ(a.autoplay.ShapesPlanned(), planned + 1) << "the next shape";
}

INSTANTIATE_TEST_SUITE_P(Tilings, AutoplayGame,
                         ::testing::Values(Tess::TessTypes::Tri1, Tess::TessTypes::Hexa2),
                         [](const auto& info) {
                             return std::string(info.param == Tess::TessTypes::Tri1 ? "Tri1"
                                                                                    : "Hexa2");
                         });

}  // namespace
}  // namespace tessfall::game
