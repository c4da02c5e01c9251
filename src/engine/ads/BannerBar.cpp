/*
 * Draws the banner from a fixed set of scene objects that are made once and then only moved,
 * refilled, recoloured and switched on or off. Show decides whether the last layout still holds
 * and calls Layout if not; Layout computes everything in pixels from the screen's dp scale and
 * usable area. The bar's rectangle is kept in rect_, from which the other positions are derived.
 * Surface and text colours belong to SetDark and brand colours to Layout, so either can run
 * without undoing the other.
 */
#include "engine/ads/BannerBar.h"

#include "engine/ads/AdLayout.h"
#include "engine/ads/AdMeshes.h"
#include "platform/SceneObject.h"

#include <algorithm>

namespace tessfall::engine {

namespace {

constexpr Rgba kEdge{0.80f, 0.83f, 0.88f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f};
// The dark bar: a little lighter than a dark scheme's menu card, with its light text.
constexpr Rgba kDarkSurface{0.13f, 0.14f, 0.19f};
constexpr Rgba kDarkEdge{0.26f, 0.28f, 0.35f};
constexpr Rgba kDarkInk{0.93f, 0.95f, 0.98f};
constexpr Rgba kDarkMuted{0.66f, 0.70f, 0.79f};

// Behind the parent's plane, where a full-screen card's backdrop lies (AdCard.cpp), so an open
// card covers the banner; still far in front of the scene.
constexpr float kBarZ = 0.010f;
// Smaller values lie in front: the controls cover the bar, the icon's motif covers the icon, and
// text covers them all.
constexpr float kControlZ = 0.008f;
constexpr float kDetailZ = 0.006f;
constexpr float kTextZ = 0.004f;

}  // namespace

// Members are initialised in the order the class declares them, so an object used as a parent
// here, such as root_, icon_, badge_ or action_, must stay declared before its children.
BannerBar::BannerBar(Scene& scene, SceneObject& parent)
    : root_(scene.CreateObject("banner")),
      bar_(AddFlatShape(scene, root_, "bar", kAdSurfaceColor)),
      edge_(AddFlatShape(scene, root_, "edge", kEdge)),
      icon_(AddFlatShape(scene, root_, "icon", kAdCreatives[0].brand)),
      iconMotif_(AddFlatShape(scene, icon_, "icon shape", kWhite)),
      badge_(AddFlatShape(scene, root_, "badge", kAdBadgeColor)),
      badgeLabel_(AddLabel(scene, badge_, "badge label", kAdInkColor, TextAlign::Center)),
      title_(AddLabel(scene, root_, "title", kAdInkColor, TextAlign::Left)),
      tagline_(AddLabel(scene, root_, "tagline", kAdMutedColor, TextAlign::Left)),
      action_(AddFlatShape(scene, root_, "action", kAdCreatives[0].brand)),
      actionLabel_(AddLabel(scene, action_, "action label", kWhite, TextAlign::Center)) {
    root_.SetParent(&parent);
    root_.SetActive(false);
    // The collider gets its size in Layout, which Show runs before it first activates the root.
    bar_.AddCollider();
}

void BannerBar::Show(const ScreenMetrics& screen, AdSize size, const AdCreative& creative) {
    if (size.width <= 0 || size.height <= 0) {
        Hide();
        return;
    }
    // A hidden bar is laid out again even if nothing changed, because Hide has cleared rect_.
    // Creatives are compared by address, so a change made inside the same object would not be
    // noticed.
    if (!root_.IsActiveSelf() || !(screen == laidOutFor_) || !(size == laidOutSize_) ||
        &creative != laidOutCreative_) {
        Layout(screen, size, creative);
    }
    root_.SetActive(true);
}

// Works while the bar is hidden too, since it touches only materials and labels. The badge, icon
// and action pill keep their colours in both schemes.
void BannerBar::SetDark(bool dark) {
    dark_ = dark;
    bar_.GetRenderer()->GetMaterial().SetColor(dark ? kDarkSurface : kAdSurfaceColor);
    edge_.GetRenderer()->GetMaterial().SetColor(dark ? kDarkEdge : kEdge);
    title_.GetTextLabel()->SetColor(dark ? kDarkInk : kAdInkColor);
    tagline_.GetTextLabel()->SetColor(dark ? kDarkMuted : kAdMutedColor);
}

void BannerBar::Hide() {
    root_.SetActive(false);
    // With this cleared, Rect() reports an empty area while nothing is shown.
    rect_ = {};
}

bool BannerBar::IsShown() const {
    return root_.IsActiveSelf();
}

void BannerBar::Layout(const ScreenMetrics& screen, AdSize size, const AdCreative& ad) {
    laidOutFor_ = screen;
    laidOutSize_ = size;
    laidOutCreative_ = &ad;
    const float s = PixelsPerDp(screen);
    const auto dp = [s](float v) { return v * s; };
    const ScreenRect area = UsableArea(screen);
    // At scale 3 a 320 × 50 banner becomes 960 × 150 pixels; in an area 1080 wide it starts 60
    // pixels from the left. Only the width is limited to the area.
    const float w = std::min(dp(static_cast<float>(size.width)), area.width);
    const float h = dp(static_cast<float>(size.height));
    rect_ = {area.x + (area.width - w) * 0.5f, area.y, w, h};
    const float cx = rect_.x + w * 0.5f;
    const float cy = rect_.y + h * 0.5f;

    PlaceShape(bar_, MakeRoundedRectMesh(w, h, 0.0f), cx, cy, kBarZ);
    bar_.GetCollider()->SetSize({w, h});
    // The line stays at least one pixel thick on low scales. It is centred on the bar's top, so
    // half of it lies above rect_.
    PlaceShape(edge_, MakeRoundedRectMesh(w, std::max(1.0f, dp(1.0f)), 0.0f), cx, Top(rect_),
               kControlZ);

    const float padding = dp(8.0f);
    // A bar 50 dp high leaves 50 - 16 = 34 dp for the icon; a bar of 16 dp or less leaves none,
    // not a negative size.
    const float iconSize = std::max(0.0f, h - 2.0f * padding);
    const float iconX = rect_.x + padding + iconSize * 0.5f;
    PlaceAppIcon(icon_, iconMotif_, ad, iconSize, iconX, cy, kControlZ, kDetailZ - kControlZ);

    const float actionW = dp(76.0f);
    const float actionH = std::min(dp(32.0f), std::max(0.0f, h - 2.0f * padding));
    const float actionX = Right(rect_) - padding - actionW * 0.5f;
    action_.GetRenderer()->GetMaterial().SetColor(ad.brand);
    PlaceShape(action_, MakeRoundedRectMesh(actionW, actionH, actionH * 0.5f), actionX, cy,
               kControlZ);
    // The label is a child of the pill, so its z is the difference: -0.004 from the pill's 0.008
    // ends at 0.004, level with the title. The 12 dp taken off the width keep the text clear of
    // the rounded ends.
    PlaceLabel(actionLabel_, ad.action, 0.0f, 0.0f, kTextZ - kControlZ,
               FitTextHeight(ad.action, dp(13.0f), actionW - dp(12.0f)));

    // Badge and title on the upper line, the tagline under them.
    const float textX = iconX + iconSize * 0.5f + dp(10.0f);
    // With a 320 × 50 dp bar at scale 1 starting at x = 0, textX is 52 and textRight is 226. The
    // title starts at 78 and has 148 pixels, enough for 17 characters at its full height of 14;
    // the tagline has 174.
    const float textRight = actionX - actionW * 0.5f - dp(10.0f);
    const float upperY = cy + h * 0.17f;
    const float badgeW = dp(20.0f);
    PlaceShape(badge_, MakeRoundedRectMesh(badgeW, dp(13.0f), dp(3.0f)), textX + badgeW * 0.5f,
               upperY, kControlZ);
    PlaceLabel(badgeLabel_, "Ad", 0.0f, 0.0f, kTextZ - kControlZ, dp(10.0f));
    const float titleX = textX + badgeW + dp(6.0f);
    // On a bar too narrow for any text the room is held at 0, which makes FitTextHeight return a
    // height of 0.
    PlaceLabel(title_, ad.title, titleX, upperY, kTextZ,
               FitTextHeight(ad.title, dp(14.0f), std::max(0.0f, textRight - titleX)));
    PlaceLabel(tagline_, ad.tagline, textX, cy - h * 0.2f, kTextZ,
               FitTextHeight(ad.tagline, dp(12.0f), std::max(0.0f, textRight - textX)));
}

}  // namespace tessfall::engine
