#pragma once

#include "platform/Advertising.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tessfall {

class Engine;

// The game's advertising: one interstitial and one rewarded advertisement kept loaded in
// advance, the interstitial shown at a new game and at game over when the pause between
// full-screen advertisements allows, the rewarded one shown for a continue with its outcome
// told to a listener (an earned reward also sounds), and a banner under the menus that ask for
// it. Every debug-log line is the system's own text, written to the engine's log.
//
// All state is process-wide and every operation static; it is never instantiated. It needs the
// engine (frame time, screen, log, sound) and the package: SetUp connects them and starts from
// the initial state; until then, and after the connection ends, every operation does nothing and
// IsRewardedReady is false. Called on the engine's frame thread only; the package's events
// arrive there too.
class AdManager {
  public:
    // Who waits for the outcome of a rewarded advertisement (the main manager).
    class RewardResultListener {
      public:
        virtual ~RewardResultListener() = default;
        // true: the reward was earned; false: closed without it, or it could not be shown.
        virtual void Reward(bool success) = 0;
    };

    // Why the rewarded advertisement last asked for gave no reward.
    enum class RewardMiss {
        None,         // none asked for yet, or the reward was earned
        NotShown,     // nothing was loaded to show, or the package could not show it
        ClosedEarly,  // closed before the reward
    };

    // Ends its connection when destroyed (a later SetUp or Reset ends it earlier). Move-only.
    class Connection {
      public:
        Connection(Connection&& other) noexcept : generation_(other.generation_) {
            other.generation_ = 0;
        }
        Connection& operator=(Connection&& other) noexcept;
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection();

      private:
        friend class AdManager;
        explicit Connection(std::uint64_t generation) : generation_(generation) {}
        std::uint64_t generation_;  // 0: ends nothing
    };

    // The ad unit identifiers of our advertising account.
    static constexpr const char* interstitialUnitId = "tessfall-interstitial-1";
    static constexpr const char* rewardedUnitId = "tessfall-rewarded-1";
    static constexpr const char* bannerUnitId = "tessfall-banner-1";
    // Seconds of frame time without an interstitial after every full-screen advertisement.
    static constexpr float noAdTime = 105.0f;
    // Seconds of frame time before the first interstitial may be shown.
    static constexpr float kInitialTimeToNextAd = 15.0f;

    AdManager() = delete;

    // Resets, then connects engine and package, which must outlive the returned connection.
    // The program calls it once, before the main manager's creation.
    [[nodiscard]] static Connection SetUp(Engine& engine, AdvertisingPackage& package);
    // The initial state, unconnected: the slots empty (objects dropped, nothing destroyed), no
    // listener, the pause back at 15 s. Events of objects made before are ignored from now on.
    static void Reset();

    // PrepareInterstitial(), then PrepareRewardedAd().
    static void Prepare();
    // timeToNextAd −= the frame time; first thing in every frame of the main manager.
    static void StaticUpdate();
    // Creates and loads an interstitial unless one exists.
    static void PrepareInterstitial();
    // Shows the loaded interstitial once the pause has run out, and restarts the pause.
    static void ShowInterstitial();
    // Creates and loads a rewarded advertisement unless one exists.
    static void PrepareRewardedAd();
    // A rewarded advertisement exists and the package reports it loaded.
    static bool IsRewardedReady();
    // Registers rl (always) and shows the rewarded advertisement if loaded, restarting the
    // pause. rl is told exactly one outcome for each show; it must outlive the connection or be
    // replaced by the next ShowRewarded.
    static void ShowRewarded(RewardResultListener& rl);
    // Requests a banner across the bottom of the safe area unless one exists.
    static void ShowBanner();
    // Destroys the banner if one exists.
    static void HideBanner();
    // A new, empty request.
    static AdRequest CreateRequest();

    // Seconds until an interstitial may be shown; ≤ 0 when it may.
    static float TimeToNextAd() { return timeToNextAd; }
    // Set before the listener hears false, so that it can say why.
    static RewardMiss LastRewardMiss() { return lastRewardMiss; }

  private:
    static void HandleInterstitialOnAdClosed();
    static void HandleRewardedOnAdClosed();
    static void HandleRewardedUserEarnedReward(const Reward& reward);
    static void HandleRewardedAdFailedToShow(const AdError& error);
    static void Log(const char* line);
    // The handler as an event handler that does nothing once the current connection ended.
    template <class... Args>
    static std::function<void(Args...)> WhileConnected(void (*handler)(Args...));

    static inline Engine* engine = nullptr;
    static inline AdvertisingPackage* package = nullptr;
    // Counts connections; the handlers subscribed under one ignore events after it ended.
    static inline std::uint64_t generation = 0;
    static inline bool connected = false;

    static inline std::shared_ptr<InterstitialAd> interstitial;
    static inline std::shared_ptr<RewardedAd> rewardedAd;
    static inline RewardResultListener* rewardListener = nullptr;
    static inline std::shared_ptr<BannerView> bannerView;
    static inline float timeToNextAd = kInitialTimeToNextAd;
    static inline RewardMiss lastRewardMiss = RewardMiss::None;
};

}  // namespace tessfall
