#pragma once

#include "engine/ads/AdCreative.h"
#include "platform/Advertising.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace tessfall::engine {

// The banner as drawn: a light bar of the banner's size (dp, scaled by the display scale; no
// wider than the safe area) centred across the bottom of the safe area, with the advertiser's
// icon, the "Ad" badge, title and tagline, and an action pill on the right; dark with light text
// under a game in a dark scheme (SetDark). Its collider covers
// the bar, so a press on the banner does not reach what lies under it.
//
// Built once, inactive, under a parent whose local units are screen pixels (AdLayout.h).
class BannerBar {
  public:
    BannerBar(Scene& scene, SceneObject& parent);
    BannerBar(const BannerBar&) = delete;
    BannerBar& operator=(const BannerBar&) = delete;

    // Shows the bar, laid out again when the screen, size or creative changed. A size of 0 × 0
    // hides it.
    void Show(const ScreenMetrics& screen, AdSize size, const AdCreative& creative);
    void Hide();
    bool IsShown() const;
    // A dark bar with light text (a game in a dark scheme), or the light one; at once.
    void SetDark(bool dark);
    bool IsDark() const { return dark_; }
    // The bar in screen pixels.
    ScreenRect Rect() const { return rect_; }

  private:
    void Layout(const ScreenMetrics& screen, AdSize size, const AdCreative& creative);

    SceneObject& root_;
    SceneObject& bar_;
    SceneObject& edge_;
    SceneObject& icon_;
    SceneObject& iconMotif_;
    SceneObject& badge_;
    SceneObject& badgeLabel_;
    SceneObject& title_;
    SceneObject& tagline_;
    SceneObject& action_;
    SceneObject& actionLabel_;
    ScreenMetrics laidOutFor_;
    AdSize laidOutSize_;
    const AdCreative* laidOutCreative_ = nullptr;
    ScreenRect rect_;
    bool dark_ = false;
};

}  // namespace tessfall::engine
