// The game scene on the headless engine: what it is made of, its first game, and its looks per
// scheme. (The shell around it, which starts and ends games, is tested in GameSessionTest.)

#include "SceneFixture.h"
#include "platform/SceneObject.h"
#include "scene/Look.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessfall::scenetest {
namespace {

using testsupport::FindObject;

// The names of the direct children of `parent` that are shown (active, renderer on).
std::vector<std::string> ShownChildren(const SceneObject& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent.ChildCount(); ++i) {
        const SceneObject& child = parent.GetChild(i);
        if (child.IsActiveSelf() && child.GetRenderer() != nullptr &&
            child.GetRenderer()->IsEnabled()) {
            names.push_back(child.GetName());
        }
    }
    return names;
}

TEST_F(SceneFixture, StartsTheFirstGameWithEveryWidgetFedOnAPhone) {
    Build(Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT, Screen(1170, 2532, 141, 102));
    Frames(29);

    std::vector<std::string> roots;
    for (SceneObject* root : game.roots) {
        roots.push_back(root->GetName());
    }
    EXPECT_EQ(roots, (std::vector<std::string>{
                         "Layout", "Backdrop", "Board", "Queue", "Score", "Level", "LevelPicker",
                         "ScoreCaption", "LevelCaption", "QueueCaption", "PauseButton",
                         "MenuAnchor", "Templates", "TilePrefabFactory", "Hints"}));
    ASSERT_NE(game.game->GetLogic(), nullptr);

    // The driver's grid and blocks, a falling shape of bevelled triangles and its flat ghost.
    const SceneObject& driver = *game.playField.driver;
    int grid = 0;
    for (const std::string& name : ShownChildren(driver)) {
        grid += name == "triFlat" ? 1 : 0;
    }
    EXPECT_GT(grid, 150);
    const auto shape = ShownChildren(*FindObject(loop.GetScene(), "FallingShape"));
    ASSERT_FALSE(shape.empty());
    EXPECT_EQ(shape.front(), "triBevel");
    const auto ghost = ShownChildren(*FindObject(loop.GetScene(), "GhostShape"));
    EXPECT_EQ(ghost.size(), shape.size());
    EXPECT_EQ(ghost.front(), "triFlat");

    // The score reads 0 in bevelled digits, the level 1, and three shapes wait in the queue.
    EXPECT_EQ(ShownChildren(*game.hud.score), std::vector<std::string>{"bevel0"});
    EXPECT_EQ(ShownChildren(*FindObject(loop.GetScene(), "LevelNumber")),
              std::vector<std::string>{"bevel1"});
    for (const char* place : {"QueItem_0", "QueItem_1", "QueItem_2"}) {
        const SceneObject* holder = FindObject(loop.GetScene(), place);
        ASSERT_NE(holder, nullptr) << place;
        EXPECT_FALSE(ShownChildren(*holder).empty()) << place;
    }
    // The level picker's twelve rows are out, numbered in flat digits.
    const SceneObject& rows = game.hud.picker->GetChild(0);
    ASSERT_TRUE(rows.IsActiveSelf());
    int shownRows = 0;
    for (const std::string& name : ShownChildren(rows)) {
        shownRows += name == "levelRow" ? 1 : 0;
    }
    EXPECT_EQ(shownRows, 12);
}

TEST_F(SceneFixture, ShowsEachSchemeInItsOwnColours) {
    for (const ColorScheme::Scheme scheme :
         {ColorScheme::Scheme::LIGHT, ColorScheme::Scheme::DARK}) {
        engine::HeadlessBackend headless;
        engine::FrameLoop frames(headless);
        scene::GameSceneSettings settings;
        settings.tess = Tess::TessTypes::Hexa2;
        settings.scheme = scheme;
        const scene::GameScene built = scene::BuildGameScene(frames, settings);
        frames.RunFrame();  // the tile factory starts and registers
        built.game->Init();
        for (int i = 0; i < 4; ++i) {
            frames.RunFrame();
        }
        const scene::Look look = scene::LookFor(scheme);
        ColorScheme colors(scheme);
        EXPECT_EQ(frames.GetMainCamera().ClearColor(), look.backdropBottom);
        // Grid cells in the scheme's grid colour; the score's digits in the look's.
        const SceneObject& driver = *built.playField.driver;
        bool sawGrid = false;
        for (int i = 0; i < driver.ChildCount(); ++i) {
            const SceneObject& cell = driver.GetChild(i);
            if (cell.GetName() == "hexaFlat") {
                EXPECT_EQ(cell.GetRenderer()->GetMaterial().Color(), colors.BackgroundGridColor());
                sawGrid = true;
            }
        }
        EXPECT_TRUE(sawGrid);
        ASSERT_GT(built.hud.score->ChildCount(), 0);
        EXPECT_EQ(built.hud.score->GetChild(0).GetRenderer()->GetMaterial().Color(), look.digits);
        EXPECT_EQ(built.hud.score->GetChild(0).GetRenderer()->GetMaterial().Shader(),
                  ShaderKind::Lit);
    }
}

}  // namespace
}  // namespace tessfall::scenetest
