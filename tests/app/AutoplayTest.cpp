// The autoplay on the headless engine: a player at the keys of the whole app, its presses going
// through the backend's injected input and the view's key translation.

#include "app/autoplay/Autoplay.h"
#include "bots/ShapeDraws.h"
#include "engine/ads/ScriptedAds.h"
#include "engine/headless/HeadlessApp.h"
#include "scene/GameSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessfall::game {
namespace {

// The app with an advertising package that never loads: a game over goes straight to the
// game-over menu.
struct AutoplayApp {
    AutoplayApp(Tess::TessTypes tess, Autoplay::Player player) : autoplay(draws, player) {
        hooks.buildScene = [this, tess](engine::FrameLoop& loop) {
            scene::GameSceneSettings settings;
            settings.tess = tess;
            settings.newGameRandomSource = [this] { return draws.Source(); };
            session.emplace(loop, ads, settings);
        };
        hooks.afterFrame = [this](engine::FrameLoop& loop) {
            autoplay.AfterFrame(session->Game(), loop.GetBackend());
        };
        hooks.beforeTeardown = [this](engine::FrameLoop&) { session.reset(); };
    }

    bots::ShapeDraws draws{17, {}};
    Autoplay autoplay;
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

INSTANTIATE_TEST_SUITE_P(Tilings, AutoplayGame,
                         ::testing::Values(Tess::TessTypes::Tri1, Tess::TessTypes::Hexa2),
                         [](const auto& info) {
                             return std::string(info.param == Tess::TessTypes::Tri1 ? "Tri1"
                                                                                    : "Hexa2");
                         });

}  // namespace
}  // namespace tessfall::game
