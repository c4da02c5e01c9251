/*
 * Draws a full-screen advertisement out of flat shapes and labels that are built once and reused
 * for each advertisement shown. Open picks the kind and the creative and marks the layout stale;
 * the next Update then runs Layout, which places the top bar first because the panel's space is
 * measured down from that bar. After that, Update writes the countdowns each frame and decides
 * whether the close button works. A release over the button comes back through its component to
 * OnCloseReleased, which trusts the decision of the last Update. Positions are in screen pixels
 * with y growing upwards, and sizes are dp multiplied by the pixels per dp.
 */
#include "engine/ads/AdCard.h"

#include "engine/ads/AdLayout.h"
#include "engine/ads/AdMeshes.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

namespace tessfall::engine {

namespace {

constexpr Rgba kOnBackdrop{0.80f, 0.83f, 0.89f};
constexpr Rgba kTrack{0.16f, 0.19f, 0.26f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f};

// Distances in front of the card's plane: later layers nearer the viewer.
constexpr float kBackdropZ = 0.0f;
// A shape parented to another one takes the difference of two layers as its local z: the cross
// sits at kControlDetailZ - kControlZ = -0.002 under the close button at -0.006, which puts it at
// -0.008.
constexpr float kPanelZ = -0.002f;
constexpr float kPictureZ = -0.004f;
constexpr float kControlZ = -0.006f;
constexpr float kControlDetailZ = -0.008f;
constexpr float kTextZ = -0.012f;

// Releases over the close button go to the card.
class CloseButton final : public Component {
  public:
    // onRelease is called unchecked on each release, so it must not be empty. Whether the button
    // works yet is the card's decision, not this component's.
    explicit CloseButton(std::function<void()> onRelease) : onRelease_(std::move(onRelease)) {}
    void OnPointerReleasedOver() override { onRelease_(); }

  private:
    std::function<void()> onRelease_;
};

// dp between the usable area's sides and the bars and card.
constexpr float kMarginDp = 16.0f;

// The advertiser's card between the two bars: the picture beside the text on a wide space,
// over it on a tall one.
struct PanelPlan {
    ScreenRect panel;
    ScreenRect hero;  // the picture
    ScreenRect info;  // the icon, the texts and the action
};

// Example with s = 1 and an area of 360 by 800 at the origin: barY is 768, the space left is 328
// by 680, so the panel is tall, 328 wide and 328 * 1.4 = 459 high, centred. An area of 800 by 360
// leaves 768 by 240, which is wide: the panel is 240 high and 240 * 2.1 = 504 wide.
PanelPlan PlanPanel(ScreenRect area, float barY, float s) {
    const auto dp = [s](float v) { return v * s; };
    const float areaLeft = area.x + dp(kMarginDp);
    const float areaRight = Right(area) - dp(kMarginDp);
    // 60 dp clears the countdown line, centred 40 dp up, and the progress bar at 20 dp. The 28 dp
    // under the top bar's centre clear the close button's touch area, which reaches 24 dp down.
    const float areaBottom = area.y + dp(60.0f);
    const float areaTop = barY - dp(28.0f);
    const float areaW = std::max(0.0f, areaRight - areaLeft);
    const float areaH = std::max(0.0f, areaTop - areaBottom);
    // A nearly square space counts as tall; it must be more than 1.2 times as wide as high to go
    // side by side.
    const bool wide = areaW > areaH * 1.2f;
    const float panelW =
        wide ? std::min(areaW, std::min(areaH, dp(340.0f)) * 2.1f) : std::min(areaW, dp(400.0f));
    const float panelH = wide ? std::min(areaH, dp(340.0f)) : std::min(areaH, panelW * 1.4f);
    PanelPlan plan;
    plan.panel = {areaLeft + (areaW - panelW) * 0.5f, areaBottom + (areaH - panelH) * 0.5f, panelW,
                  panelH};
    const ScreenRect& panel = plan.panel;
    const float pad = dp(12.0f);
    if (wide) {
        // Three pads: one at each side and one between the picture and the text.
        const float heroW = (panelW - 3.0f * pad) * 0.48f;
        plan.hero = {panel.x + pad, panel.y + pad, heroW, panelH - 2.0f * pad};
        plan.info = {Right(plan.hero) + pad, panel.y + pad, panelW - 3.0f * pad - heroW,
                     panelH - 2.0f * pad};
    } else {
        const float heroH = (panelH - 2.0f * pad) * 0.52f;
        // y grows upwards, so the picture hangs from the panel's top and the text takes what is
        // left below it.
        plan.hero = {panel.x + pad, Top(panel) - pad - heroH, panelW - 2.0f * pad, heroH};
        plan.info = {panel.x + pad, panel.y + pad, panelW - 2.0f * pad,
                     panelH - 3.0f * pad - heroH};
    }
    return plan;
}

// Whole seconds left, as a countdown shows them: 0.2 s left reads 1.
int SecondsLeft(float seconds) {
    return seconds > 0.0f ? static_cast<int>(std::ceil(seconds)) : 0;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// Parents such as root_, close_, icon_ and action_ must therefore stay declared before the objects
// created under them. The first creative's colours are only starting values; Layout applies those
// of the opened one.
AdCard::AdCard(Scene& scene, SceneObject& parent, std::function<void()> onClose)
    : root_(scene.CreateObject("ad card")),
      onClose_(std::move(onClose)),
      backdrop_(AddFlatShape(scene, root_, "backdrop", kAdBackdropColor)),
      badge_(AddFlatShape(scene, root_, "badge", kAdBadgeColor)),
      badgeLabel_(AddLabel(scene, root_, "badge label", kAdInkColor, TextAlign::Center)),
      header_(AddLabel(scene, root_, "header", kOnBackdrop, TextAlign::Left)),
      closeNote_(AddLabel(scene, root_, "close note", kAdBadgeColor, TextAlign::Right)),
      close_(AddFlatShape(scene, root_, "close button", kAdCloseIdleColor)),
      cross_(AddFlatShape(scene, close_, "cross", kAdInkColor)),
      closeNumber_(AddLabel(scene, close_, "close countdown", kOnBackdrop, TextAlign::Center)),
      panel_(AddFlatShape(scene, root_, "panel", kAdSurfaceColor)),
      hero_(AddFlatShape(scene, root_, "picture", kAdCreatives[0].brand)),
      icon_(AddFlatShape(scene, root_, "icon", kAdCreatives[0].brand)),
      iconMotif_(AddFlatShape(scene, icon_, "icon shape", kWhite)),
      title_(AddLabel(scene, root_, "title", kAdInkColor, TextAlign::Left)),
      details_(AddLabel(scene, root_, "details", kAdMutedColor, TextAlign::Left)),
      tagline_(AddLabel(scene, root_, "tagline", kAdInkColor, TextAlign::Left)),
      action_(AddFlatShape(scene, root_, "action button", kAdCreatives[0].brand)),
      actionLabel_(AddLabel(scene, action_, "action", kWhite, TextAlign::Center)),
      track_(AddFlatShape(scene, root_, "progress track", kTrack)),
      fill_(AddFlatShape(scene, root_, "progress", kAdBadgeColor)),
      countdown_(AddLabel(scene, root_, "countdown", kOnBackdrop, TextAlign::Center)) {
    root_.SetParent(&parent);
    root_.SetActive(false);
    for (int i = 0; i < kMotifCount; ++i) {
        // Made under hero_, so their positions are relative to the picture. The full set is
        // created here, and LayoutMotif switches on as many as it needs.
        motif_[i] = &AddFlatShape(scene, hero_, "picture shape", kWhite);
    }
    // Must exist before the first layout, which sets its size without checking for it.
    close_.AddCollider();
    // The component keeps this card's address, so no release may reach it once the card is
    // destroyed.
    close_.AddComponent<CloseButton>([this] { OnCloseReleased(); });
    badgeLabel_.GetTextLabel()->SetText("Ad");
    header_.GetTextLabel()->SetText("Advertisement");
}

// Keeps a pointer to the creative, which must outlive its use here. Clearing laidOut_ forces a new
// layout even on an unchanged screen, since the colours, texts and pattern depend on the creative.
// The close button ignores releases until the first Update has judged its time.
void AdCard::Open(AdCardKind kind, const AdCreative& creative) {
    kind_ = kind;
    creative_ = &creative;
    laidOut_ = false;
    closeActive_ = false;
    root_.SetActive(true);
}

void AdCard::Hide() {
    root_.SetActive(false);
    // A release that arrives after hiding then does nothing.
    closeActive_ = false;
}

bool AdCard::IsOpen() const {
    return root_.IsActiveSelf();
}

ScreenRect AdCard::CloseButtonRect() const {
    // As of the last layout, so it is current only after an Update for the present screen.
    return closeRect_;
}

const std::string& AdCard::CountdownText() const {
    return countdown_.GetTextLabel()->Text();
}

std::string AdCard::CloseNoteText() const {
    // The label keeps its text while hidden, so its active flag decides.
    return closeNote_.IsActiveSelf() ? closeNote_.GetTextLabel()->Text() : std::string();
}

// The card does not hide itself here; that is left to whoever supplied onClose, which may also be
// empty.
void AdCard::OnCloseReleased() {
    if (closeActive_ && onClose_) {
        onClose_();
    }
}

void AdCard::Update(const ScreenMetrics& screen, const AdCardTimes& times) {
    // Runs before the texts are written, so a new screen or creative is in place before this
    // frame's countdowns go in.
    if (!laidOut_ || !(screen == laidOutFor_)) {
        Layout(screen);
    }
    closeActive_ = times.closeIn <= 0.0f;
    close_.GetRenderer()->GetMaterial().SetColor(closeActive_ ? kAdCloseActiveColor
                                                              : kAdCloseIdleColor);
    cross_.SetActive(closeActive_);
    closeNumber_.SetActive(!closeActive_);
    // Closing now would lose the reward: with closeIn at 0 and rewardIn at 3 the note replaces the
    // header, and once rewardIn reaches 0 the header returns. The two share one place, so exactly
    // one of them is active.
    const bool forgoes = kind_ == AdCardKind::Rewarded && closeActive_ && times.rewardIn > 0.0f;
    closeNote_.SetActive(forgoes);
    header_.SetActive(!forgoes);

    char text[64];
    std::snprintf(text, sizeof text, "%d", SecondsLeft(times.closeIn));
    closeNumber_.GetTextLabel()->SetText(text);
    if (kind_ == AdCardKind::Rewarded) {
        if (times.rewardIn > 0.0f) {
            std::snprintf(text, sizeof text, "Reward in %d s", SecondsLeft(times.rewardIn));
        } else {
            std::snprintf(text, sizeof text, "Reward granted");
        }
    } else if (!closeActive_) {
        // With 4.2 s left this reads "You can close this ad in 5 s", the same number as in the
        // button.
        std::snprintf(text, sizeof text, "You can close this ad in %d s",
                      SecondsLeft(times.closeIn));
    } else {
        std::snprintf(text, sizeof text, "You can close this ad now");
    }
    const ScreenRect area = UsableArea(screen);
    const float s = PixelsPerDp(screen);
    countdown_.GetTextLabel()->SetText(text);
    // Fitted every frame because the text changes without a new layout. The 32 dp are the two side
    // margins of 16.
    countdown_.GetTextLabel()->SetHeight(FitTextHeight(text, 15.0f * s, area.width - 32.0f * s));
    const float trackWidth = std::max(0.0f, area.width - 32.0f * s);
    const float progress = std::clamp(times.progress, 0.0f, 1.0f);
    // The x scale is the bar's length in pixels: a 328 pixel track at progress 0.25 gives 82. The
    // floor of 0.001 keeps the scale from becoming zero at the start.
    fill_.SetLocalScale({std::max(trackWidth * progress, 0.001f), 1.0f, 1.0f});
}

void AdCard::Layout(const ScreenMetrics& screen) {
    laidOut_ = true;
    laidOutFor_ = screen;
    const float screenW = static_cast<float>(screen.width);
    const float screenH = static_cast<float>(screen.height);
    // The backdrop covers the whole screen, while everything after it stays inside the usable
    // area.
    PlaceShape(backdrop_, MakeRoundedRectMesh(screenW, screenH, 0.0f), screenW * 0.5f,
               screenH * 0.5f, kBackdropZ);

    const ScreenRect area = UsableArea(screen);
    const float s = PixelsPerDp(screen);
    const float barY = LayoutTopBar(area, s);
    LayoutBottomBar(area, s);
    const PanelPlan plan = PlanPanel(area, barY, s);
    PlaceShape(panel_, MakeRoundedRectMesh(plan.panel.width, plan.panel.height, 16.0f * s),
               plan.panel.x + plan.panel.width * 0.5f, plan.panel.y + plan.panel.height * 0.5f,
               kPanelZ);
    LayoutPicture(plan.hero, s);
    LayoutInfo(plan.info, s);
}

// With s = 1 and an area 360 wide at x = 0, the badge spans 16 to 46, the header starts at 56 and
// the close button is centred at 326 with its left edge at 308. That leaves the header 308 - 8 -
// 56 = 244 pixels before its text shrinks.
float AdCard::LayoutTopBar(ScreenRect area, float s) {
    const auto dp = [s](float v) { return v * s; };
    const float margin = dp(kMarginDp);
    const float barY = Top(area) - dp(32.0f);
    // The badge and the header on the left, the close button on the right.
    PlaceShape(badge_, MakeRoundedRectMesh(dp(30.0f), dp(20.0f), dp(4.0f)),
               area.x + margin + dp(15.0f), barY, kControlZ);
    PlaceLabel(badgeLabel_, "Ad", area.x + margin + dp(15.0f), barY, kTextZ, dp(14.0f));
    const float headerX = area.x + margin + dp(40.0f);
    const float closeRadius = dp(18.0f);
    const float closeX = Right(area) - margin - closeRadius;
    PlaceLabel(header_, "Advertisement", headerX, barY, kTextZ,
               FitTextHeight("Advertisement", dp(16.0f), closeX - closeRadius - dp(8) - headerX));
    // The note in the header's place, ending just left of the button.
    const float noteRight = closeX - closeRadius - dp(10.0f);
    PlaceLabel(closeNote_, kCloseNote, noteRight, barY, kTextZ,
               FitTextHeight(kCloseNote, dp(15.0f), std::max(0.0f, noteRight - headerX)));
    PlaceShape(close_, MakePolygonMesh(40, closeRadius, 0.0f), closeX, barY, kControlZ);
    close_.GetCollider()->SetSize({dp(48.0f), dp(48.0f)});
    // The collider's square in screen pixels, so the two must change together. It reaches 6 dp
    // beyond the 18 dp circle on each side, for easier touching.
    closeRect_ = {closeX - dp(24.0f), barY - dp(24.0f), dp(48.0f), dp(48.0f)};
    PlaceShape(cross_, MakeCrossMesh(dp(13.0f), dp(2.5f)), 0.0f, 0.0f, kControlDetailZ - kControlZ);
    // Passes the label's own text back, as only the position and height are meant to change;
    // Update writes the current number straight afterwards.
    PlaceLabel(closeNumber_, closeNumber_.GetTextLabel()->Text(), 0.0f, 0.0f, kTextZ - kControlZ,
               dp(15.0f));
    return barY;
}

void AdCard::LayoutBottomBar(ScreenRect area, float s) {
    const auto dp = [s](float v) { return v * s; };
    const float margin = dp(kMarginDp);
    // The countdown line over the progress bar.
    const float trackWidth = std::max(0.0f, area.width - 2.0f * margin);
    PlaceShape(track_, MakeRoundedRectMesh(trackWidth, dp(4.0f), 0.0f), area.x + area.width * 0.5f,
               area.y + dp(20.0f), kControlZ);
    // Starts at the track's left end, one layer in front of it, and grows to the right as Update
    // scales it.
    PlaceShape(fill_, MakeBarMesh(dp(4.0f)), area.x + margin, area.y + dp(20.0f), kControlDetailZ);
    // Only the position is set here; Update sets the text and the height that fits it.
    countdown_.SetLocalPosition({area.x + area.width * 0.5f, area.y + dp(40.0f), kTextZ});
}

void AdCard::LayoutPicture(ScreenRect hero, float s) {
    hero_.GetRenderer()->GetMaterial().SetColor(creative_->brand);
    PlaceShape(hero_, MakeRoundedRectMesh(hero.width, hero.height, 10.0f * s),
               hero.x + hero.width * 0.5f, hero.y + hero.height * 0.5f, kPictureZ);
    LayoutMotif(hero);
}

void AdCard::LayoutInfo(ScreenRect info, float s) {
    const AdCreative& ad = *creative_;
    const auto dp = [s](float v) { return v * s; };
    // The icon with the title and details beside it, the tagline under them, the action at the
    // foot.
    const float inset = dp(6.0f);
    // The icon and the action button each take at most 30% of the height, so a low panel shrinks
    // them instead of letting them collide.
    const float iconSize = std::min(dp(56.0f), info.height * 0.3f);
    const float iconX = info.x + inset + iconSize * 0.5f;
    const float iconY = Top(info) - inset - iconSize * 0.5f;
    PlaceAppIcon(icon_, iconMotif_, ad, iconSize, iconX, iconY, kControlZ,
                 kControlDetailZ - kControlZ);
    const float textX = iconX + iconSize * 0.5f + dp(12.0f);
    const float textW = std::max(0.0f, Right(info) - inset - textX);
    PlaceLabel(title_, ad.title, textX, iconY + iconSize * 0.18f, kTextZ,
               FitTextHeight(ad.title, dp(22.0f), textW));
    PlaceLabel(details_, ad.details, textX, iconY - iconSize * 0.25f, kTextZ,
               FitTextHeight(ad.details, dp(13.0f), textW));

    const float actionH = std::min(dp(48.0f), info.height * 0.3f);
    const float actionW = std::max(0.0f, info.width - 2.0f * inset);
    action_.GetRenderer()->GetMaterial().SetColor(ad.brand);
    PlaceShape(action_, MakeRoundedRectMesh(actionW, actionH, dp(10.0f)),
               info.x + info.width * 0.5f, info.y + inset + actionH * 0.5f, kControlZ);
    PlaceLabel(actionLabel_, ad.action, 0.0f, 0.0f, kTextZ - kControlZ,
               FitTextHeight(ad.action, dp(18.0f), actionW - dp(24.0f)));

    // The tagline only where it fits between the icon row and the action.
    const float taglineY = iconY - iconSize * 0.5f - dp(24.0f);
    const float taglineH = FitTextHeight(ad.tagline, dp(16.0f), info.width - 2.0f * inset);
    // With s = 1 and info 197 high from y = 0, the tagline is at 111 and 111 - 16 = 95 clears the
    // button's limit of 58, so it shows. At a height of 120 it is 54 - 16 = 38 against 46, and it
    // is hidden.
    const bool taglineFits = taglineY - taglineH > info.y + inset + actionH + dp(4.0f);
    tagline_.SetActive(taglineFits);
    PlaceLabel(tagline_, ad.tagline, info.x + inset, taglineY, kTextZ, taglineH);
}

void AdCard::LayoutMotif(ScreenRect hero) {
    const AdCreative& ad = *creative_;
    // Three rows of shapes; as many columns as fit, odd rows shifted by half a cell with one
    // fewer, so hexagons and triangles interlock as a tiling does.
    constexpr int kRows = 3;
    // Three rows plus 0.4 of a cell, which leaves a margin of 0.2 cells above and below.
    const float cell = hero.height / (kRows + 0.4f);
    // A picture of 304 by 226 has cells of 66.5 and fits 4 columns, so the rows hold 4, 3 and 4
    // shapes. The upper limit of 8 columns needs 8 + 7 + 8 = 23 shapes, within the 24 available.
    const int columns =
        std::clamp(static_cast<int>((hero.width - cell * 0.4f) / cell), 1, kMotifCount / kRows);
    const float radius = cell * 0.42f;
    const float startX = hero.x + (hero.width - columns * cell) * 0.5f + cell * 0.5f;
    const float startY = hero.y + (hero.height - kRows * cell) * 0.5f + cell * 0.5f;
    const Rgba shades[3] = {ad.brandLight, kWhite, ad.brandDark};
    int used = 0;
    for (int row = 0; row < kRows; ++row) {
        const bool shifted = row % 2 == 1;
        const int inRow = shifted ? columns - 1 : columns;
        for (int column = 0; column < inRow && used < kMotifCount; ++column) {
            const float x = startX + column * cell + (shifted ? cell * 0.5f : 0.0f);
            const float y = startY + row * cell;
            float first = std::numbers::pi_v<float> / 2;  // a corner up
            if (ad.motifCorners == 3 && (row + column) % 2 == 1) {
                first = -first;  // every other triangle points down
            } else if (ad.motifCorners == 4) {
                first = 0.0f;  // diamonds
            }
            SceneObject& shape = *motif_[used++];
            shape.SetActive(true);
            // The shade steps by one along a row and from row to row, so neighbours in a row
            // differ.
            shape.GetRenderer()->GetMaterial().SetColor(shades[(row + column) % 3]);
            // Local to the picture, whose origin is its centre.
            PlaceShape(shape, MakePolygonMesh(ad.motifCorners, radius, first),
                       x - (hero.x + hero.width * 0.5f), y - (hero.y + hero.height * 0.5f),
                       kControlZ - kPictureZ);
        }
    }
    // Hides shapes left on by an earlier layout that had more columns; with 11 used, the other 13
    // go off.
    for (int i = used; i < kMotifCount; ++i) {
        motif_[i]->SetActive(false);
    }
}

}  // namespace tessfall::engine
