#include "ShellFixture.h"
#include "shell/ButtonBehaviour.h"

#include <gtest/gtest.h>

namespace tessfall::shelltest {
namespace {

// The buttons of the game-over menu, shown after a game over in the fixture's shell.
class ButtonTest : public ShellFixture {
  protected:
    void ShowGameOverMenu() {
        Frames(2);
        EndGame(10);
        Frames(1);  // the menu's buttons start
        ASSERT_EQ(manager->TopMenu(), over);
    }
    static float ChildScale(const ButtonBehaviour& button) {
        return button.GetSceneObject().GetChild(0).LocalScale().x;
    }
    Vec2 Beside(const ButtonBehaviour& button) {
        return ScreenOf(button.GetSceneObject().WorldPosition() + Vec3(2.5f, 0.0f, 0.0f));
    }
};

// Press over a button: it shrinks; release over it: its message goes to the manager once and
// it is back to its size.
TEST_F(ButtonTest, PressAndReleaseOverAButtonSendsItsMessageOnce) {
    ShowGameOverMenu();
    backend.PressPointer(ScreenOf(*overNewGame));
    Frames(1);
    EXPECT_TRUE(overNewGame->IsPressed());
    EXPECT_TRUE(overNewGame->IsMouseOver());
    EXPECT_FLOAT_EQ(ChildScale(*overNewGame), 0.9f);
    EXPECT_EQ(game->games, 1);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(game->games, 2);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(overNewGame->IsPressed());
    EXPECT_FLOAT_EQ(ChildScale(*overNewGame), 1.0f);
    Frames(3);
    EXPECT_EQ(game->games, 2);
}

TEST_F(ButtonTest, PressOnOneAndReleaseOverAnotherSendsNothing) {
    ShowGameOverMenu();
    backend.PressPointer(ScreenOf(*overNewGame));
    Frames(1);
    backend.MovePointer(ScreenOf(*overQuit));
    Frames(1);
    EXPECT_FALSE(overNewGame->IsMouseOver());
    EXPECT_TRUE(overQuit->IsMouseOver());
    EXPECT_FLOAT_EQ(ChildScale(*overNewGame), 1.0f);
    EXPECT_FLOAT_EQ(ChildScale(*overQuit), 1.0f);  // hovered, but the press is not its own
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(game->games, 1);
    EXPECT_FALSE(backend.IsQuitRequested());
    EXPECT_EQ(manager->TopMenu(), over);
}

TEST_F(ButtonTest, DraggingOffAndBackOnBeforeTheReleaseSendsOnce) {
    ShowGameOverMenu();
    backend.PressPointer(ScreenOf(*overNewGame));
    Frames(1);
    backend.MovePointer(Beside(*overNewGame));
    Frames(1);
    EXPECT_TRUE(overNewGame->IsPressed());
    EXPECT_FLOAT_EQ(ChildScale(*overNewGame), 1.0f);
    backend.MovePointer(ScreenOf(*overNewGame));
    Frames(1);
    EXPECT_FLOAT_EQ(ChildScale(*overNewGame), 0.9f);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(game->games, 2);
}

// A button hidden under a held press hears no leave as the pointer goes; shown again, the
// release away from it is still no click (a finger held on QUIT across a menu's coming and
// going ended the app).
TEST_F(ButtonTest, AReleaseAwayFromAButtonHiddenAndShownUnderThePressSendsNothing) {
    ShowGameOverMenu();
    backend.PressPointer(ScreenOf(*overQuit));
    Frames(1);
    ASSERT_TRUE(overQuit->IsMouseOver());
    over->GetSceneObject().SetActive(false);
    backend.MovePointer(Beside(*overQuit));
    Frames(2);
    over->GetSceneObject().SetActive(true);
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_FALSE(backend.IsQuitRequested());
    EXPECT_FALSE(overQuit->IsPressed());
}

TEST_F(ButtonTest, AReleaseAwayFromTheButtonSendsNothing) {
    ShowGameOverMenu();
    backend.PressPointer(ScreenOf(*overQuit));
    Frames(1);
    backend.MovePointer(Beside(*overQuit));
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_FALSE(backend.IsQuitRequested());
    EXPECT_FALSE(overQuit->IsPressed());
}

// Resume has nothing to resume after a game over: hidden there, so a tap where it would be
// reaches nothing; in the pause menu it is shown and resumes.
TEST_F(ButtonTest, AnInactiveActionsButtonIsHiddenAndDoesNothing) {
    ShowGameOverMenu();
    EXPECT_FALSE(overResume->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(overNewGame->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(overQuit->GetSceneObject().IsActiveSelf());
    Click(*overResume);
    EXPECT_EQ(manager->TopMenu(), over);
    EXPECT_TRUE(game->IsGameOver());

    Click(*overNewGame);
    TapKey(Key::Escape);
    EXPECT_TRUE(pauseResume->GetSceneObject().IsActiveSelf());
    Click(*pauseResume);
    EXPECT_EQ(manager->TopMenu(), nullptr);
}

TEST_F(ButtonTest, AButtonWithoutAnActionStaysShownAndLogsActionNone) {
    ButtonBehaviour& odd = Button(over->GetSceneObject(), "Jump", -1.0f);
    ShowGameOverMenu();
    EXPECT_TRUE(odd.GetSceneObject().IsActiveSelf());
    Click(odd);
    EXPECT_EQ(LogCount("Action.None"), 1);
    EXPECT_EQ(manager->TopMenu(), over);
}

TEST_F(ButtonTest, TheFaceShowsItsCellOfTheAtlas) {
    overQuit->GetSceneObject().AddRenderer();
    overQuit->texturePositionX = 1;
    overQuit->texturePositionY = 3;
    ShowGameOverMenu();
    const Vec2 offset =
        overQuit->GetSceneObject().GetRenderer()->GetMaterial().GetTextureOffset("_MainTex");
    EXPECT_FLOAT_EQ(offset.x, 0.5f);
    EXPECT_FLOAT_EQ(offset.y, -0.1875f);
}

// The pulse is a sine around 1 with the button's active time as its phase; held and hovered,
// the button shows it at 90 %.
TEST_F(ButtonTest, ThePulseScalesTheChildrenAroundOne) {
    overNewGame->pulseMagnitude = 0.1f;
    overNewGame->pulsePeriod = 1.0f;
    ShowGameOverMenu();  // one update: 0.25 s, a quarter period
    EXPECT_NEAR(ChildScale(*overNewGame), 1.1f, 1e-5f);
    backend.PressPointer(ScreenOf(*overNewGame));
    Frames(1);  // half a period
    EXPECT_NEAR(ChildScale(*overNewGame), 0.9f, 1e-5f);
    backend.MovePointer(Beside(*overNewGame));
    Frames(1);  // three quarters
    EXPECT_NEAR(ChildScale(*overNewGame), 0.9f, 1e-5f);
    backend.MovePointer(ScreenOf(*overNewGame));
    Frames(1);  // a whole period
    EXPECT_NEAR(ChildScale(*overNewGame), 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(ChildScale(*overQuit), 1.0f);  // no pulse
}

TEST_F(ButtonTest, AButtonShownAgainStartsUnpressed) {
    ShowGameOverMenu();
    backend.PressPointer(ScreenOf(*overNewGame));
    Frames(1);
    manager->ClearMenuStack();  // the menu goes while the button is held
    backend.ReleasePointer();
    Frames(1);
    manager->PushMenu(over);
    EXPECT_FALSE(overNewGame->IsPressed());
    EXPECT_FLOAT_EQ(ChildScale(*overNewGame), 1.0f);
}

}  // namespace
}  // namespace tessfall::shelltest
