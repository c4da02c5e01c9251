// The shell around the real game on screen: what the player sees of a pause, a continue and
// leaving the app, on seeded games.

#include "ShellFixture.h"
#include "bots/ShapeDraws.h"
#include "view/FallGameBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tessfall::shelltest {
namespace {

class ShellWithFallGame : public ShellFixture {
  public:
    ShellWithFallGame() {
        SceneObject& object = scene().CreateObject("fallGame");
        object.SetActive(false);
        fallGame = &object.AddComponent<FallGameBehaviour>();
        fallGame->fallingShape = &scene().CreateObject("falling");
        fallGame->fallingShape->SetParent(&object);
        fallGame->ghostShape = &scene().CreateObject("ghost");
        fallGame->ghostShape->SetParent(&object);
        fallGame->newGameRandomSource = [this] { return draws.Source(); };
        manager->gameZembra = fallGame;
    }

    const FallGameLogic& Logic() const { return *fallGame->GetLogic(); }
    Vec2 ShapePosition() const { return fallGame->GetLastOutput()->shapePosition; }
    int Blocks() const {
        return static_cast<int>(std::count_if(Logic().fallenBlocks.begin(),
                                              Logic().fallenBlocks.end(),
                                              [](std::int32_t code) { return code >= 0; }));
    }
    // Drops every shape where it comes in, one drop every other frame, to the game over.
    void DropToTheEnd() {
        for (int i = 0; i < 2000 && !fallGame->IsGameOver(); ++i) {
            backend.PressKey(Key::Space);
            Frames(1);
            backend.ReleaseKey(Key::Space);
            Frames(1);
        }
        ASSERT_TRUE(fallGame->IsGameOver());
    }

    bots::ShapeDraws draws{5, std::vector<int>{}};
    FallGameBehaviour* fallGame = nullptr;
};

// Paused, the shape stands; in the first frame the game runs unpaused it still stands (the
// Resume button's release comes before every update of its frame), then it falls again.
TEST_F(ShellWithFallGame, TheFrameAfterAResumeDoesNotAdvance) {
    Frames(8);
    const float before = ShapePosition().y;
    Frames(1);
    ASSERT_LT(ShapePosition().y, before);  // falling
    KeyDown(Key::Escape);
    const Vec2 paused = ShapePosition();
    KeyUp(Key::Escape);
    Frames(5);
    EXPECT_EQ(ShapePosition(), paused);
    backend.PressPointer(ScreenOf(*pauseResume));
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    ASSERT_EQ(manager->TopMenu(), nullptr);
    EXPECT_EQ(ShapePosition(), paused);
    Frames(1);
    EXPECT_LT(ShapePosition().y, paused.y);
}

TEST_F(ShellWithFallGame, AContinueLowersTheStackAndTheGamePlaysOn) {
    Frames(2);
    LoadAds();
    DropToTheEnd();
    Frames(1);
    ASSERT_EQ(manager->TopMenu(), offer);
    const int blocksAtTheEnd = Blocks();
    const std::int32_t score = fallGame->GetScore();
    Click(*watch);
    Rewarded(0).EarnReward();
    Rewarded(0).Close();
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_LT(Blocks(), blocksAtTheEnd);
    EXPECT_EQ(fallGame->GetScore(), score);
    Frames(4);
    EXPECT_FALSE(fallGame->IsGameOver());
    const float y = ShapePosition().y;
    Frames(1);
    EXPECT_LT(ShapePosition().y, y);

    DropToTheEnd();  // the second game over: no continue left
    Frames(1);
    ASSERT_EQ(manager->TopMenu(), over);
    EXPECT_EQ(over->GetScore(), fallGame->GetScore());
    EXPECT_GT(over->GetScore(), score);
    EXPECT_EQ(DigitsShown(*over->bestNumberBehaviour), std::to_string(over->GetScore()));
}

TEST_F(ShellWithFallGame, LeavingTheAppStopsTheShapeUntilThePlayerResumes) {
    Frames(8);
    backend.LoseFocus();
    Frames(1);
    const Vec2 away = ShapePosition();
    ASSERT_EQ(manager->TopMenu(), pause);
    Frames(10);
    backend.GainFocus();
    Frames(10);
    EXPECT_EQ(ShapePosition(), away);
    Click(*pauseResume);
    Frames(2);
    EXPECT_LT(ShapePosition().y, away.y);
}

}  // namespace
}  // namespace tessfall::shelltest
