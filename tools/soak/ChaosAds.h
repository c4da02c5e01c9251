#pragma once

// An advertising package that keeps no promise: loads succeed, fail, hang or expire; shows put
// a full-screen card over the game or do not, and its objects raise their events in random
// legal and illegal orders — the reward after the close, twice, without a show, on objects the
// game destroyed or dropped, while the app is away or paused, and now and then from inside the
// call that caused them. One thing it always grants a player: a card it put up closes on the
// back key (Escape released) once its own few seconds have passed, as every real card does, so
// the soak can tell the app's dead ends from the package's.
//
// Everything happens on the frame thread, in frames: its scene object "chaosAds" (made when
// the package is, so the first root when made before the app) delivers the events due; a
// second one made by AddLateTicker after the app's objects delivers others after the app's
// update in the same frame. While a card is up the first is the frame loop's modal root: the
// game gets no input and is not updated, as under the simulated package's card.
//
// Its choices come from the soak's random source, so a run's seed decides them. It keeps the
// latest objects it made alive (a bounded number), to raise late events on them. Depends on
// engine/scene and platform/.

#include "engine/scene/FrameLoop.h"
#include "platform/Advertising.h"
#include "soak/SoakRandom.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace tessfall::soak {

class ChaosAds final : public AdvertisingPackage {
  public:
    // What it did, for the soak's figures.
    struct Stats {
        std::int64_t loads = 0;
        std::int64_t shows = 0;
        std::int64_t cards = 0;          // full-screen cards put up
        std::int64_t events = 0;         // events raised, all kinds
        std::int64_t outOfOrder = 0;     // events no legal package would raise then
        std::int64_t afterDestroy = 0;   // on an object the game had destroyed
        std::int64_t duringPause = 0;    // while the app was away or paused
        std::int64_t twice = 0;          // a close or a reward raised a second time
        std::int64_t insideCalls = 0;    // from inside the game's own call
        std::int64_t backKeyCloses = 0;  // cards the player closed
    };

    // loop and random outlive the package. `paused` tells whether the app is paused now (its
    // pause menu up), for the figures only.
    ChaosAds(engine::FrameLoop& loop, SoakRandom& random, std::function<bool()> paused = {});
    // Takes its card off (lifting its modal root); its objects then load, show and raise
    // nothing.
    ~ChaosAds() override;
    ChaosAds(const ChaosAds&) = delete;
    ChaosAds& operator=(const ChaosAds&) = delete;

    // The second ticker, after every object made so far.
    void AddLateTicker();

    bool IsFullScreenShowing() const;
    const Stats& GetStats() const;

    // AdvertisingPackage
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                 AdPosition position) override;
    AdSize AnchoredAdaptiveBannerSize(int widthDp) const override;
    float DisplayScale() const override;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace tessfall::soak
