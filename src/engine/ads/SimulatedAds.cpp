#include "engine/ads/SimulatedAds.h"

#include "engine/ads/AdCard.h"
#include "engine/ads/AdEventQueue.h"
#include "engine/ads/AdLayout.h"
#include "engine/ads/BannerBar.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace tessfall::engine {

namespace {

enum class LoadStatus { Idle, Loading, Loaded, Failed, Shown, Destroyed };

// What the package knows of one advertisement object; the object owns it, the package follows
// loading ones by weak reference.
struct AdSlot {
    std::string unitId;
    LoadStatus status = LoadStatus::Idle;
    float secondsToLoad = 0.0f;
    bool banner = false;
    AdSize size;  // banners only
    const AdCreative* creative = &kAdCreatives[0];
};

template <class Interface>
class SimFullScreenAd;
using SimInterstitial = SimFullScreenAd<InterstitialAd>;
using SimRewarded = SimFullScreenAd<RewardedAd>;

}  // namespace

struct SimulatedAds::State : std::enable_shared_from_this<SimulatedAds::State> {
    State(FrameLoop& loop, const Options& options);

    void StartLoad(const std::shared_ptr<AdSlot>& slot);
    void Show(const std::shared_ptr<SimInterstitial>& ad);
    void Show(const std::shared_ptr<SimRewarded>& ad);
    // Puts the card up over the game, which it holds as the modal root.
    void OpenCard(AdCardKind kind);
    void Destroyed(const AdSlot& slot);
    // The player released over the working close button.
    void OnClosePressed();
    // Takes the card off the screen; its closed event follows in the next frame, and the modal
    // root is lifted as that event is delivered.
    void CloseCard();
    // The component's frame: events due, loads, the card's countdown, placement.
    void Tick();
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
    std::vector<std::weak_ptr<AdSlot>> loading;
    // The advertisement whose card is up (or whose closed event is still due).
    std::shared_ptr<SimInterstitial> showingInterstitial;
    std::shared_ptr<SimRewarded> showingRewarded;
    float shownFor = 0.0f;
    bool rewardDecided = false;
    bool closing = false;
    std::weak_ptr<AdSlot> banner;  // the latest banner that finished loading
};

namespace {

// The shared body of the three objects: the slot and the way back to the package.
class SimAdBase {
  public:
    SimAdBase(std::weak_ptr<SimulatedAds::State> state, std::string_view unitId)
        : state_(std::move(state)), slot_(std::make_shared<AdSlot>()) {
        slot_->unitId = unitId;
    }
    const std::shared_ptr<AdSlot>& Slot() const { return slot_; }
    bool IsDestroyed() const { return slot_->status == LoadStatus::Destroyed; }

  protected:
    // The package while it lives; null after it was destroyed.
    std::shared_ptr<SimulatedAds::State> LivePackage() const {
        std::shared_ptr<SimulatedAds::State> state = state_.lock();
        return state && state->alive ? state : nullptr;
    }
    void Load() {
        if (auto state = LivePackage()) {
            state->StartLoad(slot_);
        }
    }
    bool Loaded() const { return LivePackage() != nullptr && slot_->status == LoadStatus::Loaded; }
    void MarkDestroyed() {
        if (IsDestroyed()) {
            return;
        }
        slot_->status = LoadStatus::Destroyed;
        if (auto state = LivePackage()) {
            state->Destroyed(*slot_);
        }
    }

    std::weak_ptr<SimulatedAds::State> state_;
    std::shared_ptr<AdSlot> slot_;
};

// An interstitial or a rewarded advertisement: they load and show alike; the package tells
// them apart by type when it shows them and raises their events.
template <class Interface>
class SimFullScreenAd final : public Interface,
                              public SimAdBase,
                              public std::enable_shared_from_this<SimFullScreenAd<Interface>> {
  public:
    using SimAdBase::SimAdBase;
    void LoadAd(const AdRequest&) override { Load(); }
    bool IsLoaded() const override { return Loaded(); }
    void Show() override {
        if (auto state = LivePackage()) {
            state->Show(this->shared_from_this());
        }
    }
    void Destroy() override { MarkDestroyed(); }
};

class SimBanner final : public BannerView, public SimAdBase {
  public:
    SimBanner(std::weak_ptr<SimulatedAds::State> state, std::string_view unitId, AdSize size)
        : SimAdBase(std::move(state), unitId) {
        slot_->banner = true;
        slot_->size = size;
    }
    void LoadAd(const AdRequest&) override { Load(); }
    void Destroy() override { MarkDestroyed(); }
};

// Runs the package's frame.
class Driver final : public Component {
  public:
    explicit Driver(std::shared_ptr<SimulatedAds::State> state) : state_(std::move(state)) {}
    void Update() override { state_->Tick(); }

  private:
    std::shared_ptr<SimulatedAds::State> state_;
};

}  // namespace

SimulatedAds::State::State(FrameLoop& loop, const Options& options)
    : loop(loop),
      options(options),
      random(options.seed),
      root(loop.GetScene().CreateObject("advertising")),
      card(loop.GetScene(), root, [this] { OnClosePressed(); }),
      bannerBar(loop.GetScene(), root) {}

void SimulatedAds::State::Log(std::string_view what, const std::string& unitId) {
    std::string line = "SimulatedAds: ";
    line += what;
    line += ": ";
    line += unitId;
    loop.GetLog().Write(line);
}

const AdCreative& SimulatedAds::State::PickCreative() {
    return kAdCreatives[random() % kAdCreatives.size()];
}

void SimulatedAds::State::StartLoad(const std::shared_ptr<AdSlot>& slot) {
    if (slot->status == LoadStatus::Loading || slot->status == LoadStatus::Destroyed) {
        return;
    }
    slot->status = LoadStatus::Loading;
    // 24 random bits: a uniform fraction in [0, 1) on every standard library.
    const float unit = static_cast<float>(random() >> 8) / 16777216.0f;
    slot->secondsToLoad =
        options.mode == AdMode::Slow
            ? options.slowLoadSeconds
            : options.minLoadSeconds + (options.maxLoadSeconds - options.minLoadSeconds) * unit;
    if (options.mode != AdMode::None) {
        loading.push_back(slot);
    }
}

void SimulatedAds::State::Show(const std::shared_ptr<SimInterstitial>& ad) {
    const std::shared_ptr<AdSlot>& slot = ad->Slot();
    if (slot->status != LoadStatus::Loaded || card.IsOpen() || closing) {
        Log("nothing to show", slot->unitId);
        return;
    }
    if (options.mode == AdMode::FailShow) {
        Log("show failed", slot->unitId);
        return;
    }
    slot->status = LoadStatus::Shown;
    showingInterstitial = ad;
    OpenCard(AdCardKind::Interstitial);
}

void SimulatedAds::State::Show(const std::shared_ptr<SimRewarded>& ad) {
    if (ad == showingRewarded) {
        return;  // already up: its outcome is on the way
    }
    const std::shared_ptr<AdSlot>& slot = ad->Slot();
    const char* failure = nullptr;
    if (slot->status != LoadStatus::Loaded) {
        failure = "not loaded";
    } else if (card.IsOpen() || closing) {
        failure = "another advertisement is showing";
    } else if (options.mode == AdMode::FailShow) {
        failure = "show failed";
        Log(failure, slot->unitId);
    }
    if (failure != nullptr) {
        Post([ad, message = std::string(failure)] {
            if (!ad->IsDestroyed()) {
                ad->OnAdFailedToShow.Raise(AdError{message});
            }
        });
        return;
    }
    slot->status = LoadStatus::Shown;
    showingRewarded = ad;
    OpenCard(AdCardKind::Rewarded);
}

void SimulatedAds::State::OpenCard(AdCardKind kind) {
    shownFor = 0.0f;
    rewardDecided = false;
    card.Open(kind, PickCreative());
    loop.Graph().SetModalRoot(&root);
    // Laid out at once: the card is drawn in this very frame.
    PlaceRoot();
    UpdateCard();
}

void SimulatedAds::State::Destroyed(const AdSlot& slot) {
    const bool showing = (showingInterstitial && showingInterstitial->Slot().get() == &slot) ||
                         (showingRewarded && showingRewarded->Slot().get() == &slot);
    if (showing) {
        // Gone without a word: no closed event, the game gets the screen back at once.
        card.Hide();
        closing = false;
        showingInterstitial.reset();
        showingRewarded.reset();
        if (loop.Graph().ModalRoot() == &root) {
            loop.Graph().SetModalRoot(nullptr);
        }
    }
    if (banner.lock().get() == &slot) {
        banner.reset();
        bannerBar.Hide();
    }
}

void SimulatedAds::State::OnClosePressed() {
    if (alive && card.IsOpen() && !closing) {
        CloseCard();
    }
}

void SimulatedAds::State::CloseCard() {
    card.Hide();
    closing = true;
    std::weak_ptr<State> self = weak_from_this();
    Post([self] {
        std::shared_ptr<State> state = self.lock();
        if (!state || !state->alive) {
            return;
        }
        state->closing = false;
        if (state->loop.Graph().ModalRoot() == &state->root) {
            state->loop.Graph().SetModalRoot(nullptr);
        }
        // Taken out of the slots before raising: the handlers may show the next one.
        std::shared_ptr<SimInterstitial> interstitial = std::move(state->showingInterstitial);
        std::shared_ptr<SimRewarded> rewarded = std::move(state->showingRewarded);
        state->showingInterstitial.reset();
        state->showingRewarded.reset();
        if (interstitial && !interstitial->IsDestroyed()) {
            interstitial->OnAdClosed.Raise();
        }
        if (rewarded && !rewarded->IsDestroyed()) {
            rewarded->OnAdClosed.Raise();
        }
    });
}

void SimulatedAds::State::PlaceRoot() {
    const Camera& camera = loop.GetMainCamera();
    const float pixels = static_cast<float>(std::max(camera.ViewportHeight(), 1));
    const float worldPerPixel = 2.0f * camera.OrthographicSize() / pixels;
    // Just in front of the near clip plane, so everything of the scene lies behind.
    root.SetLocalPosition(camera.ScreenToWorld({0.0f, 0.0f, camera.NearClip() + 0.1f}));
    root.SetLocalScale({worldPerPixel, worldPerPixel, 1.0f});
}

void SimulatedAds::State::UpdateCard() {
    if (!card.IsOpen()) {
        return;
    }
    AdCardTimes times;
    if (showingRewarded) {
        times.closeIn = options.rewardedCloseSeconds - shownFor;
        times.rewardIn = options.rewardedSeconds - shownFor;
        times.progress = options.rewardedSeconds > 0.0f ? shownFor / options.rewardedSeconds : 1.0f;
    } else {
        times.closeIn = options.interstitialCloseSeconds - shownFor;
        times.progress = options.interstitialCloseSeconds > 0.0f
                             ? shownFor / options.interstitialCloseSeconds
                             : 1.0f;
    }
    card.Update(loop.GetScreen(), times);
}

void SimulatedAds::State::Tick() {
    if (!alive) {
        return;
    }
    events.DeliverBefore(loop.FrameCount());
    const float dt = loop.DeltaTime();

    // Loads: finished ones leave the list (as do objects the game dropped or destroyed).
    std::erase_if(loading, [&](const std::weak_ptr<AdSlot>& weak) {
        std::shared_ptr<AdSlot> slot = weak.lock();
        if (!slot || slot->status != LoadStatus::Loading) {
            return true;
        }
        slot->secondsToLoad -= dt;
        if (slot->secondsToLoad > 0.0f) {
            return false;
        }
        if (options.mode == AdMode::FailLoad) {
            slot->status = LoadStatus::Failed;
            Log("load failed", slot->unitId);
        } else {
            slot->status = LoadStatus::Loaded;
            if (slot->banner) {
                slot->creative = &PickCreative();
                banner = slot;
            }
        }
        return true;
    });

    PlaceRoot();
    if (card.IsOpen()) {
        shownFor += dt;
        if (showingRewarded && !rewardDecided && shownFor >= options.rewardedSeconds) {
            rewardDecided = true;
            if (options.mode == AdMode::NoReward) {
                CloseCard();
            } else {
                std::shared_ptr<SimRewarded> ad = showingRewarded;
                Post([ad] {
                    if (!ad->IsDestroyed()) {
                        ad->OnUserEarnedReward.Raise(Reward{kRewardType, kRewardAmount});
                    }
                });
            }
        }
        UpdateCard();
        // The phone's back key (Escape on a desktop) closes the card once its button would.
        if (!closing && card.IsCloseActive() && loop.GetInput().IsKeyReleased(Key::Escape)) {
            CloseCard();
        }
    }

    const std::shared_ptr<AdSlot> shown = banner.lock();
    if (shown && shown->status == LoadStatus::Loaded) {
        bannerBar.Show(loop.GetScreen(), shown->size, *shown->creative);
    } else {
        bannerBar.Hide();
    }
}

SimulatedAds::SimulatedAds(FrameLoop& loop) : SimulatedAds(loop, Options()) {}

SimulatedAds::SimulatedAds(FrameLoop& loop, const Options& options)
    : state_(std::make_shared<State>(loop, options)) {
    state_->root.AddComponent<Driver>(state_);
    state_->PlaceRoot();
}

SimulatedAds::~SimulatedAds() {
    State& state = *state_;
    state.alive = false;
    state.card.Hide();
    state.bannerBar.Hide();
    if (state.loop.Graph().ModalRoot() == &state.root) {
        state.loop.Graph().SetModalRoot(nullptr);
    }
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
    const int tallest = std::clamp(static_cast<int>(std::floor(0.15f * screenHeightDp)), 50, 90);
    const long height = std::clamp(std::lround(widthDp * 50.0 / 320.0), 50L, long{tallest});
    return {widthDp, static_cast<int>(height)};
}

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
