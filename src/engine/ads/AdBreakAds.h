#pragma once

// The advertising package on a web page that places advertisements itself (AdPlacementApi.h):
// the interstitial and the rewarded advertisement go through the page's breaks; the banner
// (which such pages do not offer), the adaptive banner size and the display scale are the
// fallback package's (the simulated one).
//
// Everything reaches the game on the engine's thread, in frames: the package's scene object
// "page advertising" has a component that delivers the page's callbacks one frame after they
// came (AdEventQueue.h), so never inside a call the game made, even when the page answers
// inside adBreak itself. While the page shows an advertisement (from beforeAd to afterAd, or to
// the break's end) that object is the frame loop's modal root: the game gets no input and is
// not updated.
//
// Loads: an interstitial is loaded once LoadAd is called (the page preloads on its own and
// decides at each break whether an advertisement fills it; a break with none still ends, and
// the interstitial's closed event follows). A rewarded advertisement asks the page for a
// "reward" break and is loaded when the page offers it (beforeReward); it is shown by the
// offer's showAd. A break that ends without an offer, or a show that fails, asks again after
// kRetrySeconds of frame time, so a page whose advertisements come later still grants continues.
//
// Depends on engine/scene (the frame loop and its modal root) and platform/; no GL, no browser.

#include "engine/ads/AdPlacementApi.h"
#include "engine/scene/FrameLoop.h"
#include "platform/Advertising.h"

#include <memory>
#include <string_view>

namespace tessfall::engine {

class AdBreakAds final : public AdvertisingPackage {
  public:
    static constexpr float kRetrySeconds = 30.0f;

    // Builds the package's scene object in loop's scene and configures the page; loop, page and
    // fallback must outlive the package.
    AdBreakAds(FrameLoop& loop, AdPlacementApi& page, AdvertisingPackage& fallback);
    // Lifts its modal root; callbacks the page makes later find nothing to do.
    ~AdBreakAds() override;
    AdBreakAds(const AdBreakAds&) = delete;
    AdBreakAds& operator=(const AdBreakAds&) = delete;

    // AdvertisingPackage
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                 AdPosition position) override;
    AdSize AnchoredAdaptiveBannerSize(int widthDp) const override;
    float DisplayScale() const override;

    // A break of the page is on screen (between its beforeAd and its end).
    bool IsFullScreenShowing() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace tessfall::engine
