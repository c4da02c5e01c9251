/*
 * Connects the public package interface to one shared State, which holds the card, the banner bar,
 * the loading slots and the queued events. The driver component on the State's root ticks it on
 * each update, and the queries here read from it directly. Advertisement objects given to the game
 * hold the State only weakly, so they may outlive the package. The driver holds it strongly, which
 * is why destruction also has to mark it as no longer alive.
 */
#include "engine/ads/SimulatedAds.h"

#include "engine/ads/AdLayout.h"
#include "engine/ads/SimAdObjects.h"
#include "engine/ads/SimulatedAdsState.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessfall::engine {

namespace {

// Runs the package's frame.
class Driver final : public Component {
  public:
    explicit Driver(std::shared_ptr<SimulatedAds::State> state) : state_(std::move(state)) {}
    void Update() override { state_->Tick(); }

  private:
    std::shared_ptr<SimulatedAds::State> state_;
};

}  // namespace

SimulatedAds::SimulatedAds(FrameLoop& loop) : SimulatedAds(loop, Options()) {}

SimulatedAds::SimulatedAds(FrameLoop& loop, const Options& options)
    : state_(std::make_shared<State>(loop, options)) {
    // The driver can only be added once the State exists, since it takes a shared reference to it.
    state_->root.AddComponent<Driver>(state_);
    state_->PlaceRoot();
}

SimulatedAds::~SimulatedAds() {
    State& state = *state_;
    // Cleared first, so that an advertisement object still held by the game finds no live package
    // and its Load and Show do nothing, even where its weak reference can still be locked.
    state.alive = false;
    state.card.Hide();
    state.bannerBar.Hide();
    // The modal root is released only if it is still this package's, so one set by someone else
    // stays in place.
    if (state.loop.Graph().ModalRoot() == &state.root) {
        state.loop.Graph().SetModalRoot(nullptr);
    }
    // Events still waiting are dropped and will not reach the game after the package is gone.
    state.events.Clear();
    state.loading.clear();
    state.showingInterstitial.reset();
    state.showingRewarded.reset();
}

std::shared_ptr<InterstitialAd> SimulatedAds::CreateInterstitialAd(std::string_view adUnitId) {
    return std::make_shared<SimInterstitial>(state_, adUnitId);
}

std::shared_ptr<RewardedAd> SimulatedAds::CreateRewardedAd(std::string_view adUnitId) {
    return std::make_shared<SimRewarded>(state_, adUnitId);
}

// The position is ignored: the bar is laid out at the bottom centre of the usable area.
std::shared_ptr<BannerView> SimulatedAds::CreateBannerView(std::string_view adUnitId, AdSize size,
                                                           AdPosition) {
    return std::make_shared<SimBanner>(state_, adUnitId, size);
}

AdSize SimulatedAds::AnchoredAdaptiveBannerSize(int widthDp) const {
    if (widthDp < 1) {
        return {};
    }
    const float screenHeightDp =
        static_cast<float>(state_->loop.GetScreen().height) / DisplayScale();
    // The height limit is 15% of the screen height in dp, kept within 50 to 90. A screen 2400
    // pixels high at scale 3 is 800 dp, so 120 is cut to 90; one of 360 dp gives 54.
    const int tallest = std::clamp(static_cast<int>(std::floor(0.15f * screenHeightDp)), 50, 90);
    // The height follows the 320 × 50 shape: a width of 411 gives 64.2, rounded to 64, while
    // widths below 320 are raised to 50. The limit is at least 50, so the clamp's bounds stay in
    // order.
    const long height = std::clamp(std::lround(widthDp * 50.0 / 320.0), 50L, long{tallest});
    return {widthDp, static_cast<int>(height)};
}

// PixelsPerDp turns a missing scale into 1, so the division in AnchoredAdaptiveBannerSize does not
// meet a zero.
float SimulatedAds::DisplayScale() const {
    return PixelsPerDp(state_->loop.GetScreen());
}

const SimulatedAds::Options& SimulatedAds::GetOptions() const {
    return state_->options;
}

bool SimulatedAds::IsFullScreenShowing() const {
    return state_->card.IsOpen();
}

bool SimulatedAds::IsCloseButtonActive() const {
    return state_->card.IsOpen() && state_->card.IsCloseActive();
}

ScreenRect SimulatedAds::CloseButtonRect() const {
    return state_->card.CloseButtonRect();
}

const std::string& SimulatedAds::CountdownText() const {
    return state_->card.CountdownText();
}

void SimulatedAds::SetDarkSurfaces(bool dark) {
    state_->bannerBar.SetDark(dark);
}

bool SimulatedAds::HasDarkSurfaces() const {
    return state_->bannerBar.IsDark();
}

// Returns a copy, and an empty one while no card is open, so a note left from an earlier card is
// not reported.
std::string SimulatedAds::CloseNote() const {
    return state_->card.IsOpen() ? state_->card.CloseNoteText() : std::string();
}

bool SimulatedAds::IsBannerShowing() const {
    return state_->bannerBar.IsShown();
}

ScreenRect SimulatedAds::BannerRect() const {
    return state_->bannerBar.Rect();
}

SceneObject& SimulatedAds::Root() const {
    return state_->root;
}

}  // namespace tessfall::engine
