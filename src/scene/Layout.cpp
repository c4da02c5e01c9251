#include "scene/Layout.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tessfall::scene {
namespace {

using namespace hud;

constexpr float kCaptionBlock = kCaptionHeight + kCaptionGap;
// The queue shows three shapes; its last one glides in from a fourth place.
constexpr int kQueuePlaces = 4;

// Everything that depends on the board's scale s.
struct Sizes {
    float wellWidth;
    float wellHeight;
    float queueWidth;
    float queuePitch;
    float queueHeight;  // caption included
};

struct Inputs {
    Box inner;  // the safe area less the margin, world units
    const WellFrame& frame;
    float queueScale;

    Sizes At(float s) const {
        const float preview = queueScale * s * frame.scale;  // world units per logic unit
        Sizes z;
        z.wellWidth = s * frame.box.Width();
        z.wellHeight = s * frame.box.Height();
        z.queueWidth = preview * frame.shapeExtent.x;
        z.queuePitch = preview * frame.shapeExtent.y + kQueueSpacing;
        z.queueHeight = kCaptionBlock + z.queuePitch * kQueuePlaces;
        return z;
    }
    // Room from the view's centre line (x = 0) to each side of the inner box.
    float LeftRoom() const { return -inner.left; }
    float RightRoom() const { return inner.right; }
};

float ScoreScaleFor(float width) {
    return std::min(kScoreScale, width / kScoreBox.Width());
}
float LevelScaleFor(float width) {
    return std::min(kLevelScale, width / kLevelBox.Width());
}

// The score (caption, digits) and the level (caption, number and bar) stacked from `top`
// down, each centred on `centerX`; returns the bottom.
float PlaceScoreAndLevel(SceneLayout& out, float centerX, float top, float width) {
    out.scoreScale = ScoreScaleFor(width);
    out.levelScale = LevelScaleFor(width);
    out.scoreCaption = {centerX, top - kCaptionHeight * 0.5f};
    const float scoreHeight = kScoreBox.Height() * out.scoreScale;
    const Vec2 scoreCenter{centerX, top - kCaptionBlock - scoreHeight * 0.5f};
    out.scorePosition = scoreCenter - kScoreBox.Center() * out.scoreScale;
    out.score = Box::Around(scoreCenter, kScoreBox.Width() * out.scoreScale, scoreHeight);

    const float levelTop = out.score.bottom - kGap;
    const float levelHeight = kLevelBox.Height() * out.levelScale;
    const Vec2 levelCenter{centerX, levelTop - kCaptionBlock - levelHeight * 0.5f};
    out.levelPosition = levelCenter - kLevelBox.Center() * out.levelScale;
    out.level = Box::Around(levelCenter, kLevelBox.Width() * out.levelScale, levelHeight);
    out.levelCaption = {out.level.left, levelTop - kCaptionHeight * 0.5f};
    return out.level.bottom;
}

float ScoreAndLevelHeight(float width) {
    return kCaptionBlock + kScoreBox.Height() * ScoreScaleFor(width) + kGap + kCaptionBlock +
           kLevelBox.Height() * LevelScaleFor(width);
}

void PlaceQueue(SceneLayout& out, const Sizes& z, float centerX, float top) {
    out.queueCaption = {centerX, top - kCaptionHeight * 0.5f};
    out.queuePitch = z.queuePitch;
    out.queuePosition = {centerX, top - kCaptionBlock - z.queuePitch * 0.5f};
    out.queue = {centerX - z.queueWidth * 0.5f, top - z.queueHeight, centerX + z.queueWidth * 0.5f,
                 top - kCaptionBlock};
}

void PlacePicker(SceneLayout& out, const Box& inner, float top) {
    top = std::clamp(top, inner.bottom + kPickerHeight, inner.top);
    out.pickerPosition = {inner.left + kPickerRowWidth * 0.5f, top - kPickerRowHeight * 0.5f};
    out.picker = {inner.left, top - kPickerHeight, inner.left + kPickerRowWidth, top};
}

void PlaceWell(SceneLayout& out, const Inputs& in, float s, Vec2 center) {
    out.boardScale = s;
    out.boardPosition = center - in.frame.box.Center() * s;
    out.well = in.frame.box.Transformed(out.boardPosition, s);
    out.menuArea = out.well;
}

// The layout of one arrangement at board scale s, or nothing when something does not fit.
std::optional<SceneLayout> Plan(SceneLayout::Arrangement arrangement, float s, const Inputs& in) {
    const Box& inner = in.inner;
    const Sizes z = in.At(s);
    if (z.wellHeight > inner.Height() || kPickerHeight > inner.Height() ||
        z.queueHeight > inner.Height()) {
        return std::nullopt;
    }
    SceneLayout out;
    out.arrangement = arrangement;
    const float halfWell = z.wellWidth * 0.5f;
    switch (arrangement) {
        case SceneLayout::Arrangement::Tall: {
            // Side columns as wide as the wider of the picker and the queue, on both sides, so
            // the well stays on the view's centre line.
            const float side = std::max(kPickerRowWidth, z.queueWidth);
            const float half = std::min(in.LeftRoom(), in.RightRoom()) - side - kGap;
            if (half < halfWell || half <= 0.0f) {
                return std::nullopt;
            }
            const float band = ScoreAndLevelHeight(2.0f * half);
            const float height = band + kGap + z.wellHeight;
            if (height > inner.Height()) {
                return std::nullopt;
            }
            // Spare height goes a little more below than above: the optical centre is high.
            const float spare = inner.Height() - std::max({height, kPickerHeight, z.queueHeight});
            const float top = inner.top - spare * 0.4f;
            const float bandBottom = PlaceScoreAndLevel(out, 0.0f, top, 2.0f * half);
            PlaceWell(out, in, s, {0.0f, bandBottom - kGap - z.wellHeight * 0.5f});
            PlacePicker(out, inner, top);
            PlaceQueue(out, z, inner.right - side * 0.5f, top);
            break;
        }
        case SceneLayout::Arrangement::WideSplit: {
            const float panelLeft = inner.left + kPickerRowWidth + kGap;
            const float panelRight = -halfWell - kGap;
            const float panel = panelRight - panelLeft;
            const float queueRoom = in.RightRoom() - halfWell - kGap;
            if (panel < kMinPanelWidth || queueRoom < z.queueWidth ||
                ScoreAndLevelHeight(panel) > inner.Height()) {
                return std::nullopt;
            }
            PlaceWell(out, in, s, {0.0f, inner.Center().y});
            const float top = std::min(out.well.top, inner.top);
            PlaceScoreAndLevel(out, (panelLeft + panelRight) * 0.5f, top, panel);
            PlacePicker(out, inner, top);
            PlaceQueue(out, z, (halfWell + kGap + inner.right) * 0.5f, top);
            break;
        }
        case SceneLayout::Arrangement::WideRight: {
            const float panelLeft = halfWell + kGap;
            const float panel = inner.right - panelLeft;
            if (in.LeftRoom() - halfWell - kGap < kPickerRowWidth ||
                panel < std::max(kMinPanelWidth, z.queueWidth) ||
                ScoreAndLevelHeight(panel) + kGap + z.queueHeight > inner.Height()) {
                return std::nullopt;
            }
            PlaceWell(out, in, s, {0.0f, inner.Center().y});
            const float top = std::min(out.well.top, inner.top);
            const float centerX = (panelLeft + inner.right) * 0.5f;
            const float bottom = PlaceScoreAndLevel(out, centerX, top, panel);
            PlacePicker(out, inner, top);
            PlaceQueue(out, z, centerX, bottom - kGap);
            break;
        }
    }
    out.queueObjectScale = s * in.frame.scale;
    return out;
}

// The largest board scale at which the arrangement fits (sizes grow with s, so fitting is
// monotone), with its layout; nothing when it does not fit at any scale.
std::optional<SceneLayout> Largest(SceneLayout::Arrangement arrangement, const Inputs& in) {
    float low = 0.0f;
    float high = in.inner.Height() / in.frame.box.Height();
    std::optional<SceneLayout> best;
    for (int i = 0; i < 40; ++i) {
        const float s = (low + high) * 0.5f;
        if (std::optional<SceneLayout> plan = Plan(arrangement, s, in)) {
            best = std::move(plan);
            low = s;
        } else {
            high = s;
        }
    }
    return best;
}

// The screen's safe area in pixels, or the whole screen where it is unusable.
ScreenRect UsableSafeArea(const ScreenMetrics& screen) {
    const ScreenRect whole{0.0f, 0.0f, static_cast<float>(screen.width),
                           static_cast<float>(screen.height)};
    const ScreenRect& s = screen.safeArea;
    const bool inside = s.width > 0.0f && s.height > 0.0f && s.x >= 0.0f && s.y >= 0.0f &&
                        s.x + s.width <= whole.width + 0.5f &&
                        s.y + s.height <= whole.height + 0.5f;
    return inside ? s : whole;
}

}  // namespace

SceneLayout ComputeLayout(const ScreenMetrics& metrics, const WellFrame& frame, float queueScale) {
    ScreenMetrics screen = metrics;
    if (screen.width <= 0 || screen.height <= 0) {
        // No drawable yet: plan for a phone, the camera follows once there is one.
        screen = {1080, 1920, {0.0f, 0.0f, 1080.0f, 1920.0f}, 1.0f};
    }
    const ScreenRect safe = UsableSafeArea(screen);
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    const float unit = kShortSide / std::min(safe.width, safe.height);  // world units per pixel
    const auto toWorld = [&](float x, float y) {
        return Vec2((x - width * 0.5f) * unit, (y - height * 0.5f) * unit);
    };

    SceneLayout layout;
    layout.cameraHalfHeight = height * 0.5f * unit;
    const Vec2 screenMin = toWorld(0.0f, 0.0f);
    const Vec2 screenMax = toWorld(width, height);
    const Vec2 safeMin = toWorld(safe.x, safe.y);
    const Vec2 safeMax = toWorld(safe.x + safe.width, safe.y + safe.height);
    const Box safeBox{safeMin.x, safeMin.y, safeMax.x, safeMax.y};
    const Inputs in{{safeBox.left + kMargin, safeBox.bottom + kMargin, safeBox.right - kMargin,
                     safeBox.top - kMargin},
                    frame,
                    queueScale};

    // The arrangement that shows the biggest well; a near tie goes to the more balanced one.
    using Arrangement = SceneLayout::Arrangement;
    const bool portrait = in.inner.Width() < in.inner.Height();
    const std::array<Arrangement, 3> order =
        portrait ? std::array{Arrangement::Tall, Arrangement::WideSplit, Arrangement::WideRight}
                 : std::array{Arrangement::WideSplit, Arrangement::WideRight, Arrangement::Tall};
    std::optional<SceneLayout> best;
    for (const Arrangement arrangement : order) {
        std::optional<SceneLayout> plan = Largest(arrangement, in);
        if (plan && (!best || plan->boardScale > best->boardScale * 1.03f)) {
            best = std::move(plan);
        }
    }
    if (!best) {
        // Nothing fits (a safe area far outside the shapes the game is made for): the well
        // alone, as large as the safe area allows; the HUD stays at the view's centre.
        const float s =
            std::min(in.inner.Height() / frame.box.Height(), in.inner.Width() / frame.box.Width());
        best = SceneLayout();
        PlaceWell(*best, in, s, in.inner.Center());
        best->queueObjectScale = s * frame.scale;
    }
    layout = SceneLayout(*best);
    layout.cameraHalfHeight = height * 0.5f * unit;
    layout.screen = {screenMin.x, screenMin.y, screenMax.x, screenMax.y};
    layout.safe = safeBox;
    return layout;
}

}  // namespace tessfall::scene
