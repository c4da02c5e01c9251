/*
 * Plays the web page's part against AdBreakAds: FakePage stores each break it is asked for, and
 * the tests call the break's callbacks in the order a page would. The package holds back what
 * those callbacks cause until a later frame, so a test runs Frames before it looks at heard. The
 * clock moves 0.1 s a frame, which turns the retry delay into a number of frames. Banners go past
 * the page to the SimulatedAds fallback.
 */
#include "engine/ads/AdBreakAds.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The page's ad-placement function: keeps each break for the test to answer.
class FakePage final : public AdPlacementApi {
  public:
    void AdConfig() override { ++configs; }
    void AdBreak(Break placement) override {
        breaks.push_back(std::move(placement));
        // The break is stored first, so Last() already works inside the answer. The reference
        // points into the vector, and another AdBreak may move the elements, so it must not be
        // used after one.
        if (answerAtOnce) {
            answerAtOnce(breaks.back());
        }
    }
    Break& Last() { return breaks.back(); }

    int configs = 0;
    std::vector<Break> breaks;
    std::function<void(Break&)> answerAtOnce;  // when set, answers inside AdBreak
};

// Counts its updates, which shows whether the game runs or stands still under an advertisement.
class Game final : public Component {
  public:
    void Update() override { ++frames; }
    int frames = 0;
};

class AdBreakAdsTest : public ::testing::Test {
  protected:
    // The order of these members matters: ads takes loop, page and fallback, so it is built after
    // them and destroyed before them. It sits in a unique_ptr so that a test can end it early
    // while the page still holds its callbacks.
    HeadlessBackend backend;
    FrameLoop loop{backend};
    Game& game = loop.GetScene().CreateObject("game").AddComponent<Game>();
    SimulatedAds fallback{loop};
    FakePage page;
    std::unique_ptr<AdBreakAds> ads = std::make_unique<AdBreakAds>(loop, page, fallback);
    std::vector<std::string> heard;
    std::function<void()> showAd;  // the page's side of the latest offer
    int showAdCalls = 0;

    void SetUp() override {
        // At 0.1 s a frame, ten frames make one second.
        backend.SetFrameStep(0.1);
        loop.RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }
    std::shared_ptr<RewardedAd> Rewarded() {
        std::shared_ptr<RewardedAd> ad = ads->CreateRewardedAd("tessfall-rewarded-1");
        // All three events go into one list, so a test checks their order as well as their number.
        ad->OnUserEarnedReward.Subscribe([this](const Reward& r) {
            heard.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
        ad->OnAdClosed.Subscribe([this] { heard.push_back("closed"); });
        ad->OnAdFailedToShow.Subscribe(
            [this](const AdError& e) { heard.push_back("failed: " + e.message); });
        return ad;
    }
    // Loads a rewarded advertisement and has the page offer it.
    std::shared_ptr<RewardedAd> OfferedRewarded() {
        std::shared_ptr<RewardedAd> ad = Rewarded();
        ad->LoadAd(AdRequest::Builder().Build());
        // The page offers an advertisement by handing over a function that starts it. The offer
        // counts from the next frame, hence the Frames(1).
        page.Last().beforeReward([this] { ++showAdCalls; });
        Frames(1);
        return ad;
    }
};

TEST_F(AdBreakAdsTest, AnInterstitialIsThePagesBreakAndClosesWhenTheBreakEnds) {
    EXPECT_EQ(page.configs, 1);
    std::shared_ptr<InterstitialAd> ad = ads->CreateInterstitialAd("tessfall-interstitial-1");
    ad->OnAdClosed.Subscribe([this] { heard.push_back("closed"); });
    EXPECT_FALSE(ad->IsLoaded());
    ad->LoadAd(AdRequest::Builder().Build());
    // An interstitial is ready as soon as it is loaded; the page is asked for a break only in
    // Show.
    EXPECT_TRUE(ad->IsLoaded());

    ad->Show();
    ASSERT_EQ(page.breaks.size(), 1u);
    EXPECT_EQ(page.Last().type, "next");
    EXPECT_EQ(page.Last().name, "tessfall-interstitial-1");
    // The empty beforeReward is what tells this break from a rewarded one.
    EXPECT_FALSE(page.Last().beforeReward);

    // The page's advertisement is up: the game stands still underneath.
    page.Last().beforeAd();
    Frames(1);
    EXPECT_TRUE(ads->IsFullScreenShowing());
    // Counted one frame after beforeAd, once the pause is in force; the five frames that follow
    // must not add to it.
    const int framesBefore = game.frames;
    Frames(5);
    EXPECT_EQ(game.frames, framesBefore);

    page.Last().afterAd();
    page.Last().adBreakDone("viewed");
    EXPECT_THAT(heard, IsEmpty()) << "never inside the page's call";
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("closed"));
    EXPECT_FALSE(ads->IsFullScreenShowing());
    // The frame that delivers the close need not update the game, so one more runs before the
    // count has to grow.
    Frames(1);
    EXPECT_GT(game.frames, framesBefore);
}

TEST_F(AdBreakAdsTest, ABreakThePageLeavesEmptyStillClosesTheInterstitial) {
    std::shared_ptr<InterstitialAd> ad = ads->CreateInterstitialAd("tessfall-interstitial-1");
    ad->OnAdClosed.Subscribe([this] { heard.push_back("closed"); });
    ad->LoadAd(AdRequest::Builder().Build());
    ad->Show();
    // Neither beforeAd nor afterAd came, so adBreakDone alone has to close it; a game that waits
    // for OnAdClosed would otherwise hang.
    page.Last().adBreakDone("frequencyCapped");
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("closed"));
    EXPECT_FALSE(ads->IsFullScreenShowing());
}

TEST_F(AdBreakAdsTest, ARewardedAdvertisementWatchedToItsEndRewardsThenCloses) {
    std::shared_ptr<RewardedAd> ad = Rewarded();
    ad->LoadAd(AdRequest::Builder().Build());
    ASSERT_EQ(page.breaks.size(), 1u);
    EXPECT_EQ(page.Last().type, "reward");
    EXPECT_EQ(page.Last().name, "tessfall-rewarded-1");
    EXPECT_FALSE(ad->IsLoaded()) << "loaded only when the page offers it";
    page.Last().beforeReward([this] { ++showAdCalls; });
    Frames(1);
    EXPECT_TRUE(ad->IsLoaded());

    ad->Show();
    // Show calls the page's function straight away and uses up the offer, so the advertisement no
    // longer counts as loaded.
    EXPECT_EQ(showAdCalls, 1);
    EXPECT_FALSE(ad->IsLoaded());
    page.Last().beforeAd();
    page.Last().adViewed();
    page.Last().afterAd();
    page.Last().adBreakDone("viewed");
    EXPECT_THAT(heard, IsEmpty());
    // Four page calls are waiting by now, and this one frame delivers both events, the reward
    // before the close.
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("reward continue 1", "closed"));
    EXPECT_FALSE(ads->IsFullScreenShowing());
}

TEST_F(AdBreakAdsTest, EachEndOfARewardedBreakGivesOneOutcome) {
    struct Case {
        const char* what;
        std::function<void(AdPlacementApi::Break&)> page;
        std::vector<std::string> heard;
        bool askedAgain;  // a new reward break after the retry delay
    };
    // A dismissed advertisement was shown, so it closes without a reward and without a retry. One
    // that never appeared is a failure and is asked for again.
    const std::vector<Case> cases = {
        {"closed before its end",
         [](AdPlacementApi::Break& b) {
             b.beforeAd();
             b.adDismissed();
             b.afterAd();
             b.adBreakDone("dismissed");
         },
         {"closed"},
         false},
        {"offered, then nothing shown",
         [](AdPlacementApi::Break& b) { b.adBreakDone("error"); },
         {"failed: the page showed nothing (error)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        // Cleared so that the count below covers this case alone: 1 is its own break, 2 means a
        // retry.
        page.breaks.clear();
        std::shared_ptr<RewardedAd> ad = OfferedRewarded();
        ad->Show();
        c.page(page.Last());
        Frames(1);
        EXPECT_EQ(heard, c.heard);
        // kRetrySeconds times 10 is the delay in frames; the two extra leave room for rounding and
        // for the frame that sends the request.
        Frames(static_cast<int>(AdBreakAds::kRetrySeconds * 10.0f) + 2);
        EXPECT_EQ(page.breaks.size(), c.askedAgain ? 2u : 1u);
    }
}

TEST_F(AdBreakAdsTest, ARewardedBreakWithoutAnOfferIsAskedForAgainLater) {
    std::shared_ptr<RewardedAd> ad = Rewarded();
    ad->LoadAd(AdRequest::Builder().Build());
    page.Last().adBreakDone("notReady");
    Frames(1);
    EXPECT_FALSE(ad->IsLoaded());
    // Showing without an offer reports a failure in the next frame and does not bring the retry
    // forward: there is still one break.
    ad->Show();
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("failed: not loaded"));
    EXPECT_EQ(page.breaks.size(), 1u);
    Frames(static_cast<int>(AdBreakAds::kRetrySeconds * 10.0f) + 1);
    ASSERT_EQ(page.breaks.size(), 2u);
    page.Last().beforeReward([this] { ++showAdCalls; });
    Frames(1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdBreakAdsTest, APageThatAnswersInsideItsOwnCallStillReachesTheGameInALaterFrame) {
    page.answerAtOnce = [](AdPlacementApi::Break& b) {
        if (b.beforeReward) {
            // The page offers inside LoadAd and plays the whole advertisement inside Show.
            // Capturing b by reference holds here because no other break is pushed before the
            // offer is used.
            b.beforeReward([&b] {
                b.beforeAd();
                b.adViewed();
                b.afterAd();
                b.adBreakDone("viewed");
            });
        }
    };
    std::shared_ptr<RewardedAd> ad = Rewarded();
    ad->LoadAd(AdRequest::Builder().Build());
    Frames(1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_THAT(heard, IsEmpty());
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("reward continue 1", "closed"));
}

TEST_F(AdBreakAdsTest, CallbacksAfterThePackageIsGoneDoNothing) {
    std::shared_ptr<RewardedAd> ad = OfferedRewarded();
    ad->Show();
    // The test still owns the advertisement and the page still has the break, so both outlive the
    // package. The late calls must neither reach the subscribers nor leave a modal root in the
    // loop's graph.
    ads.reset();
    page.Last().beforeAd();
    page.Last().adViewed();
    page.Last().adBreakDone("viewed");
    Frames(2);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
}

TEST_F(AdBreakAdsTest, TheBannerAndItsSizeAreTheFallbackPackages) {
    EXPECT_EQ(ads->AnchoredAdaptiveBannerSize(392), fallback.AnchoredAdaptiveBannerSize(392));
    EXPECT_FLOAT_EQ(ads->DisplayScale(), fallback.DisplayScale());
    std::shared_ptr<BannerView> banner =
        ads->CreateBannerView("tessfall-banner-1", {392, 61}, AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    // Two seconds, enough for the fallback's banner to load.
    Frames(20);
    EXPECT_TRUE(fallback.IsBannerShowing());
    EXPECT_THAT(page.breaks, IsEmpty());
}

}  // namespace
}  // namespace tessfall::engine
