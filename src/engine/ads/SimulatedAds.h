#pragma once

// The advertising package of our platforms. No ad network can be reached from here, so it
// behaves as a network's SDK does, on its own: loads finish after a short delay from a seeded
// generator; a show puts a full-screen card over the game (AdCard.h) that the player closes
// once its countdown allows, with its close button or the back key (Escape released); a rewarded
// card grants its reward when its countdown ends, and closing it earlier grants nothing; a loaded
// banner appears across the bottom of the safe area (BannerBar.h). The mode (AdMode.h) makes loads
// or shows fail, or withholds rewards.
//
// Everything runs on the engine's thread, in frames: the package's scene object "advertising"
// has a component that delivers the events due, advances loads and countdowns and places the
// card and banner over the camera's view (the object's local units are screen pixels, just in
// front of the near clip plane). Events come one frame after their cause (AdEventQueue.h).
// While a card is up, that object is the frame loop's modal root: the game gets no input and
// is not updated until the card's closed event has been delivered.
//
// Depends on engine/scene (the frame loop and its modal root) and platform/; no GL.

#include "engine/ads/AdMode.h"
#include "engine/scene/FrameLoop.h"
#include "platform/Advertising.h"
#include "platform/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessfall::engine {

class SimulatedAds final : public AdvertisingPackage {
  public:
    struct Options {
        AdMode mode = AdMode::Sim;
        // Seeds the load delays and the choice of advertiser.
        std::uint32_t seed = 1;
        // Seconds a load takes: uniform in [min, max]; in the slow mode always slowLoadSeconds.
        float minLoadSeconds = 0.5f;
        float maxLoadSeconds = 1.5f;
        float slowLoadSeconds = 10.0f;
        // Seconds after a show before the player can close an interstitial.
        float interstitialCloseSeconds = 5.0f;
        // Seconds a rewarded card must be watched for its reward, and before it can be closed
        // (closing between the two forgoes the reward).
        float rewardedSeconds = 10.0f;
        float rewardedCloseSeconds = 3.0f;
    };

    // What a rewarded advertisement grants.
    static constexpr const char* kRewardType = "continue";
    static constexpr double kRewardAmount = 1.0;

    // Builds the package's scene objects in loop's scene; loop must outlive the package.
    explicit SimulatedAds(FrameLoop& loop);
    SimulatedAds(FrameLoop& loop, const Options& options);
    // Takes the card and banner off the screen and lifts its modal root; the objects it made
    // then load, show and raise nothing.
    ~SimulatedAds() override;
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    // AdvertisingPackage
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                 AdPosition position) override;
    // widthDp wide; 50 dp for each 320 dp of width, rounded, kept within 50 dp and the lesser
    // of 90 dp and 15 % of the screen's current height (never below 50 dp).
    AdSize AnchoredAdaptiveBannerSize(int widthDp) const override;
    // The screen's display scale, 1 where it reports none.
    float DisplayScale() const override;

    const Options& GetOptions() const;
    // What is on screen now, for tests and tools.
    bool IsFullScreenShowing() const;
    bool IsCloseButtonActive() const;
    // The close button's touch area in screen pixels (origin bottom-left) while a card is up.
    ScreenRect CloseButtonRect() const;
    // The card's countdown line, e.g. "Reward in 7 s".
    const std::string& CountdownText() const;
    bool IsBannerShowing() const;
    ScreenRect BannerRect() const;
    // The banner dark with light text, for a game in a dark scheme, or light; at once.
    void SetDarkSurfaces(bool dark);
    bool HasDarkSurfaces() const;
    // The line by the rewarded card's close button while closing gives no reward; empty when
    // none shows.
    std::string CloseNote() const;
    SceneObject& Root() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace tessfall::engine
