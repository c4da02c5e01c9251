#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessfall::engine {

// A web page's ad-placement function in the common web-games shape, as the advertising
// package calls it:
//     adConfig({preloadAdBreaks, sound});
//     adBreak({type, name, beforeAd, afterAd, beforeReward, adDismissed, adViewed, adBreakDone});
// type "next" is an interstitial between games, "reward" a rewarded advertisement. The page
// calls back in its own time: beforeAd/afterAd around an advertisement on screen;
// beforeReward(showAd) when a rewarded one is ready, showing it only when showAd is called;
// adViewed (watched to its end) or adDismissed (closed before); adBreakDone(breakStatus) last,
// once per break, whether or not anything showed ("viewed", "dismissed", "notReady",
// "frequencyCapped", "error", ...). Callbacks may come inside AdBreak itself or between frames.
class AdPlacementApi {
  public:
    struct Break {
        std::string type;  // "next" or "reward"
        std::string name;  // the placement's name, for the page's reports
        std::function<void()> beforeAd;
        std::function<void()> afterAd;
        // Null for an interstitial; the argument shows the ready advertisement when called.
        std::function<void(std::function<void()> showAd)> beforeReward;
        std::function<void()> adDismissed;
        std::function<void()> adViewed;
        std::function<void(std::string_view breakStatus)> adBreakDone;
    };

    virtual ~AdPlacementApi() = default;
    // Once, before the first break: preloading on, sound off (the game has none).
    virtual void AdConfig() = 0;
    virtual void AdBreak(Break placement) = 0;
};

}  // namespace tessfall::engine
