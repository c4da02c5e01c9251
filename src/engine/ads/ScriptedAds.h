#pragma once

// A controllable advertising package for tests of the game's side: nothing happens by itself.
// The test finishes loads and raises each object's events when and in the order it chooses;
// the objects record what the game asked of them. Every object made is kept (dropped ones
// too, as a package may keep them), so a test can raise a late event on an object the game no
// longer holds. Depends on platform/ only.

#include "platform/Advertising.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::engine {

class ScriptedAds final : public AdvertisingPackage {
  public:
    // What every scripted object records.
    struct Record {
        std::string unitId;
        int loadCount = 0;
        int showCount = 0;
        bool destroyed = false;
        // What IsLoaded answers (false once destroyed); set by FinishLoad or directly.
        bool loaded = false;
    };

    // What the two full-screen kinds share.
    template <class Interface>
    class FullScreen : public Interface {
      public:
        explicit FullScreen(std::string_view unitId) { record.unitId = unitId; }
        void LoadAd(const AdRequest&) override { ++record.loadCount; }
        bool IsLoaded() const override { return record.loaded && !record.destroyed; }
        void Show() override { ++record.showCount; }
        void Destroy() override { record.destroyed = true; }

        void FinishLoad(bool success = true) { record.loaded = success; }
        void Close() { this->OnAdClosed.Raise(); }

        Record record;
    };

    class Interstitial final : public FullScreen<InterstitialAd> {
      public:
        using FullScreen::FullScreen;
    };

    class Rewarded final : public FullScreen<RewardedAd> {
      public:
        using FullScreen::FullScreen;
        void EarnReward(std::string_view type = "continue", double amount = 1.0) {
            OnUserEarnedReward.Raise(Reward{std::string(type), amount});
        }
        void FailToShow(std::string_view message = "scripted failure") {
            OnAdFailedToShow.Raise(AdError{std::string(message)});
        }
    };

    class Banner final : public BannerView {
      public:
        Banner(std::string_view unitId, AdSize size, AdPosition position)
            : size(size), position(position) {
            record.unitId = unitId;
        }
        void LoadAd(const AdRequest&) override { ++record.loadCount; }
        void Destroy() override { record.destroyed = true; }

        Record record;
        AdSize size;
        AdPosition position;
    };

    // AdvertisingPackage
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                 AdPosition position) override;
    // widthDp × BannerHeight(); 0 × 0 below a width of 1. Every width asked is recorded.
    AdSize AnchoredAdaptiveBannerSize(int widthDp) const override;
    float DisplayScale() const override { return displayScale_; }

    void SetDisplayScale(float scale) { displayScale_ = scale; }
    void SetBannerHeight(int heightDp) { bannerHeight_ = heightDp; }
    int BannerHeight() const { return bannerHeight_; }

    // Every object made, in the order made.
    const std::vector<std::shared_ptr<Interstitial>>& Interstitials() const {
        return interstitials_;
    }
    const std::vector<std::shared_ptr<Rewarded>>& RewardedAds() const { return rewarded_; }
    const std::vector<std::shared_ptr<Banner>>& Banners() const { return banners_; }
    // The widths AnchoredAdaptiveBannerSize was asked for, in order.
    const std::vector<int>& BannerSizeWidths() const { return sizeWidths_; }

  private:
    std::vector<std::shared_ptr<Interstitial>> interstitials_;
    std::vector<std::shared_ptr<Rewarded>> rewarded_;
    std::vector<std::shared_ptr<Banner>> banners_;
    mutable std::vector<int> sizeWidths_;
    float displayScale_ = 1.0f;
    int bannerHeight_ = 50;
};

}  // namespace tessfall::engine
