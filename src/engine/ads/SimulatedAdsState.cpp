/*
 * Runs simulated advertisements from load to close. StartLoad puts a slot on the loading list,
 * AdvanceLoads counts it down to Loaded or Failed, and Show turns a loaded slot into the open
 * card, which AdvanceCard times until it closes. The game's handlers are called from posted
 * events, not from the code that causes them, so a handler can load or show again without
 * re-entering a half-finished step. Between hiding a card and delivering its closed event, the
 * closing flag keeps a second show out.
 */
#include "engine/ads/SimulatedAdsState.h"

#include "engine/ads/AdLayout.h"
#include "engine/ads/SimAdObjects.h"
#include "platform/SceneObject.h"

#include <algorithm>

namespace tessfall::engine {

// Members are built in the order the header declares them: root has to stay ahead of card and
// bannerBar, which take it as an argument.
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

// Steps the same generator as the load delays, so an added or dropped call changes the delays that
// follow for a given seed.
const AdCreative& SimulatedAds::State::PickCreative() {
    return kAdCreatives[random() % kAdCreatives.size()];
}

void SimulatedAds::State::StartLoad(const std::shared_ptr<SimAdSlot>& slot) {
    if (slot->status == SimLoadStatus::Loading || slot->status == SimLoadStatus::Destroyed) {
        return;
    }
    slot->status = SimLoadStatus::Loading;
    // 24 random bits: a uniform fraction in [0, 1) on every standard library.
    const float unit = static_cast<float>(random() >> 8) / 16777216.0f;
    // With the default limits a fraction of 0.25 gives 0.5 + 1.0 * 0.25 = 0.75 s. The fraction is
    // drawn in the slow mode too, which keeps the generator in step across modes.
    slot->secondsToLoad =
        options.mode == AdMode::Slow
            ? options.slowLoadSeconds
            : options.minLoadSeconds + (options.maxLoadSeconds - options.minLoadSeconds) * unit;
    // In the None mode the slot is on no list and stays Loading, so further calls for it return at
    // the first check.
    if (options.mode != AdMode::None) {
        loading.push_back(slot);
    }
}

void SimulatedAds::State::Show(const std::shared_ptr<SimInterstitial>& ad) {
    const std::shared_ptr<SimAdSlot>& slot = ad->Slot();
    // closing counts as showing: the pending closed event takes whatever the showing pointers
    // hold, so an advertisement shown now would be closed by its predecessor's event.
    if (slot->status != SimLoadStatus::Loaded || card.IsOpen() || closing) {
        Log("nothing to show", slot->unitId);
        return;
    }
    // The slot keeps its Loaded status here, so it can be shown again without a new load.
    if (options.mode == AdMode::FailShow) {
        Log("show failed", slot->unitId);
        return;
    }
    slot->status = SimLoadStatus::Shown;
    showingInterstitial = ad;
    OpenCard(AdCardKind::Interstitial);
}

void SimulatedAds::State::Show(const std::shared_ptr<SimRewarded>& ad) {
    if (ad == showingRewarded) {
        return;  // already up: its outcome is on the way
    }
    const std::shared_ptr<SimAdSlot>& slot = ad->Slot();
    const char* failure = nullptr;
    if (slot->status != SimLoadStatus::Loaded) {
        failure = "not loaded";
    } else if (card.IsOpen() || closing) {
        failure = "another advertisement is showing";
    } else if (options.mode == AdMode::FailShow) {
        failure = "show failed";
        Log(failure, slot->unitId);
    }
    if (failure != nullptr) {
        // The event owns a reference, which keeps the advertisement alive until delivery. The game
        // may still destroy it in between, hence the check inside.
        Post([ad, message = std::string(failure)] {
            if (!ad->IsDestroyed()) {
                ad->OnAdFailedToShow.Raise(AdError{message});
            }
        });
        return;
    }
    slot->status = SimLoadStatus::Shown;
    showingRewarded = ad;
    OpenCard(AdCardKind::Rewarded);
}

// The caller sets the showing pointer first, because UpdateCard chooses the countdown by whether
// showingRewarded is set.
void SimulatedAds::State::OpenCard(AdCardKind kind) {
    shownFor = 0.0f;
    rewardDecided = false;
    card.Open(kind, PickCreative());
    loop.Graph().SetModalRoot(&root);
    // Laid out at once: the card is drawn in this very frame.
    PlaceRoot();
    UpdateCard();
}

void SimulatedAds::State::Destroyed(const SimAdSlot& slot) {
    const bool showing = (showingInterstitial && showingInterstitial->Slot().get() == &slot) ||
                         (showingRewarded && showingRewarded->Slot().get() == &slot);
    if (showing) {
        // Gone without a word: no closed event, the game gets the screen back at once.
        card.Hide();
        closing = false;
        showingInterstitial.reset();
        showingRewarded.reset();
        // Lifted only if it is still this package's root, so a modal root set by someone else
        // stays.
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
    // The queue is a member of this state, so a strong reference in the event would form a cycle
    // and keep the state alive.
    std::weak_ptr<State> self = weak_from_this();
    Post([self] {
        std::shared_ptr<State> state = self.lock();
        if (!state || !state->alive) {
            return;
        }
        // The flag and the modal root are cleared before the handlers run: a handler that shows
        // the next card needs the first check in Show to pass, and its new modal root must not be
        // lifted afterwards.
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
    // An orthographic size of 5 on a viewport 1000 pixels high gives 10 / 1000 = 0.01 world units
    // per pixel. The height is held at 1 or more to avoid dividing by zero.
    const float worldPerPixel = 2.0f * camera.OrthographicSize() / pixels;
    // Just in front of the near clip plane, so everything of the scene lies behind.
    root.SetLocalPosition(camera.ScreenToWorld({0.0f, 0.0f, camera.NearClip() + 0.1f}));
    root.SetLocalScale({worldPerPixel, worldPerPixel, 1.0f});
}

void SimulatedAds::State::UpdateCard() {
    if (!card.IsOpen()) {
        return;
    }
    // Times are passed on unclamped. With the default options, a rewarded card up for 4 s has
    // closeIn -1, rewardIn 6 and progress 0.4. A duration of zero counts as full progress, not a
    // division by zero.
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
    // Events go first, so a load or card started by a handler already takes part in this frame's
    // steps below.
    events.DeliverBefore(loop.FrameCount());
    const float dt = loop.DeltaTime();
    AdvanceLoads(dt);
    PlaceRoot();
    if (card.IsOpen()) {
        AdvanceCard(dt);
    }
    ShowLoadedBanner();
}

void SimulatedAds::State::AdvanceLoads(float dt) {
    // The predicate changes slots as it goes and must not call the game: a StartLoad from there
    // would push into the vector being erased from. At 0.25 s a frame, a load of 0.75 s finishes
    // in the third.
    std::erase_if(loading, [&](const std::weak_ptr<SimAdSlot>& weak) {
        std::shared_ptr<SimAdSlot> slot = weak.lock();
        if (!slot || slot->status != SimLoadStatus::Loading) {
            return true;
        }
        slot->secondsToLoad -= dt;
        if (slot->secondsToLoad > 0.0f) {
            return false;
        }
        if (options.mode == AdMode::FailLoad) {
            slot->status = SimLoadStatus::Failed;
            Log("load failed", slot->unitId);
        } else {
            slot->status = SimLoadStatus::Loaded;
            // The creative is chosen before the slot becomes the banner, since ShowLoadedBanner
            // dereferences it. A full-screen card gets its creative in OpenCard instead.
            if (slot->banner) {
                slot->creative = &PickCreative();
                banner = slot;
            }
        }
        return true;
    });
}

void SimulatedAds::State::AdvanceCard(float dt) {
    shownFor += dt;
    // rewardDecided limits this to one pass per card. The card then stays up until it is closed,
    // except in the NoReward mode, which closes it here.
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

// Runs every frame, so a banner that is loading again disappears until its status returns to
// Loaded.
void SimulatedAds::State::ShowLoadedBanner() {
    const std::shared_ptr<SimAdSlot> shown = banner.lock();
    if (shown && shown->status == SimLoadStatus::Loaded) {
        bannerBar.Show(loop.GetScreen(), shown->size, *shown->creative);
    } else {
        bannerBar.Hide();
    }
}

}  // namespace tessfall::engine
