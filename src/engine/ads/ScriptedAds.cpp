/*
 * Makes scripted advertisement objects and keeps a shared reference to each, so that a test
 * reaches the same object the game was given, even after the game lets go of it.
 */
#include "engine/ads/ScriptedAds.h"

namespace tessfall::engine {

std::shared_ptr<InterstitialAd> ScriptedAds::CreateInterstitialAd(std::string_view adUnitId) {
    interstitials_.push_back(std::make_shared<Interstitial>(adUnitId));
    return interstitials_.back();
}

std::shared_ptr<RewardedAd> ScriptedAds::CreateRewardedAd(std::string_view adUnitId) {
    rewarded_.push_back(std::make_shared<Rewarded>(adUnitId));
    return rewarded_.back();
}

std::shared_ptr<BannerView> ScriptedAds::CreateBannerView(std::string_view adUnitId, AdSize size,
                                                          AdPosition position) {
    banners_.push_back(std::make_shared<Banner>(adUnitId, size, position));
    return banners_.back();
}

AdSize ScriptedAds::AnchoredAdaptiveBannerSize(int widthDp) const {
    // Recorded before the width is checked, so refused widths appear too; the list is mutable
    // because this method is const.
    sizeWidths_.push_back(widthDp);
    return widthDp >= 1 ? AdSize{widthDp, bannerHeight_} : AdSize{};
}

}  // namespace tessfall::engine
