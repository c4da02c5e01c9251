#pragma once

// The state of the simulated package (SimulatedAds.h) and its frame: the loads under way, the
// full-screen card and the advertisement it shows, the banner, and the events on their way to
// the game. The package and its objects (SimAdObjects.h) share it; the objects reach it by weak
// reference and find it dead once the package is gone.

#include "engine/ads/AdCard.h"
#include "engine/ads/AdEventQueue.h"
#include "engine/ads/BannerBar.h"
#include "engine/ads/SimAdSlot.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/scene/FrameLoop.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfall::engine {

template <class Interface>
class SimFullScreenAd;
using SimInterstitial = SimFullScreenAd<InterstitialAd>;
using SimRewarded = SimFullScreenAd<RewardedAd>;

struct SimulatedAds::State : std::enable_shared_from_this<SimulatedAds::State> {
    State(FrameLoop& loop, const Options& options);

    void StartLoad(const std::shared_ptr<SimAdSlot>& slot);
    void Show(const std::shared_ptr<SimInterstitial>& ad);
    void Show(const std::shared_ptr<SimRewarded>& ad);
    // Puts the card up over the game, which it holds as the modal root.
    void OpenCard(AdCardKind kind);
    void Destroyed(const SimAdSlot& slot);
    // The player released over the working close button.
    void OnClosePressed();
    // Takes the card off the screen; its closed event follows in the next frame, and the modal
    // root is lifted as that event is delivered.
    void CloseCard();
    // The package's frame: events due, loads, the card's countdown, placement, the banner.
    void Tick();
    // Loads count down; finished ones leave the list, as do objects the game dropped.
    void AdvanceLoads(float dt);
    // The open card's time: the reward when it is due, the countdowns, the back key.
    void AdvanceCard(float dt);
    // The latest banner that loaded across the bottom, while it stays loaded.
    void ShowLoadedBanner();
    void PlaceRoot();
    void UpdateCard();
    const AdCreative& PickCreative();
    void Post(std::function<void()> event) { events.Post(loop.FrameCount(), std::move(event)); }
    void Log(std::string_view what, const std::string& unitId);

    FrameLoop& loop;
    Options options;
    std::mt19937 random;
    bool alive = true;
    SceneObject& root;
    AdCard card;
    BannerBar bannerBar;
    AdEventQueue events;
    std::vector<std::weak_ptr<SimAdSlot>> loading;
    // The advertisement whose card is up (or whose closed event is still due).
    std::shared_ptr<SimInterstitial> showingInterstitial;
    std::shared_ptr<SimRewarded> showingRewarded;
    float shownFor = 0.0f;
    bool rewardDecided = false;
    bool closing = false;
    std::weak_ptr<SimAdSlot> banner;  // the latest banner that finished loading
};

}  // namespace tessfall::engine
