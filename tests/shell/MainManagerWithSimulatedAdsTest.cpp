// The shell on the advertising package the game runs with, in each of its modes: every end of
// a game leads to play again or to the game-over menu, from which a new game plays.

#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessfall::shelltest {
namespace {

struct Case {
    const char* name;
    engine::AdMode mode;
    bool offered;  // the continue menu comes up at the game over
    // What the player does on the continue menu (nothing when it is not offered).
    std::function<void(class SimulatedShell&)> play;
    bool continued;  // the game plays on; otherwise the game-over menu
};

class SimulatedShell : public ShellFixture, public ::testing::WithParamInterface<Case> {
  public:
    SimulatedShell() : ShellFixture(Options(GetParam().mode)) {}

    static engine::SimulatedAds::Options Options(engine::AdMode mode) {
        engine::SimulatedAds::Options options;
        options.mode = mode;
        return options;
    }
    void TapClose() {
        const ScreenRect r = simulated->CloseButtonRect();
        backend.PressPointer({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Frames(1);
        backend.ReleasePointer();
        Frames(1);
    }
    // Watching: while the card is up neither the game nor the offer's countdown moves.
    void Watch() {
        Click(*watch);
        Frames(1);
        ASSERT_TRUE(simulated->IsFullScreenShowing());
        const float remaining = offer->RemainingTime();
        Seconds(2.0f);
        EXPECT_EQ(offer->RemainingTime(), remaining);
        EXPECT_EQ(manager->TopMenu(), offer);
    }
};

TEST_P(SimulatedShell, EveryEndOfAGameLeadsBackToPlay) {
    const Case& c = GetParam();
    Seconds(2.0f);  // loads finish within 1.5 s
    EndGame(120);
    Frames(1);
    ASSERT_EQ(manager->TopMenu() == offer, c.offered);
    if (c.offered) {
        c.play(*this);
        Seconds(1.0f);
    }
    EXPECT_FALSE(simulated->IsFullScreenShowing());
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
    if (c.continued) {
        EXPECT_EQ(manager->TopMenu(), nullptr);
        EXPECT_EQ(game->resurections, 1);
    } else {
        ASSERT_EQ(manager->TopMenu(), over);
        EXPECT_EQ(over->GetScore(), 120);
        EXPECT_EQ(game->resurections, 0);
        Click(*overNewGame);
        Frames(1);
        if (simulated->IsFullScreenShowing()) {  // an interstitial, when the pause allows
            Seconds(5.0f);
            TapClose();
        }
        EXPECT_EQ(manager->TopMenu(), nullptr);
    }
    const int played = game->framesPlayed;
    Frames(4);
    EXPECT_EQ(game->framesPlayed, played + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SimulatedShell,
    ::testing::Values(Case{"watchedToTheReward", engine::AdMode::Sim, true,
                           [](SimulatedShell& t) {
                               t.Watch();
                               t.Seconds(9.0f);  // the reward at 10 s
                               EXPECT_EQ(t.LogCount("HandleRewardedUserEarnedReward continue 1"),
                                         1);
                               t.TapClose();
                           },
                           true},
                      Case{"closedEarly", engine::AdMode::Sim, true,
                           [](SimulatedShell& t) {
                               t.Watch();
                               t.Seconds(2.0f);  // closable after 3 s, rewarded at 10 s
                               t.TapClose();
                           },
                           false},
                      Case{"closedWithoutReward", engine::AdMode::NoReward, true,
                           [](SimulatedShell& t) {
                               t.Watch();
                               t.Seconds(10.0f);
                           },
                           false},
                      Case{"failedToShow", engine::AdMode::FailShow, true,
                           [](SimulatedShell& t) { t.Click(*t.watch); }, false},
                      Case{"countdownRanOut", engine::AdMode::Sim, true,
                           [](SimulatedShell& t) { t.Seconds(5.0f); }, false},
                      Case{"loadFailed", engine::AdMode::FailLoad, false, nullptr, false},
                      Case{"nothingLoads", engine::AdMode::None, false, nullptr, false},
                      Case{"loadsTooSlow", engine::AdMode::Slow, false, nullptr, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A new game once the first 15 s are over: the interstitial covers the game, which does not
// advance until the player closes it.
class SimulatedInterstitial : public SimulatedShell {};

TEST_P(SimulatedInterstitial, CoversTheNewGameUntilClosed) {
    Seconds(16.0f);
    TapKey(Key::Escape);
    Click(*pauseNewGame);
    Frames(1);
    ASSERT_TRUE(simulated->IsFullScreenShowing());
    EXPECT_EQ(manager->TopMenu(), nullptr);
    const int played = game->framesPlayed;
    Seconds(5.0f);
    EXPECT_EQ(game->framesPlayed, played);
    TapClose();
    Frames(2);
    EXPECT_FALSE(simulated->IsFullScreenShowing());
    EXPECT_GT(game->framesPlayed, played);
}

INSTANTIATE_TEST_SUITE_P(Sim, SimulatedInterstitial,
                         ::testing::Values(Case{"sim", engine::AdMode::Sim, true, nullptr, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tessfall::shelltest
