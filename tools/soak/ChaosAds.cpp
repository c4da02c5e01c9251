/*
 * Simulates an advertisement package that misbehaves at random: loads fail, hang or expire, and
 * events come twice, late, out of order or unasked. The ads handed out share one State; loading or
 * showing a full-screen ad draws an outcome and queues acts by frame number, which the tickers run
 * when due. A shown card is the graph's modal root, one at a time. About half the acts wait for
 * the late ticker, so without AddLateTicker they arrive only while a card is up. Once ChaosAds is
 * destroyed, `alive` is false and surviving full-screen ads and tickers do nothing.
 */
#include "soak/ChaosAds.h"

#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace tessfall::soak {

namespace {

// How far a load got. Used: shown once, so no longer loaded.
enum class LoadState { Idle, Loading, Loaded, Failed, Hung, Used };

// The first three only change the target's load state and raise no event.
enum class Act {
    LoadDone,
    LoadFail,
    Expire,     // a loaded advertisement that is no longer loaded
    Close,      // the closed event alone
    CloseCard,  // the card goes (if still up), then the closed event
    CardDown,   // the card goes without any event
    Reward,
    FailShow,
};

// The latest objects kept alive for late events; older ones are let go.
constexpr std::size_t kKeptObjects = 16;

}  // namespace

// What the package knows of one full-screen advertisement, shared by its two kinds.
struct ChaosObject {
    virtual ~ChaosObject() = default;
    virtual void RaiseClosed() = 0;
    virtual void RaiseReward() = 0;
    virtual void RaiseFailed() = 0;
    virtual bool IsRewarded() const = 0;

    LoadState load = LoadState::Idle;
    // Blocks showing but not events; those raised afterwards are counted in afterDestroy.
    bool destroyed = false;
    // Counted over the object's whole life, not per show.
    int closes = 0;
    int rewards = 0;
};

// ChaosAds and the tickers own this through shared pointers, while the ads hold it weakly: State
// keeps ads alive in `kept`, `scheduled` and `cardOwner`, so a strong pointer back would form a
// cycle.
struct ChaosAds::State {
    struct Scheduled {
        std::int64_t due;
        std::shared_ptr<ChaosObject> target;
        Act act;
        bool late;  // raised by the late ticker, after the app's update
        int card;   // the card it belongs to, 0: none
        bool outOfOrder;
    };

    State(engine::FrameLoop& loop, SoakRandom& random, std::function<bool()> paused)
        : loop(loop),
          random(random),
          paused(std::move(paused)),
          root(loop.GetScene().CreateObject("chaosAds")) {}

    std::int64_t Now() const { return loop.FrameCount(); }
    bool CardUp() const { return card != 0; }

    // The seventeenth object pushes out the oldest, which can then get no more unasked events.
    // Acts already queued for it still run, as they hold their own pointer.
    void Keep(std::shared_ptr<ChaosObject> object) {
        kept.push_back(std::move(object));
        if (kept.size() > kKeptObjects) {
            kept.pop_front();
        }
    }

    // Draws by itself which ticker delivers the act. `forCard` lets BackKey drop the act along
    // with its card; `outOfOrder` only feeds the statistics.
    void Schedule(std::int64_t due, const std::shared_ptr<ChaosObject>& target, Act act,
                  int forCard = 0, bool outOfOrder = false) {
        scheduled.push_back({due, target, act, random.OneIn(2), forCard, outOfOrder});
    }

    // Each card gets a new number, so an act queued for an earlier card can't take down a later
    // one. Call this before scheduling the card's acts, which need that number, and set cardOwner
    // next to it.
    void PutCardUp(std::int64_t closable, std::int64_t watched) {
        card = nextCard++;
        closableAt = closable;
        watchedAt = watched;
        ++stats.cards;
        loop.Graph().SetModalRoot(&root);
    }

    void TakeCardDown() {
        card = 0;
        // A modal root that other code has set in the meantime is left in place.
        if (loop.Graph().ModalRoot() == &root) {
            loop.Graph().SetModalRoot(nullptr);
        }
    }

    // Updates the counters before calling the handlers, which may load or show again at once.
    // `insideCall` marks an event raised before Show has returned.
    void Raise(ChaosObject& object, Act act, bool outOfOrder, bool insideCall = false) {
        // An earlier handler in the same batch may have destroyed ChaosAds.
        if (!alive) {
            return;
        }
        ++stats.events;
        stats.outOfOrder += outOfOrder ? 1 : 0;
        stats.afterDestroy += object.destroyed ? 1 : 0;
        stats.insideCalls += insideCall ? 1 : 0;
        if (!loop.IsInForeground() || (paused && paused())) {
            ++stats.duringPause;
        }
        switch (act) {
            case Act::Close:
            case Act::CloseCard:
                // The first close makes the count 1 and adds nothing; the second makes it 2 and
                // adds one to `twice`.
                stats.twice += ++object.closes > 1 ? 1 : 0;
                object.RaiseClosed();
                break;
            case Act::Reward:
                stats.twice += ++object.rewards > 1 ? 1 : 0;
                object.RaiseReward();
                break;
            case Act::FailShow:
                object.RaiseFailed();
                break;
            default:
                break;
        }
    }

    // Load acts check the ad's present state, not which load queued them. After two LoadAd calls
    // in a row the first outcome due wins: a LoadDone at frame 20 makes the ad Loaded, and a
    // LoadFail at frame 50 is then ignored.
    void Run(const Scheduled& s) {
        ChaosObject& object = *s.target;
        switch (s.act) {
            case Act::LoadDone:
                if (object.load == LoadState::Loading) {
                    object.load = LoadState::Loaded;
                }
                break;
            case Act::LoadFail:
                if (object.load == LoadState::Loading) {
                    object.load = LoadState::Failed;
                }
                break;
            case Act::Expire:
                if (object.load == LoadState::Loaded) {
                    object.load = LoadState::Idle;
                }
                break;
            case Act::CardDown:
                if (s.card != 0 && s.card == card) {
                    TakeCardDown();
                }
                break;
            // A card already gone or replaced is left alone, but the closed event is raised all
            // the same.
            case Act::CloseCard:
                if (s.card != 0 && s.card == card) {
                    TakeCardDown();
                }
                Raise(object, s.act, s.outOfOrder);
                break;
            case Act::Close:
            case Act::Reward:
            case Act::FailShow:
                Raise(object, s.act, s.outOfOrder);
                break;
        }
    }

    // The player closes the card with the back key once it may be closed: the card goes, and
    // a rewarded one watched long enough grants its reward first.
    void BackKey() {
        // An early key press is dropped, not remembered: with closableAt 100, a release at frame
        // 99 does nothing and one at frame 100 closes the card.
        if (!CardUp() || Now() < closableAt || !loop.GetInput().IsKeyReleased(Key::Escape)) {
            return;
        }
        ++stats.backKeyCloses;
        // Number and owner are copied first, because TakeCardDown zeroes the number and the
        // handlers called below may put up another card.
        const int closed = card;
        std::shared_ptr<ChaosObject> owner = cardOwner;
        const bool watched = Now() >= watchedAt;
        TakeCardDown();
        cardOwner.reset();
        // Most of the card's own events go with it; the rest come late, as from a sloppy SDK.
        std::erase_if(scheduled,
                      [&](const Scheduled& s) { return s.card == closed && !random.OneIn(5); });
        if (owner) {
            // No second reward if one has been raised already, for example by a queued act on an
            // earlier frame.
            if (owner->IsRewarded() && watched && owner->rewards == 0) {
                Raise(*owner, Act::Reward, false);
            }
            Raise(*owner, Act::Close, false);
        }
    }

    // One pass for one ticker. Only the early one looks at the back key, so one release can't
    // close two cards in a frame.
    void Tick(bool late) {
        if (!alive) {
            return;
        }
        if (!late) {
            BackKey();
        }
        // The late ticker is not updated under the card, so the first delivers its events then.
        const bool takeLate = late || CardUp();
        const std::int64_t now = Now();
        due.clear();
        // Acts leave in the order they were queued, not sorted by frame. A Reward and a CloseCard
        // queued in that order for frame 200 therefore keep it when one pass takes both, as it
        // does under a card.
        for (std::size_t i = 0; i < scheduled.size();) {
            const Scheduled& s = scheduled[i];
            if (s.due <= now && (s.late == late || (takeLate && s.late))) {
                // Copied before the erase, which invalidates `s`. The index stays put, since the
                // next entry slides into its place.
                due.push_back(s);
                scheduled.erase(scheduled.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Taken out first: a handler may show or load, which schedules more.
        for (const Scheduled& s : due) {
            Run(s);
        }
        // Drops the copies now, so they don't keep their ads alive until the next tick.
        due.clear();
        // Events nobody asked for, more often while the app is away.
        const std::uint64_t rate = loop.IsInForeground() ? 400 : 40;
        // Also false when a handler above destroyed ChaosAds, as that empties `kept`.
        if (!kept.empty() && random.OneIn(rate)) {
            std::shared_ptr<ChaosObject> object = kept[random.Below(kept.size())];
            static constexpr Act kActs[] = {Act::Close, Act::Reward, Act::FailShow};
            Raise(*object, kActs[random.Below(3)], true);
        }
    }

    engine::FrameLoop& loop;
    SoakRandom& random;
    std::function<bool()> paused;
    // Holds the early ticker and is itself the modal root under a card, so that ticker goes on
    // running then.
    SceneObject& root;
    bool alive = true;
    Stats stats;
    std::deque<std::shared_ptr<ChaosObject>> kept;
    std::vector<Scheduled> scheduled;
    std::vector<Scheduled> due;  // reused
    int card = 0;                // the card up, 0: none
    int nextCard = 1;
    // Used by BackKey. After a card that closed by itself it stays set until the next card
    // replaces it.
    std::shared_ptr<ChaosObject> cardOwner;
    std::int64_t closableAt = 0;
    std::int64_t watchedAt = 0;
};

namespace {

using State = ChaosAds::State;

// Runs one of the package's tickers.
class Ticker final : public Component {
  public:
    Ticker(std::shared_ptr<State> state, bool late) : state_(std::move(state)), late_(late) {}
    void Update() override { state_->Tick(late_); }

  private:
    // Keeps State alive after ChaosAds is gone, for as long as the ticker exists.
    std::shared_ptr<State> state_;
    bool late_;
};

// A load's outcome, chosen as it starts.
void StartLoad(State& state, const std::shared_ptr<ChaosObject>& object) {
    ++state.stats.loads;
    // An ad that was loaded stops being so until the new outcome arrives.
    object->load = LoadState::Loading;
    const std::int64_t now = state.Now();
    const std::uint64_t r = state.random.Below(100);
    // Of 100 values, 55 load after a wait, 10 load on the next frame, 15 fail, 10 hang and 10 load
    // but expire later. With r = 70 the load fails 5 to 120 frames from now.
    if (r < 55) {
        state.Schedule(now + state.random.Between(5, 120), object, Act::LoadDone);
    } else if (r < 65) {
        state.Schedule(now + 1, object, Act::LoadDone);
    } else if (r < 80) {
        state.Schedule(now + state.random.Between(5, 120), object, Act::LoadFail);
    } else if (r < 90) {
        // Nothing is queued, so only another LoadAd gets the ad out of this state.
        object->load = LoadState::Hung;
    } else {
        const std::int64_t loaded = now + state.random.Between(5, 120);
        state.Schedule(loaded, object, Act::LoadDone);
        // Does nothing if the ad has been shown by then, since it is Used and no longer Loaded.
        state.Schedule(loaded + state.random.Between(300, 3000), object, Act::Expire);
    }
}

void ShowInterstitial(State& state, const std::shared_ptr<ChaosObject>& object) {
    SoakRandom& random = state.random;
    ++state.stats.shows;
    const std::int64_t now = state.Now();
    if (object->destroyed || state.CardUp() || object->load != LoadState::Loaded) {
        // Nothing to show: nothing should follow, but now and then a close comes anyway.
        if (random.OneIn(10)) {
            state.Schedule(now + random.Between(1, 60), object, Act::Close, 0, true);
        }
        return;
    }
    // Set before the outcome is drawn, so a handler called from inside Show already finds the ad
    // used up.
    object->load = LoadState::Used;
    const std::uint64_t r = random.Below(100);
    if (r < 80) {
        state.PutCardUp(now + random.Between(30, 300), now);
        state.cardOwner = object;
        if (r < 70) {
            const std::int64_t end = now + random.Between(60, 900);
            state.Schedule(end, object, Act::CloseCard, state.card);
            // One close in ten is repeated up to 120 frames later. It belongs to card 0, so the
            // back key doesn't drop it with the card's own acts.
            if (random.OneIn(10)) {
                state.Schedule(end + random.Between(1, 120), object, Act::Close, 0, true);
            }
        }
        // 70 … 79: the card hangs until the back key.
    } else if (r < 90) {
        // A silent failure: no card, no event, the advertisement used up.
    } else if (r < 95) {
        state.Raise(*object, Act::Close, true, true);
    } else {
        state.PutCardUp(now + random.Between(30, 300), now);
        state.cardOwner = object;
        const std::int64_t end = now + random.Between(60, 900);
        state.Schedule(end, object, Act::CloseCard, state.card);
        // Same frame as the card's own close but queued after it, so the app gets two closes in a
        // row.
        state.Schedule(end, object, Act::Close, 0, true);
    }
}

void ShowRewarded(State& state, const std::shared_ptr<ChaosObject>& object) {
    SoakRandom& random = state.random;
    ++state.stats.shows;
    const std::int64_t now = state.Now();
    if (object->destroyed || state.CardUp() || object->load != LoadState::Loaded) {
        const std::uint64_t r = random.Below(10);
        // A refused show mostly reports failure on the next frame. The value 8 stays silent, and 9
        // brings a reward and a close that no card stands behind.
        if (r < 8) {
            state.Schedule(now + 1, object, Act::FailShow);
        } else if (r == 9) {
            const std::int64_t at = now + random.Between(1, 60);
            state.Schedule(at, object, Act::Reward, 0, true);
            state.Schedule(at, object, Act::Close, 0, true);
        }
        return;
    }
    object->load = LoadState::Used;
    const std::int64_t closable = now + random.Between(30, 180);
    const std::int64_t watched = now + random.Between(60, 600);
    // Called only by the outcomes that show a card, so the others leave the card state untouched.
    const auto card = [&] {
        state.PutCardUp(closable, watched);
        state.cardOwner = object;
        return state.card;
    };
    const std::uint64_t r = random.Below(100);
    if (r < 35) {
        const int c = card();
        state.Schedule(watched, object, Act::Reward, c);
        state.Schedule(watched, object, Act::CloseCard, c);
    } else if (r < 50) {
        const int c = card();
        // Closed with no reward queued. `closable` can lie after `watched`, say 150 against 90
        // frames from now; the max then makes the range 150 to 150 instead of an inverted one.
        state.Schedule(random.Between(closable, std::max(closable, watched)), object,
                       Act::CloseCard, c);
    } else if (r < 60) {
        state.Schedule(now + 1, object, Act::FailShow);
        // Half of these failures leave the ad loaded, so the app can show it again without a new
        // load.
        if (random.OneIn(2)) {
            object->load = LoadState::Loaded;
        }
    } else if (r < 68) {
        const int c = card();
        state.Schedule(watched, object, Act::CloseCard, c);
        // Queued after the close, so the reward follows it even though both are due on the same
        // frame.
        state.Schedule(watched, object, Act::Reward, c, true);
    } else if (r < 75) {
        const int c = card();
        state.Schedule(watched, object, Act::Reward, c);
        state.Schedule(watched, object, Act::Reward, c, true);
        state.Schedule(watched, object, Act::CloseCard, c);
    } else if (r < 80) {
        const int c = card();
        state.Schedule(watched, object, Act::Reward, c);
        // The reward comes, but the card then goes without a closed event.
        state.Schedule(watched, object, Act::CardDown, c, true);
    } else if (r < 85) {
        state.Schedule(now + 1, object, Act::FailShow);
        state.Schedule(now + 2, object, Act::Close, 0, true);
    } else if (r < 90) {
        // The failure reaches the app while it is still inside its own Show call.
        state.Raise(*object, Act::FailShow, true, true);
    } else if (r < 95) {
        card();  // hangs until the back key
    } else {
        const int c = card();
        state.Schedule(watched, object, Act::Reward, c);
        state.Schedule(watched, object, Act::CloseCard, c);
        state.Schedule(watched + random.Between(1, 120), object, Act::Close, 0, true);
    }
}

// Both full-screen kinds in one class; kRewarded picks the show routine and the events that exist.
// Objects must be made with make_shared, because loading and showing pass shared_from_this to the
// queue.
template <class Interface, bool kRewarded>
class ChaosFullScreen final
    : public Interface,
      public ChaosObject,
      public std::enable_shared_from_this<ChaosFullScreen<Interface, kRewarded>> {
  public:
    explicit ChaosFullScreen(std::weak_ptr<State> state) : state_(std::move(state)) {}

    void LoadAd(const AdRequest&) override {
        if (auto state = Live()) {
            StartLoad(*state, this->shared_from_this());
        }
    }
    bool IsLoaded() const override {
        return !destroyed && load == LoadState::Loaded && Live() != nullptr;
    }
    void Show() override {
        if (auto state = Live()) {
            if constexpr (kRewarded) {
                ShowRewarded(*state, this->shared_from_this());
            } else {
                ShowInterstitial(*state, this->shared_from_this());
            }
        }
    }
    // Only marks the ad: a card that is up stays, and queued acts still run.
    void Destroy() override { destroyed = true; }

    void RaiseClosed() override { this->OnAdClosed.Raise(); }
    void RaiseReward() override {
        // Empty for an interstitial, though Raise has already counted the event.
        if constexpr (kRewarded) {
            this->OnUserEarnedReward.Raise(Reward{"continue", 1.0});
        }
    }
    void RaiseFailed() override {
        if constexpr (kRewarded) {
            this->OnAdFailedToShow.Raise(AdError{"chaos"});
        }
    }
    bool IsRewarded() const override { return kRewarded; }

  private:
    std::shared_ptr<State> Live() const {
        // The lock alone isn't enough: a ticker can hold State after ChaosAds is destroyed, so
        // `alive` is checked too.
        std::shared_ptr<State> state = state_.lock();
        return state && state->alive ? state : nullptr;
    }

    std::weak_ptr<State> state_;
};

using ChaosInterstitial = ChaosFullScreen<InterstitialAd, false>;
using ChaosRewarded = ChaosFullScreen<RewardedAd, true>;

// Only counts loads; no outcome is drawn and no event raised.
class ChaosBanner final : public BannerView {
  public:
    explicit ChaosBanner(std::weak_ptr<State> state) : state_(std::move(state)) {}
    void LoadAd(const AdRequest&) override {
        if (auto state = state_.lock()) {
            ++state->stats.loads;
        }
    }
    void Destroy() override {}

  private:
    std::weak_ptr<State> state_;
};

}  // namespace

ChaosAds::ChaosAds(engine::FrameLoop& loop, SoakRandom& random, std::function<bool()> paused)
    : state_(std::make_shared<State>(loop, random, std::move(paused))) {
    // Can't be done in State's constructor, as the ticker needs the shared pointer that
    // make_shared has yet to return.
    state_->root.AddComponent<Ticker>(state_, false);
}

ChaosAds::~ChaosAds() {
    // Frees the graph from a modal root that nothing would take down later.
    state_->TakeCardDown();
    state_->alive = false;
    state_->scheduled.clear();
    state_->kept.clear();
    state_->cardOwner.reset();
}

// The object is created at the time of the call, so the caller decides where it comes among the
// scene's objects.
void ChaosAds::AddLateTicker() {
    state_->loop.GetScene().CreateObject("chaosAdsLate").AddComponent<Ticker>(state_, true);
}

bool ChaosAds::IsFullScreenShowing() const {
    return state_->CardUp();
}

const ChaosAds::Stats& ChaosAds::GetStats() const {
    return state_->stats;
}

std::shared_ptr<InterstitialAd> ChaosAds::CreateInterstitialAd(std::string_view) {
    auto object = std::make_shared<ChaosInterstitial>(state_);
    // A second owner, so events can still reach the ad after the app has let go of it.
    state_->Keep(object);
    return object;
}

std::shared_ptr<RewardedAd> ChaosAds::CreateRewardedAd(std::string_view) {
    auto object = std::make_shared<ChaosRewarded>(state_);
    state_->Keep(object);
    return object;
}

std::shared_ptr<BannerView> ChaosAds::CreateBannerView(std::string_view, AdSize, AdPosition) {
    return std::make_shared<ChaosBanner>(state_);
}

AdSize ChaosAds::AnchoredAdaptiveBannerSize(int widthDp) const {
    // A width of 320 gives 320 by 50; zero or less gives a default AdSize.
    return widthDp >= 1 ? AdSize{widthDp, 50} : AdSize{};
}

float ChaosAds::DisplayScale() const {
    const float scale = state_->loop.GetScreen().displayScale;
    // Zero, negative and NaN scales all become 1, so the result is always positive.
    return scale > 0.0f ? scale : 1.0f;
}

}  // namespace tessfall::soak
