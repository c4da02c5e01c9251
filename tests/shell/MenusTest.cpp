/*
 * Drives the menus directly, activating their scene objects without the manager opening them, and
 * checks how often each event fires and what the numbers show. Frames advance by hand at 0.25 s
 * each, so key handling and the countdown can be checked frame by frame. The last test exercises
 * an event alone, without the engine.
 */
#include "ShellFixture.h"

#include <gtest/gtest.h>

namespace tessfall::shelltest {
namespace {

// The menus alone, their events counted instead of bound to the manager.
class MenusTest : public ShellFixture {
  protected:
    void SetUp() override {
        Frames(2);  // the factory and the game have started
    }
};

TEST_F(MenusTest, AContinueMenuWithoutACountdownGivesUpInItsFirstFrame) {
    int cancels = 0;
    offer->secondsToWait = 0;
    offer->onCancel.Bind([&] { ++cancels; });
    offer->ResetCounter();
    offer->GetSceneObject().SetActive(true);
    Frames(1);  // it starts
    EXPECT_EQ(cancels, 1);
}

TEST_F(MenusTest, EscapeReleasedOnTheContinueMenuGivesUpAtOnce) {
    int cancels = 0;
    offer->onCancel.Bind([&] { ++cancels; });
    offer->ResetCounter();
    offer->GetSceneObject().SetActive(true);
    KeyDown(Key::Escape);
    EXPECT_EQ(cancels, 0);
    // The frame of the press still counts down: one 0.25 s step from 5 leaves 4.75.
    EXPECT_FLOAT_EQ(offer->RemainingTime(), 4.75f);
    KeyUp(Key::Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_FLOAT_EQ(offer->RemainingTime(), 4.75f);  // not counted in that frame
}

TEST_F(MenusTest, EscapePressedOnThePauseMenuResumes) {
    int resumes = 0;
    pause->onResume.Bind([&] { ++resumes; });
    pause->GetSceneObject().SetActive(true);
    // A frame without the key shows that opening the menu does not itself resume.
    Frames(1);
    EXPECT_EQ(resumes, 0);
    KeyDown(Key::Escape);
    EXPECT_EQ(resumes, 1);
    KeyUp(Key::Escape);
    EXPECT_EQ(resumes, 1);
}

TEST_F(MenusTest, TheGameOverMenuRedrawsItsNumbersAtOnce) {
    over->SetScore(1234);
    over->SetBest(-42);
    // No frame runs after the setters, so they must update the digits themselves; -42 reads back
    // as 42.
    EXPECT_EQ(DigitsShown(*over->scoreNumberBehaviour), "1234");
    EXPECT_EQ(DigitsShown(*over->bestNumberBehaviour), "42");
    EXPECT_EQ(over->GetScore(), 1234);
}

TEST(MenuEvent, CallsItsCallbacksInTheOrderBound) {
    Event event;
    std::string calls;
    EXPECT_FALSE(event.IsBound());
    event.Bind([&] { calls += 'a'; });
    event.Bind([&] {
        calls += 'b';
        event.Bind([&] { calls += 'c'; });  // from the next raise on
    });
    event.Raise();
    EXPECT_EQ(calls, "ab");
    // Runs a, b and the c bound by the first raise; b binds another c, which waits in turn, so
    // "ab" grows by "abc".
    event.Raise();
    EXPECT_EQ(calls, "ababc");
}

}  // namespace
}  // namespace tessfall::shelltest
