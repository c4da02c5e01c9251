// The autoplay on the headless engine: the greedy player at the keys of the whole game scene,
// its presses going through the backend's injected input and the view's key translation.

#include "app/game/Autoplay.h"
#include "bots/ShapeDraws.h"
#include "engine/headless/HeadlessApp.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessfall::game {
namespace {

class AutoplayGame : public ::testing::TestWithParam<Tess::TessTypes> {};

TEST_P(AutoplayGame, PlacesShapesWellEnoughToClearRowsAndKeepPlaying) {
    bots::ShapeDraws draws(17, {});
    Autoplay autoplay(draws);
    std::optional<scene::GameScene> built;
    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        scene::GameSceneSettings settings;
        settings.tess = GetParam();
        settings.newGameRandomSource = [&draws] { return draws.Source(); };
        built = scene::BuildGameScene(loop, settings);
    };
    hooks.afterFrame = [&](engine::FrameLoop& loop) {
        autoplay.AfterFrame(*built->game, loop.GetBackend());
    };
    engine::HeadlessApp app(hooks);
    app.Run(6000);  // 100 s of play

    const FallGameLogic& logic = *built->game->GetLogic();
    EXPECT_EQ(built->starter->GamesStarted(), 1) << "the first game ended";
    EXPECT_GT(autoplay.ShapesPlanned(), 500);
    // Rows cleared raise the level (3 rows for level 2, 8 for level 3, 150 for level 10). The
    // greedy bot feeding the rules directly clears about 200 rows in this time on triangles and
    // 450 on hexagons; at the keys it must do as well, though the view holds each turned shape
    // for a moment where the bot's trials let it fall. One that missed its columns would leave
    // holes and lose within a few levels.
    EXPECT_GE(logic.score.GetProgress(), 150.0f) << "score " << logic.score.score;
    EXPECT_GE(logic.score.level_0 + 1, 10);
}

INSTANTIATE_TEST_SUITE_P(Tilings, AutoplayGame,
                         ::testing::Values(Tess::TessTypes::Tri1, Tess::TessTypes::Hexa2),
                         [](const auto& info) {
                             return std::string(info.param == Tess::TessTypes::Tri1 ? "Tri1"
                                                                                    : "Hexa2");
                         });

}  // namespace
}  // namespace tessfall::game
