/*
 * Shows full-screen and rewarded advertisements through the ad breaks of the web page, and hands
 * banners to a fallback package. The page's callbacks do not touch the game directly: they post
 * events to a queue, which a component in the scene empties once per frame through Tick. The ads
 * and the package share one State, whose busy flag admits a single full-screen break at a time. A
 * rewarded ad goes through Ask, the page's offer, Show and End, and a break that showed nothing is
 * asked for again after a delay.
 */
#include "engine/ads/AdBreakAds.h"

#include "engine/ads/AdEventQueue.h"
#include "engine/ads/SimulatedAds.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <string>
#include <utility>
#include <vector>

namespace tessfall::engine {

// Owned jointly by the package and the Driver in the scene, while the ads hold it weakly. The
// loop, page and fallback are plain references and must outlive it.
struct AdBreakAds::State {
    State(FrameLoop& loop, AdPlacementApi& page, AdvertisingPackage& fallback)
        : loop(loop),
          page(page),
          fallback(fallback),
          root(loop.GetScene().CreateObject("page advertising")) {}

    // Runs event on the frame thread, in the next frame.
    void Post(std::function<void()> event) { events.Post(loop.FrameCount(), std::move(event)); }
    // A break of the page covers the game, or stops covering it.
    void Cover(bool on);
    void Tick();

    FrameLoop& loop;
    AdPlacementApi& page;
    AdvertisingPackage& fallback;
    SceneObject& root;
    AdEventQueue events;
    // Cleared by the package's destructor, since the Driver's share can keep this State, and its
    // Tick, going after that.
    bool alive = true;
    bool busy = false;     // a full-screen break was asked for and has not ended
    bool covered = false;  // the page's advertisement is on screen
    // Loads to ask again, with the seconds of frame time until then.
    std::vector<std::pair<std::function<void()>, float>> retries;
};

namespace {

using State = AdBreakAds::State;

class PageInterstitial final : public InterstitialAd,
                               public std::enable_shared_from_this<PageInterstitial> {
  public:
    PageInterstitial(std::weak_ptr<State> state, std::string_view unitId)
        : state_(std::move(state)), unitId_(unitId) {}

    // Nothing is asked of the page here; the break is requested in Show, so loading merely arms
    // the ad for one showing.
    void LoadAd(const AdRequest&) override { loaded_ = !destroyed_; }
    bool IsLoaded() const override { return loaded_ && !destroyed_; }
    void Show() override {
        const std::shared_ptr<State> state = state_.lock();
        if (!state || !IsLoaded() || state->busy) {
            return;
        }
        loaded_ = false;
        // Stays set until adBreakDone is delivered, even if the ad is destroyed meanwhile.
        state->busy = true;
        const std::weak_ptr<State> weak = state_;
        const std::shared_ptr<PageInterstitial> self = shared_from_this();
        AdPlacementApi::Break placement;
        placement.type = "next";
        placement.name = unitId_;
        // Events hold the State weakly because they wait in the State's own queue: a strong
        // pointer there would make it keep itself alive.
        const auto post = [weak](std::function<void(State&)> event) {
            if (const std::shared_ptr<State> s = weak.lock()) {
                s->Post([weak, event] {
                    if (const std::shared_ptr<State> alive = weak.lock()) {
                        event(*alive);
                    }
                });
            }
        };
        placement.beforeAd = [post] { post([](State& s) { s.Cover(true); }); };
        placement.afterAd = [post] { post([](State& s) { s.Cover(false); }); };
        // Holding self keeps the ad alive until the break is over. Cover(false) is repeated in
        // case no afterAd came; it does nothing when the cover is already off.
        placement.adBreakDone = [post, self](std::string_view) {
            post([self](State& s) {
                s.Cover(false);
                s.busy = false;
                if (!self->destroyed_) {
                    self->OnAdClosed.Raise();
                }
            });
        };
        state->page.AdBreak(std::move(placement));
    }
    void Destroy() override { destroyed_ = true; }

  private:
    std::weak_ptr<State> state_;
    std::string unitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

// Counts as loaded while it holds the page's offer to show. Each break has its own set of flags,
// from which End decides which event the game gets.
class PageRewarded final : public RewardedAd, public std::enable_shared_from_this<PageRewarded> {
  public:
    PageRewarded(std::weak_ptr<State> state, std::string_view unitId)
        : state_(std::move(state)), unitId_(unitId) {}

    void LoadAd(const AdRequest&) override { Ask(); }
    bool IsLoaded() const override { return static_cast<bool>(showAd_) && !destroyed_; }
    void Show() override;
    void Destroy() override {
        destroyed_ = true;
        showAd_ = nullptr;
    }

  private:
    // Asks the page for a reward break, unless one is open.
    void Ask();
    // The break ended; status is the page's breakStatus.
    void End(State& state, const std::string& status);
    void AskLater(State& state) {
        const std::weak_ptr<PageRewarded> weak = weak_from_this();
        // The weak pointer lets an ad that the game has dropped go away while its retry is still
        // waiting.
        state.retries.emplace_back(
            [weak] {
                if (const std::shared_ptr<PageRewarded> ad = weak.lock()) {
                    ad->Ask();
                }
            },
            AdBreakAds::kRetrySeconds);
    }

    std::weak_ptr<State> state_;
    std::string unitId_;
    std::function<void()> showAd_;  // the page's offer; set while loaded
    bool asking_ = false;           // a break is open
    bool shown_ = false;            // Show called the offer in this break
    bool onScreen_ = false;         // the page began showing it (beforeAd)
    bool viewed_ = false;
    bool destroyed_ = false;
};

// Opens a break whose callbacks arrive as queued events. A call while one is open does nothing, so
// repeated loads and retries cannot overlap.
void PageRewarded::Ask() {
    const std::shared_ptr<State> state = state_.lock();
    if (!state || destroyed_ || asking_) {
        return;
    }
    asking_ = true;
    shown_ = onScreen_ = viewed_ = false;
    const std::weak_ptr<State> weak = state_;
    const std::shared_ptr<PageRewarded> self = shared_from_this();
    const auto post = [weak, self](std::function<void(State&, PageRewarded&)> event) {
        if (const std::shared_ptr<State> s = weak.lock()) {
            s->Post([weak, self, event] {
                if (const std::shared_ptr<State> alive = weak.lock()) {
                    event(*alive, *self);
                }
            });
        }
    };
    AdPlacementApi::Break placement;
    placement.type = "reward";
    placement.name = unitId_;
    placement.beforeReward = [post](std::function<void()> showAd) {
        post([showAd](State&, PageRewarded& ad) {
            // An offer is delivered a frame late, so the ad may have been destroyed by then.
            if (!ad.destroyed_ && !ad.shown_) {
                ad.showAd_ = showAd;
            }
        });
    };
    placement.beforeAd = [post] {
        post([](State& s, PageRewarded& ad) {
            ad.onScreen_ = true;
            s.Cover(true);
        });
    };
    placement.afterAd = [post] { post([](State& s, PageRewarded&) { s.Cover(false); }); };
    placement.adViewed = [post] { post([](State&, PageRewarded& ad) { ad.viewed_ = true; }); };
    placement.adDismissed = [] {};
    placement.adBreakDone = [post](std::string_view status) {
        // The status is copied to a string because the view may not last until the event is
        // delivered.
        post([text = std::string(status)](State& s, PageRewarded& ad) { ad.End(s, text); });
    };
    state->page.AdBreak(std::move(placement));
}

void PageRewarded::Show() {
    const std::shared_ptr<State> state = state_.lock();
    if (!state || destroyed_) {
        return;
    }
    if (!IsLoaded() || state->busy) {
        const std::shared_ptr<PageRewarded> self = shared_from_this();
        const std::string why = state->busy ? "another advertisement is showing" : "not loaded";
        // The failure is posted rather than raised here, so handlers do not run inside the
        // caller's Show.
        state->Post([self, why] {
            if (!self->destroyed_) {
                self->OnAdFailedToShow.Raise(AdError{why});
            }
        });
        return;
    }
    state->busy = true;
    shown_ = true;
    // The offer is taken out before it is called, and the member is set to null because a
    // moved-from function has no defined content; IsLoaded is then false at once.
    const std::function<void()> showAd = std::move(showAd_);
    showAd_ = nullptr;
    showAd();
}

// Settles the break. The flags are cleared before any event is raised, so that a handler may load
// or show another ad straight away.
void PageRewarded::End(State& state, const std::string& status) {
    asking_ = false;
    // The busy flag is left alone here: this ad did not set it, and another ad may be on screen.
    if (!shown_) {
        // The offer lapsed, or never came (not ready, capped): ask again later.
        showAd_ = nullptr;
        AskLater(state);
        return;
    }
    state.Cover(false);
    state.busy = false;
    if (destroyed_) {
        return;
    }
    // A viewed ad gives the reward first and then the closing. One that was seen or dismissed
    // without being viewed just closes, and anything else is a failure to show, followed by a
    // retry.
    if (viewed_) {
        OnUserEarnedReward.Raise(Reward{SimulatedAds::kRewardType, SimulatedAds::kRewardAmount});
        OnAdClosed.Raise();
    } else if (onScreen_ || status == "dismissed") {
        OnAdClosed.Raise();
    } else {
        OnAdFailedToShow.Raise(AdError{"the page showed nothing (" + status + ")"});
        AskLater(state);
    }
}

// Runs the package's frame.
class Driver final : public Component {
  public:
    explicit Driver(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void Update() override { state_->Tick(); }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace

// Makes the empty root object the modal root while the advertisement is up. Repeated calls with
// the same value are ignored, so callers need not track the state.
void AdBreakAds::State::Cover(bool on) {
    if (on == covered) {
        return;
    }
    covered = on;
    SceneGraph& graph = loop.Graph();
    if (on) {
        // A modal root that something else has set since then is left in place.
        graph.SetModalRoot(&root);
    } else if (graph.ModalRoot() == &root) {
        graph.SetModalRoot(nullptr);
    }
}

// Delivers the events of earlier frames, then counts the retries down by the frame's time. With
// 0.05 seconds left and frames of 0.016, a retry falls due in the fourth frame.
void AdBreakAds::State::Tick() {
    if (!alive) {
        return;
    }
    events.DeliverBefore(loop.FrameCount());
    const float dt = loop.DeltaTime();
    // Due retries are collected first and run after the erase, so that whatever they call may add
    // to the list without upsetting the walk through it.
    std::vector<std::function<void()>> due;
    std::erase_if(retries, [&](std::pair<std::function<void()>, float>& retry) {
        retry.second -= dt;
        if (retry.second > 0.0f) {
            return false;
        }
        due.push_back(std::move(retry.first));
        return true;
    });
    for (const std::function<void()>& ask : due) {
        ask();
    }
}

AdBreakAds::AdBreakAds(FrameLoop& loop, AdPlacementApi& page, AdvertisingPackage& fallback)
    : state_(std::make_shared<State>(loop, page, fallback)) {
    state_->root.AddComponent<Driver>(state_);
    page.AdConfig();
}

// The State may live on in the Driver, so it is left idle: the modal root is released, and
// clearing the queue drops the ads that waiting events hold.
AdBreakAds::~AdBreakAds() {
    state_->alive = false;
    state_->Cover(false);
    state_->events.Clear();
    state_->retries.clear();
}

std::shared_ptr<InterstitialAd> AdBreakAds::CreateInterstitialAd(std::string_view adUnitId) {
    return std::make_shared<PageInterstitial>(state_, adUnitId);
}

std::shared_ptr<RewardedAd> AdBreakAds::CreateRewardedAd(std::string_view adUnitId) {
    return std::make_shared<PageRewarded>(state_, adUnitId);
}

std::shared_ptr<BannerView> AdBreakAds::CreateBannerView(std::string_view adUnitId, AdSize size,
                                                         AdPosition position) {
    return state_->fallback.CreateBannerView(adUnitId, size, position);
}

AdSize AdBreakAds::AnchoredAdaptiveBannerSize(int widthDp) const {
    return state_->fallback.AnchoredAdaptiveBannerSize(widthDp);
}

float AdBreakAds::DisplayScale() const {
    return state_->fallback.DisplayScale();
}

bool AdBreakAds::IsFullScreenShowing() const {
    // True while the advertisement covers the game, not from the moment a break is requested.
    return state_->covered;
}

}  // namespace tessfall::engine
