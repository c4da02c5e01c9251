/*
 * Plays the whole shell frame by frame: the main manager, its menus and buttons, the scripted
 * advertisements and a test game, with input given as keys and clicks. A game over leads to the
 * continue offer when a rewarded advertisement is loaded and the game has a continue left,
 * otherwise to the game-over menu. An advertisement's outcome comes back through the manager's
 * Reward, which resumes the game or moves on to that menu. The manager's instance exists from the
 * first frame on, so tests run a frame or two before they act. They then read the top of the menu
 * stack, the game's pause state and counters, and the log.
 */
#include "ShellFixture.h"
#include "shell/MainManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace tessfall::shelltest {
namespace {

using Action = MainManager::Action;

// A game's life in the shell: it starts at once without a menu; Escape pauses and resumes; a
// game over without a rewarded advertisement shows the game-over menu with the score and the
// best score, saved; a new game starts from there.
TEST_F(ShellFixture, AGameStartsAtOncePausesEndsAndStartsAgain) {
    // The first frame runs the manager's start, which sets the instance, prepares both
    // advertisements and starts the game.
    Frames(1);
    EXPECT_EQ(MainManager::GetInstance(), manager);
    EXPECT_EQ(game->inits, 1);
    EXPECT_TRUE(game->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(ads.Banners().empty());
    EXPECT_EQ(LogCount("PrepareInterstitial: Prepare"), 1);
    EXPECT_EQ(LogCount("PrepareRewardedAd: Prepare"), 1);
    Frames(10);
    // The starting frame is not among them: after 11 frames the game has played 10.
    EXPECT_EQ(game->framesPlayed, 10);

    KeyDown(Key::Escape);
    EXPECT_EQ(manager->TopMenu(), pause);
    EXPECT_TRUE(pause->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(backdrop->IsActiveSelf());
    EXPECT_TRUE(game->IsPaused());
    // The press opened the menu, and the release of that same press must not close it again: five
    // frames later the game has still not moved.
    KeyUp(Key::Escape);
    Frames(5);
    EXPECT_EQ(game->framesPlayed, 10);
    TapKey(Key::Escape);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(pause->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(backdrop->IsActiveSelf());
    EXPECT_FALSE(game->IsPaused());

    EndGame(1234);
    EXPECT_EQ(manager->TopMenu(), over);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(over->GetScore(), 1234);
    EXPECT_EQ(over->GetBest(), 1234);
    EXPECT_EQ(DigitsShown(*over->scoreNumberBehaviour), "1234");
    EXPECT_EQ(DigitsShown(*over->bestNumberBehaviour), "1234");
    // The default of -1 cannot be mistaken for a score, so the check fails if nothing was stored.
    EXPECT_EQ(backend.Preferences().GetInt("bestScore", -1), 1234);

    Click(*overNewGame);
    // The game that started by itself counts as the first.
    EXPECT_EQ(game->games, 2);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(over->GetSceneObject().IsActiveSelf());
}

TEST_F(ShellFixture, EscapeWhileAMenuIsOpenIsLeftToTheMenu) {
    Frames(2);
    EndGame(10);
    ASSERT_EQ(manager->TopMenu(), over);
    TapKey(Key::Escape);
    EXPECT_EQ(manager->TopMenu(), over);
    // Looks through the whole stack, so a pause menu pushed underneath the game-over menu would be
    // found too.
    EXPECT_FALSE(manager->ContainsMenu(pause));
}

TEST_F(ShellFixture, EscapeResumesWhicheverOfManagerAndMenuRunsFirst) {
    // The manager's object moves under the last root: the menus now update before it.
    SceneObject& late = scene().CreateObject("late");
    manager->GetSceneObject().SetParent(&late);
    Frames(2);
    TapKey(Key::Escape);
    ASSERT_EQ(manager->TopMenu(), pause);
    // One tap may have one effect only. With the menus updating first, a menu that closes on this
    // key leaves the stack empty by the time the manager looks, and a manager that reacted to the
    // same key would pause again at once.
    TapKey(Key::Escape);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(ShellFixture, TheContinueMenuOffersAContinueWithItsCountdown) {
    Frames(2);
    // Has to come before the game over, because the offer is made only when a rewarded
    // advertisement is ready at that moment.
    LoadAds();
    EndGame(300);
    ASSERT_EQ(manager->TopMenu(), offer);
    EXPECT_TRUE(offer->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(backdrop->IsActiveSelf());  // the continue menu is transparent
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(offer->counterText->Text(), "5");
    Frames(3);
    EXPECT_EQ(offer->counterText->Text(), "5");  // 4.25 s left
    // The text is the remaining time rounded up: 4.25 s still read 5, and exactly 4 s read 4.
    Frames(1);
    EXPECT_EQ(offer->counterText->Text(), "4");
    Seconds(3.75f);
    EXPECT_EQ(offer->counterText->Text(), "1");  // 0.25 s left
    EXPECT_EQ(manager->TopMenu(), offer);
    // The last quarter of a second brings the count to 0, and the offer gives way in that same
    // frame.
    Frames(1);
    EXPECT_EQ(manager->TopMenu(), over);
}

// Watching to the reward: the menu goes, the continue is used, the game plays on; the next game
// over has no continue left and goes straight to the game-over menu.
TEST_F(ShellFixture, ARewardContinuesTheGameOnce) {
    Frames(2);
    LoadAds();
    EndGame(300);
    ASSERT_EQ(manager->TopMenu(), offer);
    Click(*watch);
    EXPECT_EQ(Rewarded(0).record.showCount, 1);
    EXPECT_EQ(LogCount("ShowRewarded: Show"), 1);
    EXPECT_EQ(manager->TopMenu(), offer);  // it stays while the advertisement shows

    Rewarded(0).EarnReward();
    Rewarded(0).Close();
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_EQ(game->resurections, 1);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_FALSE(game->IsPaused());
    // The continue is used up by being granted, so the next game over cannot offer another one.
    EXPECT_FALSE(game->GameOverResurection().CanResurect());
    const int played = game->framesPlayed;
    Frames(3);
    // The game really runs again, one count for each frame, instead of only reporting that it is
    // not paused.
    EXPECT_EQ(game->framesPlayed, played + 3);

    Rewarded(1).FinishLoad();  // the next one is ready, but the game has no continue left
    EndGame(450);
    EXPECT_EQ(manager->TopMenu(), over);
    EXPECT_EQ(over->GetScore(), 450);
    EXPECT_EQ(game->resurections, 1);
}

TEST_F(ShellFixture, ARewardAfterTheOfferRanOutStillContinuesTheGame) {
    Frames(2);
    LoadAds();
    EndGame(300);
    Click(*watch);
    Seconds(5.0f);  // the countdown runs on: nothing holds it in this package
    ASSERT_EQ(manager->TopMenu(), over);
    // The reward alone is enough, without a close. The manager goes by the game being over, not by
    // which menu is on top, so the reward still counts under the game-over menu.
    Rewarded(0).EarnReward();
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_EQ(game->resurections, 1);
}

TEST_F(ShellFixture, AnOutcomeThatFindsTheGameRunningChangesNothing) {
    Frames(2);
    // Called directly, as a late outcome would arrive. The game is not over, so true uses up no
    // continue and false opens no game-over menu.
    manager->Reward(true);
    manager->Reward(false);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_EQ(game->resurections, 0);
    EXPECT_TRUE(game->GameOverResurection().CanResurect());
}

// Every way a continue is not granted ends on the game-over menu with the score and the best
// score, and from there a new game plays.
enum class Ending {
    EscapeReleased,
    GiveUpButton,
    CountdownRunsOut,
    ClosedWithoutReward,
    ClosedThenRewarded,
    FailedToShow,
    NothingLoaded,
    LoadFailed,
};

std::ostream& operator<<(std::ostream& out, Ending ending) {
    // Indexed by the enumerator's value, so the names have to keep the order of the enum. They
    // also become the names of the tests.
    constexpr const char* kNames[] = {
        "EscapeReleased",     "GiveUpButton", "CountdownRunsOut", "ClosedWithoutReward",
        "ClosedThenRewarded", "FailedToShow", "NothingLoaded",    "LoadFailed"};
    return out << kNames[static_cast<int>(ending)];
}

class EndingTest : public ShellFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsOnTheGameOverMenuWithScoreAndBest) {
    // The stored best lies below the 800 scored later, so each case also has to replace it and
    // save the new one.
    backend.Preferences().SetInt("bestScore", 500);
    const Ending ending = GetParam();
    Frames(2);
    // LoadFailed ends the load in a failure and NothingLoaded leaves it pending. Neither is ready
    // at the game over, so both skip the offer; the other cases need it.
    if (ending == Ending::LoadFailed) {
        Rewarded(0).FinishLoad(false);
    } else if (ending != Ending::NothingLoaded) {
        Rewarded(0).FinishLoad();
    }
    EndGame(800);
    switch (ending) {
        case Ending::EscapeReleased:
            // The offer takes Escape as giving up the continue, while the game-over menu leaves
            // the key alone.
            TapKey(Key::Escape);
            break;
        case Ending::GiveUpButton:
            Click(*giveUp);
            break;
        case Ending::CountdownRunsOut:
            Seconds(5.0f);
            break;
        case Ending::ClosedWithoutReward:
            Click(*watch);
            Rewarded(0).Close();
            break;
        case Ending::ClosedThenRewarded:
            Click(*watch);
            Rewarded(0).Close();
            // The close has already told false and brought up the game-over menu. The reward comes
            // too late to find a listener, so resurections stays at 0.
            Rewarded(0).EarnReward();
            break;
        case Ending::FailedToShow:
            Click(*watch);
            Rewarded(0).FailToShow();
            break;
        case Ending::NothingLoaded:
        case Ending::LoadFailed:
            // The offer is skipped altogether here, not opened and then closed.
            EXPECT_FALSE(manager->ContainsMenu(offer));
            break;
    }
    Frames(1);
    EXPECT_EQ(manager->TopMenu(), over);
    EXPECT_FALSE(manager->ContainsMenu(offer));
    EXPECT_FALSE(offer->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(over->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_EQ(game->resurections, 0);
    EXPECT_EQ(DigitsShown(*over->scoreNumberBehaviour), "800");
    EXPECT_EQ(DigitsShown(*over->bestNumberBehaviour), "800");
    EXPECT_EQ(backend.Preferences().GetInt("bestScore", -1), 800);
    // The game is over, so Resume is inactive and its button hidden.
    EXPECT_FALSE(overResume->GetSceneObject().IsActiveSelf());

    Click(*overNewGame);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsGameOver());
    // Taken after the new game has begun, so the two frames that follow show that it plays and is
    // not left paused.
    const int played = game->framesPlayed;
    Frames(2);
    EXPECT_EQ(game->framesPlayed, played + 2);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, EndingTest,
                         ::testing::Values(Ending::EscapeReleased, Ending::GiveUpButton,
                                           Ending::CountdownRunsOut, Ending::ClosedWithoutReward,
                                           Ending::ClosedThenRewarded, Ending::FailedToShow,
                                           Ending::NothingLoaded, Ending::LoadFailed),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

TEST_F(ShellFixture, TheBestScoreIsKeptUnlessBeaten) {
    backend.Preferences().SetInt("bestScore", 500);
    // Read after the test's own SetInt, so the comparisons below count only what the shell saves.
    const int savesBefore = backend.Preferences().SaveCount();
    Frames(2);
    EndGame(300);
    EXPECT_EQ(over->GetBest(), 500);
    EXPECT_EQ(DigitsShown(*over->bestNumberBehaviour), "500");
    // A score that does not beat the best writes nothing at all, not even the old value again.
    EXPECT_EQ(backend.Preferences().SaveCount(), savesBefore);
    Click(*overNewGame);
    // The smallest score that beats 500; it has to cause exactly one save.
    EndGame(501);
    EXPECT_EQ(over->GetBest(), 501);
    EXPECT_EQ(backend.Preferences().GetInt("bestScore", -1), 501);
    EXPECT_EQ(backend.Preferences().SaveCount(), savesBefore + 1);
}

// The pause between full-screen advertisements: none in the first 15 s, none within 105 s of
// an interstitial or a rewarded advertisement.
TEST_F(ShellFixture, InterstitialsAtNewGameOnlyWhenThePauseAllows) {
    Frames(1);
    LoadAds();
    Seconds(10.0f);
    TapKey(Key::Escape);
    Click(*pauseNewGame);
    // The new game starts although its interstitial was refused.
    EXPECT_EQ(game->games, 2);
    EXPECT_EQ(Interstitial(0).record.showCount, 0);
    // A refusal by the pause is silent, so there is no line about it, not even "Not loaded".
    EXPECT_EQ(backend.Log().CountContaining("ShowInterstitial"), 0);

    Seconds(6.0f);  // past 15 s
    TapKey(Key::Escape);
    Click(*pauseNewGame);
    EXPECT_EQ(Interstitial(0).record.showCount, 1);
    EXPECT_EQ(LogCount("ShowInterstitial: Show"), 1);
    Interstitial(0).Close();
    // Loaded at once, so that only the pause can hold this one back later.
    Interstitial(1).FinishLoad();

    Seconds(100.0f);
    EndGame(10);  // a continue is offered; given up: the interstitial is still held back
    Click(*giveUp);
    ASSERT_EQ(manager->TopMenu(), over);
    EXPECT_EQ(Interstitial(1).record.showCount, 0);
    // The clock also runs while a menu is open: these 5 s pass on the game-over menu and complete
    // the 105 s.
    Seconds(5.0f);  // 105 s after the show
    Click(*overNewGame);
    EXPECT_EQ(Interstitial(1).record.showCount, 1);
}

TEST_F(ShellFixture, ARewardedAdvertisementHoldsTheNextInterstitialBack) {
    Frames(1);
    LoadAds();
    // Longer than the first pause of 15 s, so the refusal further down can come only from the
    // rewarded advertisement.
    Seconds(20.0f);
    EndGame(10);
    Click(*watch);
    Rewarded(0).EarnReward();
    Rewarded(0).Close();
    Seconds(100.0f);
    EndGame(20);  // no continue left: the game-over menu and an interstitial, were it allowed
    ASSERT_EQ(manager->TopMenu(), over);
    EXPECT_EQ(Interstitial(0).record.showCount, 0);
    Seconds(5.0f);
    Click(*overNewGame);
    EXPECT_EQ(Interstitial(0).record.showCount, 1);
}

TEST_F(ShellFixture, TheBannerFollowsTheTopMenu) {
    Frames(2);
    TapKey(Key::Escape);  // the pause menu asks for no banner
    EXPECT_TRUE(ads.Banners().empty());
    TapKey(Key::Escape);
    EndGame(5);
    ASSERT_EQ(manager->TopMenu(), over);
    ASSERT_EQ(ads.Banners().size(), 1u);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(ads.Banners()[0]->record.unitId, AdManager::bannerUnitId);
    EXPECT_EQ(ads.Banners()[0]->position, AdPosition::Bottom);
    Click(*overNewGame);
    EXPECT_FALSE(BannerShown());
    EndGame(5);
    // Hiding destroyed the first banner, so the second game over brings a new object.
    EXPECT_EQ(ads.Banners().size(), 2u);
    EXPECT_TRUE(BannerShown());
}

// Leaving the app pauses a game in play with the pause menu; it stays paused when the app
// comes back, until the player resumes.
TEST_F(ShellFixture, LeavingTheAppPausesTheGameUntilThePlayerResumes) {
    Frames(3);
    // The loss of focus takes effect in the next frame, when the manager updates.
    backend.LoseFocus();
    Frames(1);
    EXPECT_EQ(manager->TopMenu(), pause);
    EXPECT_TRUE(game->IsPaused());
    Frames(5);
    backend.GainFocus();
    Frames(5);
    EXPECT_EQ(manager->TopMenu(), pause);
    EXPECT_TRUE(game->IsPaused());
    Click(*pauseResume);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsPaused());

    backend.LoseFocus();  // and again on the next time away
    Frames(1);
    EXPECT_EQ(manager->TopMenu(), pause);
}

TEST_F(ShellFixture, APlayerWhoResumesWhileAwayIsNotPausedAgain) {
    Frames(2);
    backend.LoseFocus();
    Frames(1);
    ASSERT_EQ(manager->TopMenu(), pause);
    Click(*pauseResume);
    // The focus is still away during these frames. No new pause follows, so the manager pauses
    // once for each time away and not for every frame of it.
    Frames(3);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(ShellFixture, LeavingWithAMenuOpenPausesOnceTheMenuCloses) {
    Frames(2);
    EndGame(5);
    backend.LoseFocus();
    Frames(2);
    EXPECT_EQ(manager->TopMenu(), over);  // no pause menu over the game-over menu
    // The message goes straight to the manager, without a click. The pause put off while the menu
    // was open is made up for in the next frame, as the app is still away.
    manager->InstProcessMessage(Action::NewGame);
    Frames(1);
    EXPECT_EQ(manager->TopMenu(), pause);
}

TEST_F(ShellFixture, TheContinueCountdownWaitsWhileTheAppIsAway) {
    Frames(2);
    LoadAds();
    EndGame(5);
    ASSERT_EQ(manager->TopMenu(), offer);
    Seconds(2.0f);
    ASSERT_FLOAT_EQ(offer->RemainingTime(), 3.0f);
    backend.LoseFocus();
    // More than the 3 s that are left, so a countdown that ran on while away would end the offer.
    Seconds(10.0f);
    EXPECT_EQ(manager->TopMenu(), offer);
    EXPECT_FLOAT_EQ(offer->RemainingTime(), 3.0f);
    EXPECT_EQ(offer->counterText->Text(), "3");
    backend.GainFocus();
    // Leaves half a second of the 3 s; the second that follows uses it up.
    Seconds(2.5f);
    EXPECT_EQ(manager->TopMenu(), offer);
    Seconds(1.0f);
    EXPECT_EQ(manager->TopMenu(), over);
}

TEST(MainManagerActions, StringsNameActionsExactly) {
    struct Case {
        const char* text;
        Action action;
    };
    // A lower-case name, a trailing space or a number is enough to miss. A miss gives
    // Action::None, the same result as the text "None", so the two cannot be told apart
    // afterwards.
    const Case cases[] = {
        {"NewGame", Action::NewGame}, {"Resume", Action::Resume}, {"MainMenu", Action::MainMenu},
        {"Quit", Action::Quit},       {"None", Action::None},     {"", Action::None},
        {"newgame", Action::None},    {"NewGame ", Action::None}, {"0", Action::None},
    };
    for (const Case& c : cases) {
        // The quotes make a trailing space or an empty text visible in a failure message.
        EXPECT_EQ(MainManager::StringToAction(c.text), c.action) << '"' << c.text << '"';
    }
}

TEST_F(ShellFixture, MessagesBeforeTheFirstFrameAreIgnoredAndEveryActionIsActive) {
    // The fixture has built the manager, but it becomes the instance only when it starts.
    EXPECT_EQ(MainManager::GetInstance(), nullptr);
    MainManager::ProcessMessage("NewGame");
    MainManager::ProcessMessage("None");
    // With no instance to ask, the answer is true, so a button that asks early is not hidden.
    EXPECT_TRUE(MainManager::IsMessageActive("Resume"));
    EXPECT_EQ(LogCount("Action.None"), 0);
    Frames(1);
    // The early NewGame was dropped, not kept for later: only the game that starts by itself has
    // been counted.
    EXPECT_EQ(game->games, 1);
}

TEST_F(ShellFixture, MessagesThatNameNoActionAreLoggedAndChangeNothing) {
    Frames(2);
    MainManager::ProcessMessage("");
    MainManager::ProcessMessage("Jump");
    EXPECT_EQ(LogCount("Action.None"), 2);
    const std::size_t lines = backend.Log().Lines().size();
    // A known action that does nothing here: unlike the two unknown texts it is not even logged.
    MainManager::ProcessMessage("MainMenu");
    EXPECT_EQ(backend.Log().Lines().size(), lines);
    EXPECT_EQ(manager->TopMenu(), nullptr);
    EXPECT_EQ(game->games, 1);
    // A text that names no action counts as active, so a button carrying it stays shown.
    EXPECT_TRUE(MainManager::IsMessageActive("Jump"));
}

TEST_F(ShellFixture, ResumeIsActiveOnlyWhileTheGameRuns) {
    Frames(2);
    EXPECT_TRUE(MainManager::IsMessageActive("Resume"));
    EXPECT_TRUE(MainManager::IsMessageActive("Quit"));
    EndGame(5);
    EXPECT_FALSE(MainManager::IsMessageActive("Resume"));
    // A game over makes only Resume inactive; the other actions asked about here stay active.
    EXPECT_TRUE(MainManager::IsMessageActive("MainMenu"));
    EXPECT_TRUE(MainManager::IsMessageActive("Quit"));
    MainManager::ProcessMessage("Resume");  // inactive: does nothing
    EXPECT_EQ(manager->TopMenu(), over);
}

TEST_F(ShellFixture, QuitEndsTheApp) {
    Frames(2);
    EndGame(5);
    Click(*overQuit);
    EXPECT_TRUE(backend.IsQuitRequested());
}

TEST_F(ShellFixture, ThePauseMenuExitEndsTheApp) {
    Frames(2);
    TapKey(Key::Escape);
    Click(*pauseExit);
    EXPECT_TRUE(backend.IsQuitRequested());
}

TEST_F(ShellFixture, TheMenuStackOnItsEdges) {
    Frames(2);
    manager->PopMenu();  // empty: nothing at all
    EXPECT_FALSE(game->IsPaused());
    manager->PushMenu(over);
    manager->PushMenu(pause);
    EXPECT_EQ(manager->TopMenu(), pause);
    // Only the top menu is active. The one underneath stays in the stack and is shown again, with
    // its banner, when the top one is popped.
    EXPECT_FALSE(over->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(manager->ContainsMenu(over));
    manager->PopMenu();
    EXPECT_EQ(manager->TopMenu(), over);
    EXPECT_TRUE(over->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(BannerShown());
    manager->ClearMenuStack();
    EXPECT_FALSE(BannerShown());
    EXPECT_FALSE(backdrop->IsActiveSelf());
    EXPECT_FALSE(game->IsPaused());
    // Paused with no menu open, to show that ClearMenuStack resets the pause even when it has
    // nothing to remove.
    game->SetPaused(true);
    manager->ClearMenuStack();  // already empty: still unpauses
    EXPECT_FALSE(game->IsPaused());
}

TEST(MainManagerInstance, GoesWithItsEngine) {
    {
        engine::HeadlessBackend backend;
        engine::FrameLoop loop{backend};
        engine::ScriptedAds ads;
        AdManager::Connection connection = AdManager::SetUp(loop, ads);
        SceneObject& object = loop.GetScene().CreateObject("manager");
        MainManager& manager = object.AddComponent<MainManager>();
        // Set before the first frame, since the manager's start begins the game.
        manager.gameZembra = &loop.GetScene().CreateObject("game").AddComponent<TestGame>();
        loop.RunFrame();
        EXPECT_EQ(MainManager::GetInstance(), &manager);
    }
    // The instance is reset when the scene's objects are destroyed. A pointer left behind would
    // have the calls below reach a manager that no longer exists.
    EXPECT_EQ(MainManager::GetInstance(), nullptr);
    MainManager::ProcessMessage("Quit");  // nothing to reach
    EXPECT_TRUE(MainManager::IsMessageActive("Resume"));
}

}  // namespace
}  // namespace tessfall::shelltest
