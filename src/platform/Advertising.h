#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfall {

// The mobile advertising package, as far as the game uses it: interstitial, rewarded and banner
// advertisements made with an ad unit id, loaded with a request, asked whether they are loaded,
// shown and destroyed; the adaptive banner size; the display scale.
//
// Events: a package raises every event of its advertisements on the engine's frame thread,
// during a frame, and never inside a call the game makes into it — a Show that fails reports
// the failure in a later frame, not from inside Show. Handlers run in the order subscribed.
//
// Ownership: advertisement objects are shared by the game and the package. The game holds one
// while it wants it and may drop it at any time; the package keeps a dropped object alive while
// it still has events of it to raise (a reward reported after the close reaches the handlers
// subscribed on that object), and never calls into the game for an object it destroyed.

// What the game asks for; it sends only empty requests.
class AdRequest {
  public:
    class Builder {
      public:
        AdRequest Build() const { return AdRequest(); }
    };
};

// A banner's size in density-independent units (dp); 0 × 0 is no valid size.
struct AdSize {
    int width = 0;
    int height = 0;

    constexpr bool operator==(const AdSize&) const = default;
};

// Where a banner is anchored: across the bottom of the screen's safe area.
enum class AdPosition { Bottom };

// What a rewarded advertisement grants, as the advertising account defines it.
struct Reward {
    std::string type;
    double amount = 0.0;
};

struct AdError {
    std::string message;
};

// An event of an advertisement object: a list of handlers that the package calls in order.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    // For packages only. Calls the handlers subscribed when it begins (a copy of the list, so
    // a handler may subscribe more: those are called from the next raise on).
    void Raise(Args... args) const {
        const std::vector<Handler> handlers = handlers_;
        for (const Handler& handler : handlers) {
            handler(args...);
        }
    }

  private:
    std::vector<Handler> handlers_;
};

// A full-screen advertisement shown between games.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    // Starts loading; IsLoaded turns true when it succeeds. A failed load is not reported: the
    // object keeps answering that it is not loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Covers the game until the player closes it, then OnAdClosed. Without a loaded
    // advertisement (or while another full-screen one is up) nothing is shown and no event
    // follows.
    virtual void Show() = 0;
    // Frees what the package holds for it; afterwards it loads, shows and raises nothing.
    virtual void Destroy() = 0;

    AdEvent<> OnAdClosed;
};

// A full-screen advertisement that grants a reward when watched to its end.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    // As InterstitialAd::LoadAd.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Covers the game until the player closes it. Watched to the end, OnUserEarnedReward comes
    // first, then OnAdClosed; closed earlier, only OnAdClosed. When it cannot be shown (not
    // loaded, another full-screen one up, the network refused), OnAdFailedToShow in a later
    // frame and nothing else; IsLoaded afterwards says whether it can still be shown.
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    AdEvent<> OnAdClosed;
    AdEvent<const Reward&> OnUserEarnedReward;
    AdEvent<const AdError&> OnAdFailedToShow;
};

// A banner across the bottom of the safe area; it appears by itself once loaded and stays
// until destroyed.
class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
};

class AdvertisingPackage {
  public:
    virtual ~AdvertisingPackage() = default;

    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                         AdPosition position) = 0;

    // The size of a banner anchored across the screen in the current orientation at widthDp:
    // that width and a height the package chooses for it; 0 × 0 for a width below 1.
    virtual AdSize AnchoredAdaptiveBannerSize(int widthDp) const = 0;
    // Screen pixels per density-independent unit (> 0).
    virtual float DisplayScale() const = 0;
};

}  // namespace tessfall
