// The manager on the package the game really runs with, in each of its modes: every way a
// rewarded advertisement can end tells the listener exactly one outcome, and the game always
// gets the screen back.

#include "engine/ads/SimulatedAds.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/SceneObject.h"
#include "shell/AdManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for the main manager: prepares at its start, counts the pause down first thing in
// each of its frames, and listens for rewards.
class Manager final : public Component, public AdManager::RewardResultListener {
  public:
    // Called by the loop's frames, so nothing is prepared until SetUp has run its first one.
    void Start() override { AdManager::Prepare(); }
    void Update() override {
        AdManager::StaticUpdate();
        // Shows whether the game's updates run: the count stands still while a full-screen
        // advertisement is up.
        ++frames;
    }
    void Reward(bool success) override { told.push_back(success); }
    int frames = 0;
    std::vector<bool> told;
};

struct Ending {
    const char* name;
    engine::AdMode mode;
    // What happens after the show; the checks inside read the log at the moment that matters for
    // the case. The word class declares the fixture in passing, since it is defined further down.
    std::function<void(class AdManagerWithSimulatedAds&)> play;
    bool offered;  // a rewarded advertisement was ready at the game over
    // Expected outcomes in order, empty when nothing was offered and so nothing could end.
    std::vector<bool> told;
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class AdManagerWithSimulatedAds : public ::testing::TestWithParam<Ending> {
  public:
    engine::HeadlessBackend backend;
    engine::FrameLoop loop{backend};
    // Both are held by pointer because they are made in SetUp, where the mode can be read from the
    // test's parameter.
    std::unique_ptr<engine::SimulatedAds> ads;
    std::unique_ptr<AdManager::Connection> connection;
    Manager* manager = nullptr;

    void SetUp() override {
        backend.SetFrameStep(0.1);
        engine::SimulatedAds::Options options;
        options.mode = GetParam().mode;
        ads = std::make_unique<engine::SimulatedAds>(loop, options);
        // The connection has to exist before the manager's first frame, or the Prepare in its
        // Start would reach no package.
        connection = std::make_unique<AdManager::Connection>(AdManager::SetUp(loop, *ads));
        manager = &loop.GetScene().CreateObject("main manager").AddComponent<Manager>();
        // Long enough for Start to prepare and for the simulated loads to end, so the tests can
        // check readiness at once.
        Seconds(2.0);
    }
    // The connection was made from *ads, so it ends first; the package was made with the loop and
    // goes while the loop is still there.
    void TearDown() override {
        connection.reset();
        ads.reset();
    }
    void Seconds(double seconds) {
        // Ten frames to the second. Adding 0.5 rounds to the nearest frame, so 10.5 s give 105 and
        // a product just under a whole number does not lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) {
            loop.RunFrame();
        }
    }
    // Presses and releases in the middle of the close button before the one frame runs, so that
    // frame has to take both as a tap.
    void TapClose() {
        const ScreenRect r = ads->CloseButtonRect();
        backend.PressPointer({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        backend.ReleasePointer();
        loop.RunFrame();
    }
    int Count(const char* line) { return backend.Log().Count(line); }
};

TEST_P(AdManagerWithSimulatedAds, TellsOneOutcomeAndGivesTheGameBack) {
    const Ending& e = GetParam();
    ASSERT_EQ(AdManager::IsRewardedReady(), e.offered);
    AdManager::ShowRewarded(*manager);
    e.play(*this);
    // A further second gives late events time to arrive, so a second outcome would show up in
    // told.
    Seconds(1.0);
    EXPECT_EQ(manager->told, e.told);
    EXPECT_FALSE(ads->IsFullScreenShowing());
    EXPECT_EQ(loop.Graph().ModalRoot(), nullptr);
    const int frames = manager->frames;
    Seconds(1.0);
    // A second at 0.1 s a frame is 10 updates, so the game runs at its full rate again and is not
    // merely unblocked for one frame.
    EXPECT_EQ(manager->frames, frames + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, AdManagerWithSimulatedAds,
    ::testing::Values(Ending{"watchedThenClosed",
                             engine::AdMode::Sim,
                             [](auto& t) {
                                 t.Seconds(10.5);
                                 EXPECT_EQ(t.Count("HandleRewardedUserEarnedReward continue 1"), 1);
                                 t.TapClose();
                                 t.loop.RunFrame();
                                 EXPECT_EQ(t.Count("HandleRewardedOnAdClosed: handle false"), 0);
                                 // Once from Start and once for the replacement that the close
                                 // asked for.
                                 EXPECT_EQ(t.Count("PrepareRewardedAd: Prepare"), 2);
                             },
                             true,
                             {true}},
                      Ending{"closedEarly",
                             engine::AdMode::Sim,
                             [](auto& t) {
                                 t.Seconds(4.0);
                                 t.TapClose();
                                 // Together with the 4 s before the tap this goes past the 10.5 s
                                 // by which the first case has its reward, so a reward granted
                                 // after an early close would be noticed.
                                 t.Seconds(10.0);
                                 EXPECT_EQ(t.Count("HandleRewardedOnAdClosed: handle false"), 1);
                             },
                             true,
                             {false}},
                      Ending{"closedWithoutReward",
                             engine::AdMode::NoReward,
                             [](auto& t) { t.Seconds(10.5); },
                             true,
                             {false}},
                      Ending{
                          "failedToShow",
                          engine::AdMode::FailShow,
                          [](auto& t) {
                              t.Seconds(0.2);
                              EXPECT_EQ(t.Count("HandleRewardedAdFailedToShow: handle false"), 1);
                              EXPECT_TRUE(
                                  AdManager::IsRewardedReady());  // the same object, still loaded
                          },
                          true,
                          {false}},
                      Ending{"loadFailed",
                             engine::AdMode::FailLoad,
                             [](auto& t) { EXPECT_EQ(t.Count("ShowRewarded: Not loaded"), 1); },
                             false,
                             {}},
                      Ending{"nothingLoads", engine::AdMode::None, [](auto&) {}, false, {}},
                      Ending{"secondShowWhileOneIsUp",
                             engine::AdMode::Sim,
                             [](auto& t) {
                                 t.Seconds(1.0);
                                 AdManager::ShowRewarded(*t.manager);  // the shown one is used up
                                 // This package's object is no longer loaded once it shows, so the
                                 // second call is refused, where the scripted package accepts it.
                                 // The refusal names the same listener, who is still told the
                                 // reward of the advertisement on screen.
                                 EXPECT_EQ(t.Count("ShowRewarded: Not loaded"), 1);
                                 // With the second above this makes 10.5 s, as in the first case,
                                 // enough for the reward before the tap.
                                 t.Seconds(9.5);
                                 t.TapClose();
                             },
                             true,
                             {true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own keeps this test to the single case below, so it is not run once for each
// Ending.
class AdManagerInterstitial : public AdManagerWithSimulatedAds {};

TEST_P(AdManagerInterstitial, ShowsAfterThePauseAndLoadsTheNextOneOnClose) {
    AdManager::ShowInterstitial();  // 2 s after start: held back
    EXPECT_FALSE(ads->IsFullScreenShowing());
    // With the 2 s of SetUp this makes 15 s, or 150 frames, which is the whole first pause.
    Seconds(13.0);
    AdManager::ShowInterstitial();
    ASSERT_TRUE(ads->IsFullScreenShowing());
    const int frames = manager->frames;
    Seconds(5.5);
    EXPECT_EQ(manager->frames, frames);  // no frame of the game, nor of the pause clock, meanwhile
    // The clock was set to its full length at the show and has not moved in 5.5 s, because the
    // manager's Update, which counts it down, did not run.
    EXPECT_EQ(AdManager::TimeToNextAd(), AdManager::noAdTime);
    TapClose();
    loop.RunFrame();
    EXPECT_EQ(Count("HandleInterstitialOnAdClosed"), 1);
    EXPECT_EQ(Count("PrepareInterstitial: Prepare"), 2);
    Seconds(2.0);
    AdManager::ShowInterstitial();  // loaded again, but within the pause: silent
    EXPECT_FALSE(ads->IsFullScreenShowing());
}

// The test reads only the mode through SetUp and never calls play, so a null function is enough
// here.
INSTANTIATE_TEST_SUITE_P(Sim, AdManagerInterstitial,
                         ::testing::Values(Ending{"sim", engine::AdMode::Sim, nullptr, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall
