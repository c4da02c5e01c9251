/*
 * Keeps up to one advertisement of each kind in a static slot and moves it through create, load,
 * show and replace. The prepare calls fill empty slots, the show calls use what is loaded, and the
 * close events empty a slot and fill it again. A countdown, run down by frame time, holds
 * interstitials back, and showing either full-screen kind restarts it. A generation number, raised
 * by every reset, ties connections and event handlers to the set-up they came from, so leftovers
 * of an earlier one have no effect.
 */
#include "shell/AdManager.h"

#include "core/FloatText.h"
#include "platform/Engine.h"

#include <climits>

#include <cmath>
#include <string>

namespace tessfall {

namespace {

// Truncation toward zero of a non-negative width; a width that is no number or out of range
// (a display scale of 0) gives 0 rather than undefined behaviour.
int TruncateWidth(float dp) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught
    // together with negative widths.
    if (!(dp >= 0.0f) || !std::isfinite(dp)) {
        return 0;
    }
    // INT_MAX becomes 2147483648 as a float, one more than an int holds, so equality must saturate
    // too; the next smaller float converts without overflow.
    return dp >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(dp);
}

}  // namespace

AdManager::Connection& AdManager::Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // Only the holder of the current generation may reset. In `c = SetUp(...)` the new
        // connection is made first: c holds 1, the counter is already 2, and so the assignment
        // leaves the new connection standing.
        if (generation_ != 0 && generation_ == AdManager::generation) {
            AdManager::Reset();
        }
        generation_ = other.generation_;
        other.generation_ = 0;
    }
    return *this;
}

AdManager::Connection::~Connection() {
    if (generation_ != 0 && generation_ == AdManager::generation) {
        AdManager::Reset();
    }
}

AdManager::Connection AdManager::SetUp(Engine& e, AdvertisingPackage& p) {
    Reset();
    engine = &e;
    package = &p;
    connected = true;
    return Connection(generation);
}

void AdManager::Reset() {
    // Raised before the slots are emptied, so handlers subscribed earlier no longer match if
    // dropping an object raises an event.
    ++generation;
    connected = false;
    engine = nullptr;
    package = nullptr;
    interstitial.reset();
    rewardedAd.reset();
    rewardListener = nullptr;
    bannerView.reset();
    timeToNextAd = kInitialTimeToNextAd;
    lastRewardMiss = RewardMiss::None;
}

// Dereferences the engine unchecked: callers test the connection first or are reached through
// WhileConnected.
void AdManager::Log(const char* line) {
    engine->GetLog().Write(line);
}

template <class... Args>
std::function<void(Args...)> AdManager::WhileConnected(void (*handler)(Args...)) {
    // The generation is copied at subscription and compared when the event arrives.
    return [handler, g = generation](Args... args) {
        if (connected && g == generation) {
            handler(args...);
        }
    };
}

void AdManager::Prepare() {
    PrepareInterstitial();
    PrepareRewardedAd();
}

void AdManager::StaticUpdate() {
    if (!connected) {
        return;
    }
    timeToNextAd -= engine->DeltaTime();
}

void AdManager::PrepareInterstitial() {
    if (!connected) {
        return;
    }
    if (interstitial) {
        Log("PrepareInterstitial: Already Prepared");
        return;
    }
    Log("PrepareInterstitial: Prepare");
    interstitial = package->CreateInterstitialAd(interstitialUnitId);
    // Subscribed before loading starts, so an event raised during LoadAd is not missed.
    interstitial->OnAdClosed.Subscribe(WhileConnected(&HandleInterstitialOnAdClosed));
    interstitial->LoadAd(CreateRequest());
}

void AdManager::ShowInterstitial() {
    if (!connected || timeToNextAd > 0.0f) {
        return;
    }
    if (!interstitial || !interstitial->IsLoaded()) {
        Log("ShowInterstitial: Not loaded");
        return;
    }
    Log("ShowInterstitial: Show");
    // Restarted only when something is shown; a call that finds nothing loaded leaves the pause
    // expired, and the next call can try again.
    timeToNextAd = noAdTime;
    interstitial->Show();
}

void AdManager::HandleInterstitialOnAdClosed() {
    Log("HandleInterstitialOnAdClosed");
    if (interstitial) {
        interstitial->Destroy();
    }
    // The slot must be empty here, or PrepareInterstitial would return early as already prepared.
    interstitial.reset();
    PrepareInterstitial();
}

void AdManager::PrepareRewardedAd() {
    if (!connected) {
        return;
    }
    if (rewardedAd) {
        Log("PrepareRewardedAd: Already Prepared");
        return;
    }
    Log("PrepareRewardedAd: Prepare");
    rewardedAd = package->CreateRewardedAd(rewardedUnitId);
    rewardedAd->OnAdClosed.Subscribe(WhileConnected(&HandleRewardedOnAdClosed));
    rewardedAd->OnUserEarnedReward.Subscribe(WhileConnected(&HandleRewardedUserEarnedReward));
    rewardedAd->OnAdFailedToShow.Subscribe(WhileConnected(&HandleRewardedAdFailedToShow));
    rewardedAd->LoadAd(CreateRequest());
}

bool AdManager::IsRewardedReady() {
    return connected && rewardedAd && rewardedAd->IsLoaded();
}

void AdManager::ShowRewarded(RewardResultListener& rl) {
    if (!connected) {
        return;
    }
    // Stored even when nothing is loaded; in that case this call tells the listener nothing and
    // records the reason in lastRewardMiss.
    rewardListener = &rl;
    if (!rewardedAd || !rewardedAd->IsLoaded()) {
        lastRewardMiss = RewardMiss::NotShown;
        Log("ShowRewarded: Not loaded");
        return;
    }
    Log("ShowRewarded: Show");
    lastRewardMiss = RewardMiss::None;
    timeToNextAd = noAdTime;
    rewardedAd->Show();
}

void AdManager::HandleRewardedUserEarnedReward(const Reward& reward) {
    std::string line = "HandleRewardedUserEarnedReward ";
    line += reward.type;
    line += ' ';
    AppendShortestDouble(line, reward.amount);
    engine->GetLog().Write(line);
    if (rewardListener != nullptr) {
        Log("HandleRewardedUserEarnedReward: handle true");
        engine->GetAudio().Play(SoundEffect::Reward);
        // Cleared before the call: the listener may start the next rewarded advertisement.
        RewardResultListener* listener = rewardListener;
        // Clearing also settles the outcome: the close event that follows an earned reward finds
        // no listener and does not report false.
        rewardListener = nullptr;
        listener->Reward(true);
    }
}

void AdManager::HandleRewardedOnAdClosed() {
    Log("HandleRewardedOnAdClosed");
    rewardedAd.reset();
    if (rewardListener != nullptr) {
        Log("HandleRewardedOnAdClosed: handle false");
        lastRewardMiss = RewardMiss::ClosedEarly;
        RewardResultListener* listener = rewardListener;
        rewardListener = nullptr;
        listener->Reward(false);
    }
    // Runs after the listener, which may have prepared a new advertisement or ended the
    // connection; PrepareRewardedAd checks for both.
    PrepareRewardedAd();
}

void AdManager::HandleRewardedAdFailedToShow(const AdError&) {
    Log("HandleRewardedAdFailedToShow");
    if (rewardListener != nullptr) {
        Log("HandleRewardedAdFailedToShow: handle false");
        lastRewardMiss = RewardMiss::NotShown;
        RewardResultListener* listener = rewardListener;
        rewardListener = nullptr;
        listener->Reward(false);
    }
}

void AdManager::ShowBanner() {
    if (!connected) {
        return;
    }
    if (bannerView) {
        Log("ShowBanner: Already loaded");
        return;
    }
    Log("ShowBanner: Load and Show");
    const ScreenMetrics& screen = engine->GetScreen();
    const float widthPixels =
        screen.safeArea.width > 0.0f ? screen.safeArea.width : static_cast<float>(screen.width);
    // Pixels divided by the display scale, rounded down: 1080 pixels at a scale of 2.75 give 392.
    const int widthDp = TruncateWidth(widthPixels / package->DisplayScale());
    std::string line = "requesting width: ";
    line += std::to_string(widthDp);
    engine->GetLog().Write(line);
    const AdSize size = package->AnchoredAdaptiveBannerSize(widthDp);
    bannerView = package->CreateBannerView(bannerUnitId, size, AdPosition::Bottom);
    bannerView->LoadAd(CreateRequest());
}

void AdManager::HideBanner() {
    // Needs no connection check, since Reset leaves this slot empty.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

AdRequest AdManager::CreateRequest() {
    return AdRequest::Builder().Build();
}

}  // namespace tessfall
