#pragma once

#include "engine/ads/AdCreative.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

#include <array>
#include <functional>
#include <string>

namespace tessfall::engine {

enum class AdCardKind { Interstitial, Rewarded };

// What the open card shows in a frame.
struct AdCardTimes {
    float closeIn = 0.0f;   // seconds until the close button works; ≤ 0: it works
    float rewardIn = 0.0f;  // rewarded cards: seconds until the reward; ≤ 0: granted
    float progress = 0.0f;  // 0..1: how far the bar at the bottom is filled
};

// The full-screen advertisement: an opaque backdrop over the whole screen and, inside the safe
// area, a top bar (the "Ad" badge, "Advertisement", the round close button), the advertiser's
// card (a picture, the app icon, title and details, a tagline, the action button) and at the
// bottom a countdown line over a progress bar. Portrait screens stack the picture over the
// text; wide ones put them side by side. Sizes are in density-independent units scaled by the
// display scale, with text shrunk where a narrow screen needs it.
//
// Built once, inactive, under a parent whose local units are screen pixels (AdLayout.h). The
// close button's collider is 48 dp square; a release over it calls onClose while the button
// works, and does nothing before. On a rewarded card whose reward is still to come, the working
// button says beside it that closing now gives no reward (in the header's place).
class AdCard {
  public:
    AdCard(Scene& scene, SceneObject& parent, std::function<void()> onClose);
    AdCard(const AdCard&) = delete;
    AdCard& operator=(const AdCard&) = delete;

    void Open(AdCardKind kind, const AdCreative& creative);
    void Hide();
    bool IsOpen() const;

    // Every frame while open: lays the card out again when the screen changed, then shows the
    // countdowns.
    void Update(const ScreenMetrics& screen, const AdCardTimes& times);

    bool IsCloseActive() const { return closeActive_; }
    // The close button's touch area in screen pixels.
    ScreenRect CloseButtonRect() const;
    // The labels' texts, for tests: the countdown line and the number in the close button.
    const std::string& CountdownText() const;
    // The note by the close button; empty while none shows.
    std::string CloseNoteText() const;

    static constexpr const char* kCloseNote = "Closing now gives no reward";

  private:
    static constexpr int kMotifCount = 24;

    // Places everything for this screen: the backdrop, the two bars and the advertiser's card.
    void Layout(const ScreenMetrics& screen);
    // The badge, the header and the close button along the top of `area`; returns the bar's
    // centre height. s: pixels per dp.
    float LayoutTopBar(ScreenRect area, float s);
    // The countdown line and the progress bar along the bottom of `area`.
    void LayoutBottomBar(ScreenRect area, float s);
    // The advertiser's picture filling `hero`, with its motif.
    void LayoutPicture(ScreenRect hero, float s);
    // The icon, title, details, tagline and action inside `info`.
    void LayoutInfo(ScreenRect info, float s);
    void LayoutMotif(ScreenRect hero);
    void OnCloseReleased();

    SceneObject& root_;
    std::function<void()> onClose_;
    AdCardKind kind_ = AdCardKind::Interstitial;
    const AdCreative* creative_ = &kAdCreatives[0];
    ScreenMetrics laidOutFor_;
    bool laidOut_ = false;
    bool closeActive_ = false;
    ScreenRect closeRect_;

    SceneObject& backdrop_;
    SceneObject& badge_;
    SceneObject& badgeLabel_;
    SceneObject& header_;
    SceneObject& closeNote_;
    SceneObject& close_;
    SceneObject& cross_;
    SceneObject& closeNumber_;
    SceneObject& panel_;
    SceneObject& hero_;
    std::array<SceneObject*, kMotifCount> motif_{};
    SceneObject& icon_;
    SceneObject& iconMotif_;
    SceneObject& title_;
    SceneObject& details_;
    SceneObject& tagline_;
    SceneObject& action_;
    SceneObject& actionLabel_;
    SceneObject& track_;
    SceneObject& fill_;
    SceneObject& countdown_;
};

}  // namespace tessfall::engine
