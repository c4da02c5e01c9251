/*
 * Drives the static AdManager on a headless engine with a scripted advertisement package, whose
 * objects finish loading, earn a reward, close or fail only when a test tells them to. The fixture
 * connects the manager to the frame loop and the package before each test, and the static calls
 * reach something only while a connection lives. Seconds moves time on, pairing each engine frame
 * with one count of the pause clock. Parameterised suites cover the orders of a rewarded
 * advertisement's events, the pause between interstitials and the banner's width; the other tests
 * follow the advertisement slots and the connection through their lives. The checks compare log
 * lines, the package's records and the outcomes told to a listener.
 */
#include "engine/ads/ScriptedAds.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "shell/AdManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every outcome it is told.
struct Outcomes final : AdManager::RewardResultListener {
    // Outcomes are appended, not overwritten, so a second one for the same show would lengthen the
    // vector and fail the exact comparisons.
    void Reward(bool success) override { told.push_back(success); }
    std::vector<bool> told;
};

// The manager on the headless engine with the scripted package. Frames last 0.25 s, so the
// pause clock's 15 and 105 s are whole frame counts.
class AdManagerTest : public ::testing::Test {
  protected:
    // The order of these members matters: loop takes backend, and connection is made from loop and
    // ads. Destruction runs in reverse, so the connection ends while the package and the loop
    // still exist.
    engine::HeadlessBackend backend;
    engine::FrameLoop loop{backend};
    engine::ScriptedAds ads;
    AdManager::Connection connection = AdManager::SetUp(loop, ads);
    Outcomes listener;

    // A quarter of a second is exact in binary floating point, so 60 frames add up to exactly 15 s
    // and 420 frames to exactly 105 s.
    void SetUp() override { backend.SetFrameStep(0.25); }
    // Frames of frame time, each counted down by the manager as the main manager does.
    void Seconds(float seconds) {
        // Four frames to the second: Seconds(15.0f) runs 60. The cast drops any remainder, so 0.3
        // s would run a single frame.
        for (int i = 0; i < static_cast<int>(seconds * 4.0f); ++i) {
            loop.RunFrame();
            // No main manager lives in this fixture's scene, so the count is made here, after the
            // frame whose time it counts.
            AdManager::StaticUpdate();
        }
    }
    // Indices follow the order of creation: 0 is the object the first Prepare made, 1 its
    // replacement after a close. Asking for one that was not made yet throws from at() and fails
    // the test.
    engine::ScriptedAds::Interstitial& Interstitial(int i) { return *ads.Interstitials().at(i); }
    engine::ScriptedAds::Rewarded& Rewarded(int i) { return *ads.RewardedAds().at(i); }
    const std::vector<std::string>& Lines() { return backend.Log().Lines(); }
    int Count(const char* line) { return backend.Log().Count(line); }

  public:
    // A full-screen advertisement shown and closed now (the interstitial once the first pause
    // is over).
    void ShowInterstitialNow() {
        Seconds(15.0f);
        AdManager::ShowInterstitial();
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_EQ(Interstitial(0).record.showCount, 1);
        Interstitial(0).Close();
        // The close made the manager prepare interstitial 1. It is loaded here so that a later
        // refusal can come only from the pause, not from a missing load.
        Interstitial(1).FinishLoad();
    }
    // Needs a Rewarded(0) that has finished loading. It is closed without a reward, so the
    // listener is told false, and Interstitial(0) stays loaded and unshown for the pause cases to
    // try afterwards.
    void ShowRewardedNow() {
        AdManager::ShowRewarded(listener);
        ASSERT_EQ(Rewarded(0).record.showCount, 1);
        Rewarded(0).Close();
    }
};

// One session in order, where each step rests on what the last one left: interstitial 0 loads
// early and is still waiting when the pause ends. The log is not cleared on the way, so the list
// at the end covers the whole session.
TEST_F(AdManagerTest, AGameOfAdsPreparesShowsAndReplacesEachAdvertisement) {
    AdManager::Prepare();
    EXPECT_THAT(Lines(), ElementsAre("PrepareInterstitial: Prepare", "PrepareRewardedAd: Prepare"));
    ASSERT_EQ(ads.Interstitials().size(), 1u);
    ASSERT_EQ(ads.RewardedAds().size(), 1u);
    EXPECT_EQ(Interstitial(0).record.unitId, AdManager::interstitialUnitId);
    EXPECT_EQ(Rewarded(0).record.unitId, AdManager::rewardedUnitId);
    EXPECT_EQ(Interstitial(0).record.loadCount, 1);
    EXPECT_EQ(Rewarded(0).record.loadCount, 1);
    // A load that was requested but has not finished does not count as ready.
    EXPECT_FALSE(AdManager::IsRewardedReady());

    Interstitial(0).FinishLoad();
    Rewarded(0).FinishLoad();
    EXPECT_TRUE(AdManager::IsRewardedReady());
    AdManager::Prepare();  // both exist already
    EXPECT_EQ(Count("PrepareInterstitial: Already Prepared"), 1);
    EXPECT_EQ(Count("PrepareRewardedAd: Already Prepared"), 1);

    // A game over with the continue offered: watched to the reward.
    AdManager::ShowRewarded(listener);
    EXPECT_EQ(Rewarded(0).record.showCount, 1);
    Rewarded(0).EarnReward("continue", 1.0);
    Rewarded(0).Close();
    // The reward tells the outcome, and the close that follows it adds no second one.
    EXPECT_THAT(listener.told, ElementsAre(true));
    ASSERT_EQ(ads.RewardedAds().size(), 2u);  // the next one loads at once
    EXPECT_EQ(Rewarded(1).record.loadCount, 1);
    EXPECT_FALSE(Rewarded(0).record.destroyed);  // dropped, not destroyed

    // The rewarded show restarted the pause: the next interstitial waits 105 s.
    Seconds(104.0f);
    // One second of the pause is left here, so the call is refused; the loaded interstitial is
    // kept for the try at 105 s.
    AdManager::ShowInterstitial();
    EXPECT_EQ(Interstitial(0).record.showCount, 0);
    Seconds(1.0f);
    AdManager::ShowInterstitial();
    EXPECT_EQ(Interstitial(0).record.showCount, 1);
    Interstitial(0).Close();
    // In contrast to the rewarded object above, a closed interstitial is destroyed as well as
    // replaced.
    EXPECT_TRUE(Interstitial(0).record.destroyed);
    ASSERT_EQ(ads.Interstitials().size(), 2u);
    EXPECT_EQ(Interstitial(1).record.loadCount, 1);

    // A menu with the banner, then one without.
    AdManager::ShowBanner();
    ASSERT_EQ(ads.Banners().size(), 1u);
    EXPECT_EQ(ads.Banners()[0]->record.unitId, AdManager::bannerUnitId);
    EXPECT_EQ(ads.Banners()[0]->record.loadCount, 1);
    EXPECT_EQ(ads.Banners()[0]->position, AdPosition::Bottom);
    AdManager::HideBanner();
    EXPECT_TRUE(ads.Banners()[0]->record.destroyed);

    // The refusal at 104 s and HideBanner leave no line in this list, and the reward's amount 1.0
    // is written as 1.
    EXPECT_THAT(
        Lines(),
        ElementsAre("PrepareInterstitial: Prepare", "PrepareRewardedAd: Prepare",
                    "PrepareInterstitial: Already Prepared", "PrepareRewardedAd: Already Prepared",
                    "ShowRewarded: Show", "HandleRewardedUserEarnedReward continue 1",
                    "HandleRewardedUserEarnedReward: handle true", "HandleRewardedOnAdClosed",
                    "PrepareRewardedAd: Prepare", "ShowInterstitial: Show",
                    "HandleInterstitialOnAdClosed", "PrepareInterstitial: Prepare",
                    "ShowBanner: Load and Show", "requesting width: 1080"));
}

// The orders in which a rewarded advertisement's events can come, each ending in exactly one
// outcome for the listener (none while nothing could be shown), and what the slot holds after.
struct EventOrder {
    const char* name;
    // Runs after the first show, with the object that was shown and the listener, so that a case
    // can also call ShowRewarded again.
    std::function<void(engine::ScriptedAds::Rewarded&, Outcomes&)> events;
    // Handed to FinishLoad: false ends the load in a failure, and the show then finds nothing
    // loaded.
    bool loads;
    // The one line that the first ShowRewarded call logs.
    const char* showLine;
    std::vector<bool> outcomes;
    std::vector<std::string> lines;  // after "ShowRewarded: …"
    int rewardedObjects;             // objects made: 2 when the slot was replaced
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter by its name in its
// messages, not as raw bytes.
void PrintTo(const EventOrder& c, std::ostream* os) {
    *os << c.name;
}

class RewardedEventOrder : public AdManagerTest,
                           public ::testing::WithParamInterface<EventOrder> {};

TEST_P(RewardedEventOrder, TellsTheListenerExactlyOneOutcome) {
    const EventOrder& c = GetParam();
    AdManager::Prepare();
    Rewarded(0).FinishLoad(c.loads);
    // The log is cleared before and again after the show, so showLine is compared with that one
    // call and lines with the events alone.
    backend.Log().Clear();
    AdManager::ShowRewarded(listener);
    EXPECT_THAT(Lines(), ElementsAre(c.showLine));
    backend.Log().Clear();
    c.events(Rewarded(0), listener);
    EXPECT_EQ(listener.told, c.outcomes);
    EXPECT_EQ(Lines(), c.lines);
    // Separates the cases that close the object, which replaces it, from those that leave the
    // first object in its slot.
    EXPECT_EQ(static_cast<int>(ads.RewardedAds().size()), c.rewardedObjects);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedEventOrder,
    ::testing::Values(
        EventOrder{"rewardThenClosed",
                   [](auto& ad, auto&) {
                       ad.EarnReward("coins", 2.5);
                       ad.Close();
                   },
                   true,
                   "ShowRewarded: Show",
                   {true},
                   {"HandleRewardedUserEarnedReward coins 2.5",
                    "HandleRewardedUserEarnedReward: handle true", "HandleRewardedOnAdClosed",
                    "PrepareRewardedAd: Prepare"},
                   2},
        EventOrder{"closedThenReward",
                   [](auto& ad, auto&) {
                       // The close tells false and uses up the listener. The reward after it is
                       // logged but has nobody left to tell, which is why no "handle true" line is
                       // expected.
                       ad.Close();
                       ad.EarnReward("coins", 2.5);
                   },
                   true,
                   "ShowRewarded: Show",
                   {false},
                   {"HandleRewardedOnAdClosed", "HandleRewardedOnAdClosed: handle false",
                    "PrepareRewardedAd: Prepare", "HandleRewardedUserEarnedReward coins 2.5"},
                   2},
        EventOrder{"closedWithoutReward",
                   [](auto& ad, auto&) { ad.Close(); },
                   true,
                   "ShowRewarded: Show",
                   {false},
                   {"HandleRewardedOnAdClosed", "HandleRewardedOnAdClosed: handle false",
                    "PrepareRewardedAd: Prepare"},
                   2},
        EventOrder{"failedToShow",
                   [](auto& ad, auto&) { ad.FailToShow(); },
                   true,
                   "ShowRewarded: Show",
                   {false},
                   {"HandleRewardedAdFailedToShow", "HandleRewardedAdFailedToShow: handle false"},
                   1},
        EventOrder{"failedToShowThenClosed",
                   [](auto& ad, auto&) {
                       // The failure has already told false, so the close adds no outcome. It does
                       // replace the object, hence 2 objects here against 1 in the case before.
                       ad.FailToShow();
                       ad.Close();
                   },
                   true,
                   "ShowRewarded: Show",
                   {false},
                   {"HandleRewardedAdFailedToShow", "HandleRewardedAdFailedToShow: handle false",
                    "HandleRewardedOnAdClosed", "PrepareRewardedAd: Prepare"},
                   2},
        EventOrder{"loadFailed", [](auto&, auto&) {}, false, "ShowRewarded: Not loaded", {}, {}, 1},
        EventOrder{"secondShowWhileOneIsUp",
                   [](auto& ad, auto& listener) {
                       // The scripted object is still loaded while it shows, so the second call
                       // logs "ShowRewarded: Show" again. The same listener is named twice but
                       // told once, by the single reward.
                       AdManager::ShowRewarded(listener);
                       ad.EarnReward("coins", 1);
                       ad.Close();
                   },
                   true,
                   "ShowRewarded: Show",
                   {true},
                   {"ShowRewarded: Show", "HandleRewardedUserEarnedReward coins 1",
                    "HandleRewardedUserEarnedReward: handle true", "HandleRewardedOnAdClosed",
                    "PrepareRewardedAd: Prepare"},
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

// A show refused because nothing is loaded tells its listener nothing. That listener then loses
// its place to the one named by the next show, so first hears neither of the refusal nor of the
// reward.
TEST_F(AdManagerTest, AListenerLeftWaitingIsReplacedByTheNextShow) {
    AdManager::Prepare();
    Outcomes first;
    AdManager::ShowRewarded(first);
    EXPECT_EQ(Count("ShowRewarded: Not loaded"), 1);
    EXPECT_EQ(Rewarded(0).record.showCount, 0);
    Rewarded(0).FinishLoad();
    AdManager::ShowRewarded(listener);
    Rewarded(0).EarnReward();
    Rewarded(0).Close();
    EXPECT_THAT(first.told, IsEmpty());
    EXPECT_THAT(listener.told, ElementsAre(true));
}

// A listener that tries again from inside the outcome of a failed show (the object stays
// loaded) is the listener of the second try, and is told its outcome.
TEST_F(AdManagerTest, AListenerThatTriesAgainFromItsOutcomeIsToldTheSecondOutcome) {
    struct TryingAgain final : AdManager::RewardResultListener {
        void Reward(bool success) override {
            told.push_back(success);
            // The outcome is already in the vector, so a size of 1 means the first one. The check
            // limits the listener to a single new try.
            if (told.size() == 1) {
                // This call arrives while the manager is still telling the first outcome. A
                // manager that forgot its listener only after telling it would wipe out the one
                // registered here, and the second outcome would be lost.
                AdManager::ShowRewarded(*this);
            }
        }
        std::vector<bool> told;
    } trying;
    AdManager::Prepare();
    Rewarded(0).FinishLoad();
    AdManager::ShowRewarded(trying);
    Rewarded(0).FailToShow();
    ASSERT_THAT(trying.told, ElementsAre(false));
    // Both shows went to the same object, because a failed show does not replace it.
    EXPECT_EQ(Rewarded(0).record.showCount, 2);
    Rewarded(0).EarnReward();
    Rewarded(0).Close();
    EXPECT_THAT(trying.told, ElementsAre(false, true));
}

TEST_F(AdManagerTest, AFailedShowKeepsTheSameObjectAndAsksThePackageWhetherItIsLoaded) {
    AdManager::Prepare();
    Rewarded(0).FinishLoad();
    AdManager::ShowRewarded(listener);
    Rewarded(0).FailToShow();
    EXPECT_TRUE(AdManager::IsRewardedReady());
    // The flag is changed directly on the record and no event is raised, so the new answer can
    // come only from asking the object again.
    Rewarded(0).record.loaded = false;
    EXPECT_FALSE(AdManager::IsRewardedReady());
    EXPECT_EQ(ads.RewardedAds().size(), 1u);
    // The failed show did not start another load either.
    EXPECT_EQ(Rewarded(0).record.loadCount, 1);
}

// The pause clock: what happened first, the frame time that passed since, and whether an
// interstitial is shown then (silently refused otherwise).
struct PauseCase {
    const char* name;
    // Runs once everything is loaded and before the log is cleared. It takes the base fixture,
    // whose ShowInterstitialNow and ShowRewardedNow are public for these cases.
    std::function<void(AdManagerTest&)> before;
    // Counted from the end of before, so the 15 s that ShowInterstitialNow spends on the first
    // pause are not part of it.
    float secondsAfter;
    bool shown;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseClock : public AdManagerTest, public ::testing::WithParamInterface<PauseCase> {
  public:
    // The newest interstitial is the one a show would reach: number 1 after ShowInterstitialNow,
    // which closed number 0, and number 0 in the other cases.
    engine::ScriptedAds::Interstitial& Current() { return *ads.Interstitials().back(); }
};

TEST_P(PauseClock, HoldsInterstitialsBack) {
    const PauseCase& c = GetParam();
    AdManager::Prepare();
    Interstitial(0).FinishLoad();
    Rewarded(0).FinishLoad();
    c.before(*this);
    backend.Log().Clear();
    Seconds(c.secondsAfter);
    AdManager::ShowInterstitial();
    EXPECT_EQ(Current().record.showCount, c.shown ? 1 : 0);
    if (c.shown) {
        EXPECT_THAT(Lines(), ElementsAre("ShowInterstitial: Show"));
        // Showing puts the clock back to its full length at once, without waiting for the close.
        EXPECT_EQ(AdManager::TimeToNextAd(), AdManager::noAdTime);
    } else {
        EXPECT_THAT(Lines(), IsEmpty());
    }
}

// The cases lie on both sides of each limit. After a show, 104 s are 416 frames and leave one
// second, while 105 s are 420 frames and leave none, so reaching the limit exactly is enough to
// allow the next one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseClock,
    ::testing::Values(PauseCase{"tenSecondsAfterLaunch", [](auto&) {}, 10.0f, false},
                      PauseCase{"fifteenSecondsAfterLaunch", [](auto&) {}, 15.0f, true},
                      PauseCase{"104SecondsAfterAnInterstitial",
                                [](auto& t) { t.ShowInterstitialNow(); }, 104.0f, false},
                      PauseCase{"105SecondsAfterAnInterstitial",
                                [](auto& t) { t.ShowInterstitialNow(); }, 105.0f, true},
                      PauseCase{"104SecondsAfterARewardedAd", [](auto& t) { t.ShowRewardedNow(); },
                                104.0f, false},
                      PauseCase{"105SecondsAfterARewardedAd", [](auto& t) { t.ShowRewardedNow(); },
                                105.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The pause is looked at before the load: at 0 s the failed load goes unmentioned, and once 15 s
// have passed the calls report it.
TEST_F(AdManagerTest, AnInterstitialThatNeverLoadedIsReportedOnlyPastThePause) {
    AdManager::Prepare();
    Interstitial(0).FinishLoad(false);
    AdManager::ShowInterstitial();
    EXPECT_EQ(Count("ShowInterstitial: Not loaded"), 0);
    Seconds(15.0f);
    AdManager::ShowInterstitial();
    // Reported like the call before it, so an attempt with nothing loaded does not restart the
    // pause; if it did, this one would be silent.
    AdManager::ShowInterstitial();
    EXPECT_EQ(Count("ShowInterstitial: Not loaded"), 2);
    EXPECT_EQ(Interstitial(0).record.showCount, 0);
    EXPECT_EQ(ads.Interstitials().size(), 1u);  // a failed load is never retried
}

// The banner's width: the safe area's (the screen's when the safe area is empty) in pixels,
// over the display scale, truncated.
struct BannerWidthCase {
    const char* name;
    int screenWidth;
    float safeWidth;
    float displayScale;
    // Truncated, not rounded: 1080 / 2.75 is 392.7 and gives 392, and 2200 / 3 is 733.3 and gives
    // 733.
    int widthDp;
};

void PrintTo(const BannerWidthCase& c, std::ostream* os) {
    *os << c.name;
}

class BannerWidth : public AdManagerTest, public ::testing::WithParamInterface<BannerWidthCase> {};

TEST_P(BannerWidth, ComesFromTheSafeAreaAndTheDisplayScale) {
    const BannerWidthCase& c = GetParam();
    ScreenMetrics screen;
    screen.width = c.screenWidth;
    screen.height = 1920;
    // With safeWidth 0 the area still has a height but counts as empty, so the screen's width is
    // used: 1080 / 2 = 540.
    screen.safeArea = ScreenRect{0.0f, 0.0f, c.safeWidth, 1800.0f};
    backend.SetScreenMetrics(screen);
    ads.SetDisplayScale(c.displayScale);
    loop.RunFrame();
    AdManager::ShowBanner();
    EXPECT_THAT(ads.BannerSizeWidths(), ElementsAre(c.widthDp));
    EXPECT_EQ(Count(("requesting width: " + std::to_string(c.widthDp)).c_str()), 1);
    ASSERT_EQ(ads.Banners().size(), 1u);
    EXPECT_EQ(ads.Banners()[0]->size, ads.AnchoredAdaptiveBannerSize(c.widthDp));
}

// The notched case has a safe area narrower than its screen, and the 2200 wins over the 2400. The
// zero scale has to give 0, since a plain division would give infinity, which no int can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerWidth,
    ::testing::Values(BannerWidthCase{"phoneAt275", 1080, 1080.0f, 2.75f, 392},
                      BannerWidthCase{"emptySafeAreaUsesTheScreen", 1080, 0.0f, 2.0f, 540},
                      BannerWidthCase{"notchedLandscape", 2400, 2200.0f, 3.0f, 733},
                      BannerWidthCase{"desktop", 720, 720.0f, 1.0f, 720},
                      BannerWidthCase{"zeroScaleGivesNoWidth", 1080, 1080.0f, 0.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, ShowBannerTwiceKeepsTheFirstAndHideThenShowRequestsAFreshOne) {
    AdManager::ShowBanner();
    AdManager::ShowBanner();
    EXPECT_EQ(Count("ShowBanner: Already loaded"), 1);
    ASSERT_EQ(ads.Banners().size(), 1u);
    // The second ShowBanner neither made another banner nor loaded the first one again.
    EXPECT_EQ(ads.Banners()[0]->record.loadCount, 1);
    AdManager::HideBanner();
    AdManager::HideBanner();  // nothing left to destroy
    AdManager::ShowBanner();
    // Hiding destroys the banner, so showing it again makes and loads a second object. The first
    // stays in the package's list, where its record can still be read.
    ASSERT_EQ(ads.Banners().size(), 2u);
    EXPECT_TRUE(ads.Banners()[0]->record.destroyed);
    EXPECT_FALSE(ads.Banners()[1]->record.destroyed);
    EXPECT_EQ(Count("ShowBanner: Load and Show"), 2);
}

TEST_F(AdManagerTest, AnEndedConnectionLeavesNothingBehind) {
    AdManager::Prepare();
    Rewarded(0).FinishLoad();
    AdManager::ShowRewarded(listener);
    // Moves the pause clock away from its starting value, so that reading the starting value after
    // the end shows that nothing of the old count was kept.
    Seconds(2.0f);
    { AdManager::Connection ended = std::move(connection); }

    // Unconnected: nothing happens and nothing is ready.
    EXPECT_FALSE(AdManager::IsRewardedReady());
    EXPECT_EQ(AdManager::TimeToNextAd(), AdManager::kInitialTimeToNextAd);
    backend.Log().Clear();
    AdManager::Prepare();
    AdManager::ShowBanner();
    AdManager::StaticUpdate();
    // StaticUpdate counts nothing down while no connection exists.
    EXPECT_EQ(AdManager::TimeToNextAd(), AdManager::kInitialTimeToNextAd);
    EXPECT_EQ(ads.RewardedAds().size(), 1u);
    EXPECT_TRUE(ads.Banners().empty());

    // A new connection: the old object's late events reach nobody.
    AdManager::Connection again = AdManager::SetUp(loop, ads);
    AdManager::Prepare();
    // The package still holds this object, which was shown for listener under the old connection.
    // Had anything of that link survived, these two events would reach the listener or at least
    // leave Handle lines in the log compared below.
    Rewarded(0).EarnReward();
    Rewarded(0).Close();
    EXPECT_THAT(listener.told, IsEmpty());
    EXPECT_THAT(Lines(), ElementsAre("PrepareInterstitial: Prepare", "PrepareRewardedAd: Prepare"));
}

TEST_F(AdManagerTest, AConnectionReplacedByANewerOneDoesNotEndIt) {
    // SetUp takes over while the fixture's connection is still alive. The older handle ends next,
    // and its end must not cut off the newer one.
    AdManager::Connection newer = AdManager::SetUp(loop, ads);
    { AdManager::Connection older = std::move(connection); }
    AdManager::Prepare();
    // Prepare makes an interstitial only while the manager is connected, so one object proves that
    // the newer connection still holds.
    EXPECT_EQ(ads.Interstitials().size(), 1u);
}

}  // namespace
}  // namespace tessfall
