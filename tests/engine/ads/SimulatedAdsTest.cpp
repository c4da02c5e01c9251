/*
 * Runs simulated advertisements in a headless frame loop and checks their timing, their events and
 * their hold on the screen. A test builds its package on the fixture's loop, loads an
 * advertisement and shows it, then moves time on frame by frame and sends taps or keys through the
 * backend. Outcomes are read from the package's state, from the recorded events and from the
 * counters of a small game lying underneath. Time passes only when a frame runs, and some events
 * arrive a frame after their cause, so the exact number of frames matters in many checks.
 */
#include "engine/ads/SimulatedAds.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The game under the advertisements: counts its frames and the presses on its collider, which
// covers the whole screen.
class Game final : public Component {
  public:
    void Update() override { ++frames; }
    void OnPointerPressed() override { ++presses; }
    int frames = 0;
    int presses = 0;
};

// Everything a test hears from the package's objects, in order.
struct Heard {
    std::vector<std::string> events;
    // The callbacks capture this, so a Heard must stay where it is for as long as an advertisement
    // can still fire. As a fixture member it outlives the packages and advertisements, which are
    // locals of the test bodies.
    void Listen(RewardedAd& ad) {
        ad.OnUserEarnedReward.Subscribe([this](const Reward& r) {
            // The amount is cut to a whole number, so a reward of 1 reads "reward continue 1" with
            // no decimals.
            events.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
        ad.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
        ad.OnAdFailedToShow.Subscribe(
            [this](const AdError& e) { events.push_back("failed: " + e.message); });
    }
    // Only the closing of an interstitial is recorded, so an empty list says nothing about its
    // other events.
    void Listen(InterstitialAd& ad) {
        ad.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
    }
};

// A phone (1080 × 1920 pixels at 2.75 pixels per dp) with frames of 0.1 s.
class SimulatedAdsTest : public ::testing::Test {
  protected:
    // The order of these members matters, since they are initialised as declared: the loop needs
    // the backend, MakeGame needs the loop, and game is looked up on the object MakeGame returns.
    HeadlessBackend backend;
    FrameLoop loop{backend};
    SceneObject& gameObject = MakeGame();
    Game& game = *gameObject.FindComponent<Game>();
    Heard heard;

    SceneObject& MakeGame() {
        SceneObject& object = loop.GetScene().CreateObject("game");
        object.AddCollider().SetSize({100.0f, 100.0f});
        object.AddComponent<Game>();
        return object;
    }
    void SetUp() override {
        backend.SetFrameStep(0.1);
        ScreenMetrics phone;
        phone.width = 1080;
        phone.height = 1920;
        phone.safeArea = {0.0f, 60.0f, 1080.0f, 1760.0f};
        phone.displayScale = 2.75f;
        backend.SetScreenMetrics(phone);
        // One frame runs under the new metrics before a test body starts. Game may therefore have
        // counted frames already, which is why tests compare against a count they took themselves.
        loop.RunFrame();
    }
    // Turns seconds into whole frames. The factor 10 belongs to the 0.1 s step set in SetUp, and
    // the two must change together. Adding 0.5 rounds to the nearest frame, so 3.2 s gives 32
    // frames even if the product falls just below 32.
    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) {
            loop.RunFrame();
        }
    }
    // Press and release both happen before the one frame that runs, so a single frame must handle
    // the whole tap. That frame also adds 0.1 s to any countdown, which the timings in the tests
    // include.
    void Tap(ScreenRect r) {
        backend.PressPointer({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        backend.ReleasePointer();
        loop.RunFrame();
    }
    // An advertisement made, listened to and loaded (loads take at most 1.5 s).
    template <class Ad>
    std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad) {
        // The type of the advertisement picks the Listen overload, so this helper serves both
        // kinds.
        heard.Listen(*ad);
        ad->LoadAd(AdRequest::Builder().Build());
        Seconds(1.6);
        // An ASSERT macro returns without a value and cannot stand in a function that returns one,
        // so a failed load is noted here and the test goes on.
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    std::shared_ptr<RewardedAd> LoadedRewarded(SimulatedAds& ads) {
        return Loaded(ads.CreateRewardedAd("rewarded"));
    }
    std::shared_ptr<InterstitialAd> LoadedInterstitial(SimulatedAds& ads) {
        return Loaded(ads.CreateInterstitialAd("interstitial"));
    }
};

TEST_F(SimulatedAdsTest, ARewardedAdLoadsCoversTheGameRewardsThenLetsThePlayerClose) {
    SimulatedAds ads(loop);
    std::shared_ptr<RewardedAd> ad = ads.CreateRewardedAd("rewarded");
    heard.Listen(*ad);
    ad->LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(ad->IsLoaded());
    Seconds(1.6);
    ASSERT_TRUE(ad->IsLoaded());

    ad->Show();
    EXPECT_TRUE(ads.IsFullScreenShowing());
    EXPECT_FALSE(ad->IsLoaded());  // a shown advertisement is used up
    EXPECT_EQ(ads.CountdownText(), "Reward in 10 s");
    // Taken after the load, during which the game still ran. From here on the count must stand
    // still until the card is gone.
    const int gameFrames = game.frames;
    Tap(ads.CloseButtonRect());  // too early: the button does not work yet
    EXPECT_TRUE(ads.IsFullScreenShowing());
    EXPECT_EQ(game.presses, 0);
    // The early tap used one frame, so 9.7 s have passed here. The 0.3 s left are shown rounded
    // up, as 1 s. The next 0.5 s reach 10.2 s, past the reward.
    Seconds(9.6);
    EXPECT_THAT(heard.events, IsEmpty());
    EXPECT_EQ(ads.CountdownText(), "Reward in 1 s");
    Seconds(0.5);
    EXPECT_THAT(heard.events, ElementsAre("reward continue 1"));
    EXPECT_EQ(ads.CountdownText(), "Reward granted");
    EXPECT_TRUE(ads.IsCloseButtonActive());
    EXPECT_EQ(game.frames, gameFrames);  // the game never advanced under the card

    Tap(ads.CloseButtonRect());
    EXPECT_FALSE(ads.IsFullScreenShowing());
    EXPECT_THAT(heard.events, ElementsAre("reward continue 1"));  // closed comes next frame
    loop.RunFrame();
    EXPECT_THAT(heard.events, ElementsAre("reward continue 1", "closed"));
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
    loop.RunFrame();
    // Three frames have run since the closing tap began, and just one of them reached the game.
    // The tap that closed the card is not passed on as a press either.
    EXPECT_EQ(game.frames, gameFrames + 1);
    EXPECT_EQ(game.presses, 0);
}

TEST_F(SimulatedAdsTest, ClosingARewardedCardBeforeItsEndGrantsNothing) {
    SimulatedAds ads(loop);
    std::shared_ptr<RewardedAd> ad = LoadedRewarded(ads);
    ad->Show();
    Seconds(3.2);
    ASSERT_TRUE(ads.IsCloseButtonActive());
    Tap(ads.CloseButtonRect());
    // Waits far beyond the 10 s countdown, so a reward timer left running after the close would
    // show up in the events.
    Seconds(20.0);
    EXPECT_THAT(heard.events, ElementsAre("closed"));
}

// While the reward is still to come, the working close button says closing now gives none;
// before the button works, once the reward is granted and on an interstitial it says nothing.
TEST_F(SimulatedAdsTest, TheRewardedCardSaysClosingNowGivesNoReward) {
    SimulatedAds ads(loop);
    std::shared_ptr<RewardedAd> ad = LoadedRewarded(ads);
    // The header is looked up by name among the grandchildren of the root before anything is
    // shown. The pointer is used again after the card opens, so the card has to reuse this object
    // and not build a new one.
    const SceneObject* header = nullptr;
    for (int i = 0; i < ads.Root().ChildCount(); ++i) {
        for (int j = 0; j < ads.Root().GetChild(i).ChildCount(); ++j) {
            if (ads.Root().GetChild(i).GetChild(j).GetName() == "header") {
                header = &ads.Root().GetChild(i).GetChild(j);
            }
        }
    }
    ASSERT_NE(header, nullptr);
    ad->Show();
    EXPECT_EQ(ads.CloseNote(), "");
    EXPECT_TRUE(header->IsActiveSelf());
    Seconds(3.2);
    ASSERT_TRUE(ads.IsCloseButtonActive());
    EXPECT_EQ(ads.CloseNote(), "Closing now gives no reward");
    EXPECT_FALSE(header->IsActiveSelf());  // the note stands in its place
    // 3.2 s and 7.0 s make 10.2 s, just past the reward at 10 s.
    Seconds(7.0);
    ASSERT_EQ(ads.CountdownText(), "Reward granted");
    EXPECT_EQ(ads.CloseNote(), "");
    EXPECT_TRUE(header->IsActiveSelf());
    Tap(ads.CloseButtonRect());
    // The tap takes the card down and this further frame delivers its closing, so the interstitial
    // below starts with a free screen.
    loop.RunFrame();

    std::shared_ptr<InterstitialAd> interstitial = LoadedInterstitial(ads);
    interstitial->Show();
    Seconds(5.2);
    ASSERT_TRUE(ads.IsCloseButtonActive());
    EXPECT_EQ(ads.CloseNote(), "");
}

TEST_F(SimulatedAdsTest, AnInterstitialCanBeClosedOnlyAfterItsCountdown) {
    SimulatedAds ads(loop);
    std::shared_ptr<InterstitialAd> ad = LoadedInterstitial(ads);
    ad->Show();
    EXPECT_EQ(ads.CountdownText(), "You can close this ad in 5 s");
    Seconds(4.5);
    // This tap falls at 4.5 s of the 5 s countdown and must be ignored, not kept for later. Its
    // frame and the next 0.5 s bring the time to 5.1 s, when the second tap works.
    Tap(ads.CloseButtonRect());
    EXPECT_TRUE(ads.IsFullScreenShowing());
    Seconds(0.5);
    EXPECT_EQ(ads.CountdownText(), "You can close this ad now");
    Tap(ads.CloseButtonRect());
    loop.RunFrame();
    EXPECT_THAT(heard.events, ElementsAre("closed"));
    EXPECT_FALSE(ads.IsFullScreenShowing());
}

TEST_F(SimulatedAdsTest, TheBackKeyClosesACardOnlyOnceItsButtonWould) {
    SimulatedAds ads(loop);
    std::shared_ptr<InterstitialAd> ad = LoadedInterstitial(ads);
    ad->Show();
    Seconds(4.5);
    // Escape plays the part of the back key. The press at 4.5 s must have no effect, and the one
    // at about 5.1 s closes the card. Of the two frames after it, the first takes the key and the
    // second leaves room for the delayed closed event.
    backend.PressKey(Key::Escape);
    backend.ReleaseKey(Key::Escape);
    loop.RunFrame();
    EXPECT_TRUE(ads.IsFullScreenShowing());
    Seconds(0.5);
    backend.PressKey(Key::Escape);
    backend.ReleaseKey(Key::Escape);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_THAT(heard.events, ElementsAre("closed"));
    EXPECT_FALSE(ads.IsFullScreenShowing());
}

TEST_F(SimulatedAdsTest, AShowThatCannotHappenReportsItInALaterFrame) {
    SimulatedAds ads(loop);
    std::shared_ptr<RewardedAd> ad = ads.CreateRewardedAd("rewarded");
    heard.Listen(*ad);
    ad->Show();  // nothing loaded
    // Nothing may be heard inside Show itself: a caller is never called back before its own call
    // returns. The failure arrives with the next frame.
    EXPECT_THAT(heard.events, IsEmpty());
    EXPECT_FALSE(ads.IsFullScreenShowing());
    loop.RunFrame();
    EXPECT_THAT(heard.events, ElementsAre("failed: not loaded"));
}

TEST_F(SimulatedAdsTest, OneFullScreenAdvertisementAtATime) {
    SimulatedAds ads(loop);
    std::shared_ptr<RewardedAd> rewarded = LoadedRewarded(ads);
    // Not passed to heard, so when the interstitial closes later in this test its event does not
    // appear among those of the rewarded one.
    std::shared_ptr<InterstitialAd> interstitial = ads.CreateInterstitialAd("interstitial");
    interstitial->LoadAd(AdRequest::Builder().Build());
    Seconds(1.6);
    interstitial->Show();
    rewarded->Show();  // refused while the interstitial is up
    // Refused shows are not merged: two calls give two failures. Neither uses up the loaded
    // advertisement, which is shown further down without a new load.
    rewarded->Show();
    loop.RunFrame();
    EXPECT_THAT(heard.events, ElementsAre("failed: another advertisement is showing",
                                          "failed: another advertisement is showing"));
    EXPECT_TRUE(rewarded->IsLoaded());

    heard.events.clear();
    Seconds(5.0);
    Tap(ads.CloseButtonRect());
    loop.RunFrame();
    rewarded->Show();
    // Showing the advertisement that is itself on screen differs from being refused because of
    // another: it reports no failure and does not restart or double the reward.
    rewarded->Show();  // already up: nothing more
    Seconds(10.5);
    EXPECT_THAT(heard.events, ElementsAre("reward continue 1"));
}

TEST_F(SimulatedAdsTest, LoadsTakeASeededDelayWithinTheConfiguredRange) {
    std::vector<std::vector<int>> framesBySeed;
    // Seed 1 runs twice to prove that the delays repeat, and seed 2 to prove that they depend on
    // the seed. Each round has its own package, destroyed before the next begins.
    for (const std::uint32_t seed : {1u, 1u, 2u}) {
        SimulatedAds::Options options;
        options.seed = seed;
        SimulatedAds ads(loop, options);
        std::vector<std::shared_ptr<InterstitialAd>> loads;
        for (int i = 0; i < 8; ++i) {
            loads.push_back(ads.CreateInterstitialAd("interstitial"));
            loads.back()->LoadAd(AdRequest::Builder().Build());
        }
        // Zero means not loaded yet. A load that never finishes within the 20 frames keeps its
        // zero and fails the lower bound below.
        std::vector<int> frames(loads.size(), 0);
        for (int frame = 1; frame <= 20; ++frame) {
            loop.RunFrame();
            for (std::size_t i = 0; i < loads.size(); ++i) {
                if (frames[i] == 0 && loads[i]->IsLoaded()) {
                    frames[i] = frame;
                }
            }
        }
        for (const int f : frames) {
            EXPECT_GE(f, 5);   // 0.5 s
            EXPECT_LE(f, 16);  // 1.5 s, and the rounding of 15 float steps
        }
        framesBySeed.push_back(frames);
    }
    EXPECT_EQ(framesBySeed[0], framesBySeed[1]);
    EXPECT_NE(framesBySeed[0], framesBySeed[2]);
}

// What each mode does to a rewarded advertisement that is loaded, waited for and shown.
struct ModeCase {
    AdMode mode;
    double loadWait;  // seconds after the load before the check
    bool loaded;
    bool cardShown;
    std::vector<std::string> heardAfterShow;  // 15 s later, the player never touching it
    const char* logLine;                      // one the mode writes, or null
};

// GoogleTest finds this by argument-dependent lookup and prints the mode's name in failures, where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << AdModeName(c.mode);
}

class Modes : public SimulatedAdsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, ShapeWhatLoadsAndShows) {
    const ModeCase& c = GetParam();
    SimulatedAds::Options options;
    options.mode = c.mode;
    SimulatedAds ads(loop, options);
    std::shared_ptr<RewardedAd> ad = ads.CreateRewardedAd("rewarded");
    heard.Listen(*ad);
    ad->LoadAd(AdRequest::Builder().Build());
    Seconds(c.loadWait);
    EXPECT_EQ(ad->IsLoaded(), c.loaded);
    ad->Show();
    EXPECT_EQ(ads.IsFullScreenShowing(), c.cardShown);
    // Longer than the 10 s countdown, with no tap, so a reward that is due has been given by now.
    Seconds(15.0);
    EXPECT_EQ(heard.events, c.heardAfterShow);
    // In NoReward mode the card must also have gone by itself within the 15 s. In Sim mode it may
    // still be up, waiting for the player.
    EXPECT_FALSE(ads.IsFullScreenShowing() && c.mode == AdMode::NoReward);
    // A failed load reaches none of the subscribed events, so the log is where this test sees it.
    // The count must be exactly one, which also catches a line written twice.
    if (c.logLine != nullptr) {
        EXPECT_EQ(backend.Log().Count(c.logLine), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, Modes,
    ::testing::Values(ModeCase{AdMode::Sim, 1.5, true, true, {"reward continue 1"}, nullptr},
                      ModeCase{AdMode::None, 60.0, false, false, {"failed: not loaded"}, nullptr},
                      ModeCase{AdMode::FailLoad,
                               1.5,
                               false,
                               false,
                               {"failed: not loaded"},
                               "SimulatedAds: load failed: rewarded"},
                      ModeCase{AdMode::FailShow,
                               1.5,
                               true,
                               false,
                               {"failed: show failed"},
                               "SimulatedAds: show failed: rewarded"},
                      ModeCase{AdMode::NoReward, 1.5, true, true, {"closed"}, nullptr},
                      ModeCase{AdMode::Slow, 9.9, false, false, {"failed: not loaded"}, nullptr},
                      ModeCase{AdMode::Slow, 10.2, true, true, {"reward continue 1"}, nullptr}),
    [](const auto& info) {
        std::string name(AdModeName(info.param.mode));
        // Test names may not contain hyphens. The index keeps names unique, since Slow appears
        // twice, once just before its load is done and once just after.
        std::erase(name, '-');
        return name + "_" + std::to_string(info.index);
    });

TEST(AdModeTest, NamesParseExactlyAndRoundTrip) {
    for (const AdMode mode : {AdMode::Sim, AdMode::None, AdMode::FailLoad, AdMode::FailShow,
                              AdMode::NoReward, AdMode::Slow}) {
        EXPECT_EQ(ParseAdMode(AdModeName(mode)), mode);
        // Keeps the text that lists the modes in step with the enum: a mode whose name is missing
        // from it fails here.
        EXPECT_NE(kAdModeNames.find(AdModeName(mode)), std::string_view::npos);
    }
    EXPECT_EQ(ParseAdMode("fail-show"), AdMode::FailShow);
    // Near misses must be refused, not corrected: a capital letter, an underscore for the hyphen,
    // a trailing space, a hyphen left out.
    for (const char* bad : {"", "Sim", "fail_load", "slow ", "noreward"}) {
        EXPECT_EQ(ParseAdMode(bad), std::nullopt) << bad;
    }
}

TEST_F(SimulatedAdsTest, ABannerAppearsAtTheBottomOfTheSafeAreaOnceLoadedAndTakesItsPresses) {
    SimulatedAds ads(loop);
    // The phone is 1080 / 2.75 = 392.7 dp wide, hence 392. In pixels the banner is 392 × 2.75 =
    // 1078 wide and 61 × 2.75 = 167.75 high, so centring leaves one pixel on either side.
    const AdSize size = ads.AnchoredAdaptiveBannerSize(392);
    EXPECT_EQ(size, (AdSize{392, 61}));
    std::shared_ptr<BannerView> banner = ads.CreateBannerView("banner", size, AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(ads.IsBannerShowing());
    Seconds(1.6);
    ASSERT_TRUE(ads.IsBannerShowing());
    // A copy, so the same spot can be tapped again after the banner is destroyed. The second tap
    // reaching the game shows that nothing invisible is left there to catch presses.
    const ScreenRect bar = ads.BannerRect();
    EXPECT_FLOAT_EQ(bar.y, 60.0f);  // the safe area's bottom
    EXPECT_NEAR(bar.height, 61 * 2.75f, 0.01f);
    EXPECT_NEAR(bar.width, 392 * 2.75f, 0.01f);
    EXPECT_NEAR(bar.x + bar.width * 0.5f, 540.0f, 0.01f);

    Tap(bar);  // the banner lies over the game's collider and takes the press
    EXPECT_EQ(game.presses, 0);
    banner->Destroy();
    loop.RunFrame();
    EXPECT_FALSE(ads.IsBannerShowing());
    Tap(bar);
    EXPECT_EQ(game.presses, 1);
}

// Under a game in a dark scheme the banner is dark with light text, and changes at once.
TEST_F(SimulatedAdsTest, TheBannerIsDarkUnderADarkGame) {
    SimulatedAds ads(loop);
    std::shared_ptr<BannerView> banner =
        ads.CreateBannerView("banner", ads.AnchoredAdaptiveBannerSize(392), AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    Seconds(1.6);
    ASSERT_TRUE(ads.IsBannerShowing());
    const auto part = [&](const char* name) -> const SceneObject& {
        // Takes the last child of the root to be the banner. A package that adds another child
        // after it would break this lookup.
        const SceneObject& bar = ads.Root().GetChild(ads.Root().ChildCount() - 1);
        for (int i = 0; i < bar.ChildCount(); ++i) {
            if (bar.GetChild(i).GetName() == name) {
                return bar.GetChild(i);
            }
        }
        ADD_FAILURE() << "no " << name;
        // A reference has to be returned even when the name is not found, so the bar stands in
        // after the failure is recorded.
        return bar;
    };
    const auto lightness = [](Rgba c) { return (c.r + c.g + c.b) / 3.0f; };
    EXPECT_FALSE(ads.HasDarkSurfaces());
    EXPECT_GT(lightness(part("bar").GetRenderer()->GetMaterial().Color()), 0.9f);
    ads.SetDarkSurfaces(true);
    EXPECT_TRUE(ads.HasDarkSurfaces());
    // No frame runs between the switch and these checks, so the colours must change within
    // SetDarkSurfaces itself.
    EXPECT_LT(lightness(part("bar").GetRenderer()->GetMaterial().Color()), 0.2f);
    EXPECT_GT(lightness(part("title").GetTextLabel()->Color()), 0.85f);
    EXPECT_GT(lightness(part("tagline").GetTextLabel()->Color()), 0.6f);
    ads.SetDarkSurfaces(false);
    EXPECT_GT(lightness(part("bar").GetRenderer()->GetMaterial().Color()), 0.9f);
    EXPECT_LT(lightness(part("title").GetTextLabel()->Color()), 0.2f);
}

struct BannerSizeCase {
    int screenHeight;
    float displayScale;
    // The width the caller asks for, passed in as it is. The screen's own width stays at 1080
    // pixels in all the cases.
    int widthDp;
    AdSize size;
};

TEST_F(SimulatedAdsTest, TheAdaptiveBannerHeightFollowsTheWidthWithinItsLimits) {
    // The height in dp comes from the pixels and the scale. In the landscape case 1080 / 2.75
    // gives 392 dp, and 15 % of that is 58.8, cut to 58. On the short screen 15 % of 300 dp is 45,
    // which the lower limit raises to 50, so that limit wins over the share of the screen.
    const BannerSizeCase cases[] = {
        {1920, 2.75f, 392, {392, 61}},   // portrait phone
        {1080, 2.75f, 698, {698, 58}},   // landscape: 15 % of 392 dp
        {1920, 2.75f, 240, {240, 50}},   // never below 50
        {2400, 1.0f, 1200, {1200, 90}},  // never above 90
        {300, 1.0f, 400, {400, 50}},     // a short screen still gets 50
        {1920, 2.75f, 0, {0, 0}},
    };
    SimulatedAds ads(loop);
    for (const BannerSizeCase& c : cases) {
        ScreenMetrics screen = backend.GetScreenMetrics();
        screen.height = c.screenHeight;
        screen.displayScale = c.displayScale;
        backend.SetScreenMetrics(screen);
        loop.RunFrame();
        EXPECT_EQ(ads.AnchoredAdaptiveBannerSize(c.widthDp), c.size) << c.widthDp;
    }
}

TEST_F(SimulatedAdsTest, AnAdvertisementDroppedWhileShownStillReportsItsOutcome) {
    SimulatedAds ads(loop);
    std::shared_ptr<RewardedAd> ad = LoadedRewarded(ads);
    ad->Show();
    // The test's pointer goes while the card is up, so the running countdown and its events must
    // not depend on the caller keeping one.
    ad.reset();  // the game drops it, as the manager does on close
    Seconds(10.5);
    EXPECT_THAT(heard.events, ElementsAre("reward continue 1"));
}

TEST_F(SimulatedAdsTest, ThePackageGoingAwayLiftsTheCardAndLeavesItsObjectsInert) {
    // Declared outside the block so that it outlives the package that made it.
    std::shared_ptr<RewardedAd> ad;
    {
        SimulatedAds ads(loop);
        ad = LoadedRewarded(ads);
        ad->Show();
        ASSERT_EQ(loop.Graph().ModalRoot(), &ads.Root());
    }
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
    EXPECT_FALSE(ad->IsLoaded());
    // With the package gone both calls do nothing at all: not even the "not loaded" failure is
    // reported.
    ad->LoadAd(AdRequest::Builder().Build());
    ad->Show();
    const int frames = game.frames;
    Seconds(12.0);
    EXPECT_THAT(heard.events, IsEmpty());
    // 12 s are 120 frames, and the game gets every one of them, so the card's hold on the loop has
    // ended with the package.
    EXPECT_EQ(game.frames, frames + 120);
}

TEST_F(SimulatedAdsTest, DestroyingTheShownInterstitialGivesTheScreenBackWithoutAnEvent) {
    SimulatedAds ads(loop);
    std::shared_ptr<InterstitialAd> ad = LoadedInterstitial(ads);
    ad->Show();
    ad->Destroy();
    // Checked before any frame runs: Destroy frees the screen at once. The 10 s that follow show
    // that no closed event arrives late, unlike when the player closes the card.
    EXPECT_FALSE(ads.IsFullScreenShowing());
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
    Seconds(10.0);
    EXPECT_THAT(heard.events, IsEmpty());
}

}  // namespace
}  // namespace tessfall::engine
