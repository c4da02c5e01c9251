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
// Between the top row and the highest place a coming shape reaches, which already keeps half a
// cell of air (WellFrame::box).
constexpr float kEntryGap = 0.1f;
// Where the well has room to spare in height, this share of it goes below the well.
constexpr float kSpareBelow = 0.5f;
// A well this share of the safe area's width or height, whichever it reaches first, is large
// enough: a roomier arrangement is preferred to a larger well from there on.
constexpr float kEnoughWidth = 0.88f;
constexpr float kEnoughHeight = 0.62f;
// Short of that, arrangements within this share of the largest well count as a tie.
constexpr float kTie = 0.03f;

// The well at board scale s, its board placed on the view's centre line with its origin at
// height 0; `boardX` is the board's x then.
struct Well {
    float s;
    float boardX;
    Box plate;   // world, board at (boardX, 0)
    Box shadow;  // world
    Box box;     // world
    Box entry;   // world
};

// The preview's places at board scale s.
struct Places {
    float width;
    float height;
};

struct Inputs {
    Box inner;  // the safe area less the margin, world units
    Box safe;   // world units
    const WellFrame& frame;
    float queueScale;
    float pause;  // the pause button's side, world units

    Well WellAt(float s) const {
        Well w;
        w.s = s;
        w.boardX = -frame.box.Center().x * s;
        const Vec2 origin{w.boardX, 0.0f};
        w.plate = frame.plate.Transformed(origin, s);
        w.shadow = frame.shadow.Transformed(origin, s);
        w.box = frame.box.Transformed(origin, s);
        w.entry = frame.entry.Transformed(origin, s);
        return w;
    }
    Places PlacesAt(float s) const {
        const float preview = queueScale * s * frame.scale;  // world units per logic unit
        return {preview * frame.shapeExtent.x, preview * frame.shapeExtent.y};
    }
    // Room from the view's centre line (x = 0) to the nearer side of the inner box.
    float HalfRoom() const { return std::min(-inner.left, inner.right); }
    float SafeHalfRoom() const { return std::min(-safe.left, safe.right); }
};

// A range of the board's heights (its y in the world).
struct Heights {
    float low;
    float high;
};

// The board's heights at which the well keeps inside the inner box at the bottom (its shadow
// may run into the margin) and its top stays at or below `top`; nothing when none does.
std::optional<Heights> BoardHeights(const Inputs& in, const Well& w, float top) {
    const float low = std::max(in.inner.bottom - w.plate.bottom, in.safe.bottom - w.shadow.bottom);
    const float high = top - w.box.top;
    if (low > high) {
        return std::nullopt;
    }
    return Heights{low, high};
}

// The well across: its plate inside the inner box, its shadow inside the safe area.
bool FitsAcross(const Inputs& in, const Well& w) {
    return w.plate.Width() * 0.5f <= in.HalfRoom() && w.shadow.Width() * 0.5f <= in.SafeHalfRoom();
}

void PlaceWell(SceneLayout& out, const Inputs& in, const Well& w, float boardY) {
    out.boardScale = w.s;
    out.boardPosition = {w.boardX, boardY};
    const Vec2 origin = out.boardPosition;
    out.well = in.frame.box.Transformed(origin, w.s);
    out.plate = in.frame.plate.Transformed(origin, w.s);
    out.entry = in.frame.entry.Transformed(origin, w.s);
    out.waterMarkY = boardY + in.frame.waterMarkY * w.s;
    out.menuArea = out.well;
    out.queueObjectScale = w.s * in.frame.scale;
}

float ScoreScaleFor(float width) {
    return std::min(kScoreScale, width / kScoreBox.Width());
}
float LevelScaleFor(float width) {
    return std::min(kLevelScale, width / kLevelBox.Width());
}

// The score, its caption above its digits, centred on `centerX` in a slot `width` wide whose
// top is `top`; false when the slot is too narrow for it.
bool PlaceScore(SceneLayout& out, float centerX, float top, float width) {
    out.scoreScale = ScoreScaleFor(width);
    if (out.scoreScale < kMinScoreScale) {
        return false;
    }
    out.scoreCaption = {centerX, top - kCaptionHeight * 0.5f};
    const float height = kScoreBox.Height() * out.scoreScale;
    const Vec2 center{centerX, top - kCaptionBlock - height * 0.5f};
    out.scorePosition = center - kScoreBox.Center() * out.scoreScale;
    out.score = Box::Around(center, kScoreBox.Width() * out.scoreScale, height);
    return true;
}

// The level, its caption above its number and bar, likewise.
bool PlaceLevel(SceneLayout& out, float centerX, float top, float width) {
    out.levelScale = LevelScaleFor(width);
    if (out.levelScale < kMinLevelScale) {
        return false;
    }
    const float height = kLevelBox.Height() * out.levelScale;
    const Vec2 center{centerX, top - kCaptionBlock - height * 0.5f};
    out.levelPosition = center - kLevelBox.Center() * out.levelScale;
    out.level = Box::Around(center, kLevelBox.Width() * out.levelScale, height);
    out.levelCaption = {out.level.left, top - kCaptionHeight * 0.5f};
    return true;
}

void PlacePause(SceneLayout& out, const Inputs& in) {
    const Box& inner = in.inner;
    out.pause = {inner.right - in.pause, inner.top - in.pause, inner.right, inner.top};
}

// The picker's column at the inner box's left edge, level 1's row at `top`.
void PlacePicker(SceneLayout& out, const Box& inner, float top) {
    out.pickerPosition = {inner.left + kPickerRowWidth * 0.5f, top - kPickerRowHeight * 0.5f};
    out.picker = {inner.left, top - kPickerHeight, inner.left + kPickerRowWidth, top};
}

// The picker's column at the inner box's left edge, level 1's row as near the plate's top as
// the room allows between the inner box's bottom and `highest` (its top at the most); false
// when it does not fit or would cover where a new shape comes in.
bool FitPicker(SceneLayout& out, const Inputs& in, float highest) {
    const float lowest = in.inner.bottom + kPickerHeight;
    if (lowest > highest) {
        return false;
    }
    PlacePicker(out, in.inner, std::clamp(out.plate.top, lowest, highest));
    return !out.picker.Overlaps(out.entry);
}

// A row of the queue from the inner box's left: its shapes side by side (place 0 first),
// "NEXT" left of them or above place 0, in a row at least `height` tall from `top` down, its
// right end at `right` at most. Returns the row's bottom, or nothing when it is too wide.
std::optional<float> PlaceQueueRow(SceneLayout& out, const Inputs& in, const Places& places,
                                   bool captionBeside, float top, float right, float height) {
    const float captionWidth = captionBeside ? kQueueCaptionWidth + kCaptionGap : 0.0f;
    const float queueWidth =
        places.width * kQueuePlaces + kQueueSpacing * static_cast<float>(kQueuePlaces - 1);
    const float left = in.inner.left + captionWidth;
    if (left + queueWidth > right) {
        return std::nullopt;
    }
    const float block = places.height + (captionBeside ? 0.0f : kCaptionBlock);
    height = std::max(block, height);
    const float blockTop = top - (height - block) * 0.5f;
    const float placesTop = blockTop - (captionBeside ? 0.0f : kCaptionBlock);
    out.queuePosition = {left + places.width * 0.5f, placesTop - places.height * 0.5f};
    out.queueDelta = {places.width + kQueueSpacing, 0.0f};
    out.queue = {left, placesTop - places.height, left + queueWidth, placesTop};
    out.queueCaption = captionBeside
                           ? Vec2{in.inner.left + kQueueCaptionWidth * 0.5f, out.queuePosition.y}
                           : Vec2{out.queuePosition.x, blockTop - kCaptionHeight * 0.5f};
    return top - height;
}

// Along the top the score, the level and the pause button; under them the queue's row, nearest
// the well, so that a new shape's flight from it crosses no other widget.
bool PlanTopRows(SceneLayout& out, const Inputs& in, const Well& w, bool captionBeside) {
    const Box& inner = in.inner;
    PlacePause(out, in);
    const float half = (out.pause.left - kGap - inner.left - kGap) * 0.5f;
    if (!PlaceScore(out, inner.left + half * 0.5f, inner.top, half) ||
        !PlaceLevel(out, inner.left + half * 1.5f + kGap, inner.top, half)) {
        return false;
    }
    const float top = std::min({out.score.bottom, out.level.bottom, out.pause.bottom}) - kGap;
    const std::optional<float> row =
        PlaceQueueRow(out, in, in.PlacesAt(w.s), captionBeside, top, inner.right, 0.0f);
    if (!row) {
        return false;
    }
    const std::optional<Heights> heights = BoardHeights(in, w, *row - kEntryGap);
    if (!heights) {
        return false;
    }
    PlaceWell(out, in, w, heights->low + (heights->high - heights->low) * (1.0f - kSpareBelow));
    return FitPicker(out, in, *row - kGap);
}

// The queue's row along the top with the pause button at its right end; the score and the
// level in the well's top corners, beside where a new shape comes in.
bool PlanTopCorners(SceneLayout& out, const Inputs& in, const Well& w, bool captionBeside) {
    const Box& inner = in.inner;
    PlacePause(out, in);
    const std::optional<float> row = PlaceQueueRow(out, in, in.PlacesAt(w.s), captionBeside,
                                                   inner.top, out.pause.left - kGap, in.pause);
    if (!row) {
        return false;
    }
    const float top = *row - kGap;
    const float leftEnd = w.entry.left - kGap;
    const float rightEnd = w.entry.right + kGap;
    if (!PlaceScore(out, (inner.left + leftEnd) * 0.5f, top, leftEnd - inner.left) ||
        !PlaceLevel(out, (rightEnd + inner.right) * 0.5f, top, inner.right - rightEnd)) {
        return false;
    }
    // The well's top under the row; its plate under both widgets.
    const float bottom = std::min(out.score.bottom, out.level.bottom);
    const std::optional<Heights> heights =
        BoardHeights(in, w, std::min(*row - kEntryGap, bottom - kGap - w.plate.top + w.box.top));
    if (!heights) {
        return false;
    }
    PlaceWell(out, in, w, heights->low + (heights->high - heights->low) * (1.0f - kSpareBelow));
    return FitPicker(out, in, out.score.bottom - kGap);
}

// One column right of the well: the pause button at its top right with the score beside it
// (or below it where the column is narrow), the level, the queue (caption above, shapes one
// under the other); the picker at the left edge.
bool PlanColumn(SceneLayout& out, const Inputs& in, const Well& w) {
    const Box& inner = in.inner;
    if (inner.left + kPickerRowWidth + kGap > w.shadow.left) {
        return false;
    }
    const float left = w.shadow.right + kGap;
    const float width = inner.right - left;
    PlacePause(out, in);
    const float besidePause = width - in.pause - kGap;
    float top = inner.top;
    float scoreWidth = besidePause;
    if (besidePause < kScoreBox.Width() * kMinScoreScale) {
        top = out.pause.bottom - kGap;
        scoreWidth = width;
    }
    const float centerX = left + scoreWidth * 0.5f;
    if (!PlaceScore(out, centerX, top, scoreWidth)) {
        return false;
    }
    const float levelTop = std::min(out.score.bottom, out.pause.bottom) - kGap;
    if (!PlaceLevel(out, centerX, levelTop, scoreWidth)) {
        return false;
    }
    const Places places = in.PlacesAt(w.s);
    const float pitch = places.height + kQueueSpacing;
    const float captionTop = out.level.bottom - kGap;
    const float placesTop = captionTop - kCaptionBlock;
    const float queueHeight = pitch * kQueuePlaces - kQueueSpacing;
    if (places.width > width || placesTop - queueHeight < inner.bottom) {
        return false;
    }
    out.queueCaption = {centerX, captionTop - kCaptionHeight * 0.5f};
    out.queuePosition = {centerX, placesTop - places.height * 0.5f};
    out.queueDelta = {0.0f, -pitch};
    out.queue = {centerX - places.width * 0.5f, placesTop - queueHeight,
                 centerX + places.width * 0.5f, placesTop};

    const std::optional<Heights> heights = BoardHeights(in, w, inner.top);
    if (!heights) {
        return false;
    }
    PlaceWell(out, in, w, (heights->low + heights->high) * 0.5f);
    return FitPicker(out, in, inner.top);
}

struct Candidate {
    SceneLayout::Arrangement arrangement;
    bool captionBeside;
};

// The layout of one arrangement at board scale s, or nothing when something does not fit.
std::optional<SceneLayout> Plan(const Candidate& c, float s, const Inputs& in) {
    const Well w = in.WellAt(s);
    if (!FitsAcross(in, w)) {
        return std::nullopt;
    }
    SceneLayout out;
    out.arrangement = c.arrangement;
    bool fits = false;
    switch (c.arrangement) {
        case SceneLayout::Arrangement::TopRows:
            fits = PlanTopRows(out, in, w, c.captionBeside);
            break;
        case SceneLayout::Arrangement::TopCorners:
            fits = PlanTopCorners(out, in, w, c.captionBeside);
            break;
        case SceneLayout::Arrangement::Column:
            fits = PlanColumn(out, in, w);
            break;
    }
    if (!fits) {
        return std::nullopt;
    }
    return out;
}

// The largest board scale at which the arrangement fits (sizes grow with s and the room beside
// where new shapes come in shrinks, so fitting is monotone), with its layout; nothing when it
// does not fit at any scale.
std::optional<SceneLayout> Largest(const Candidate& c, const Inputs& in) {
    float low = 0.0f;
    float high = in.inner.Height() / (in.frame.box.top - in.frame.plate.bottom);
    std::optional<SceneLayout> best;
    for (int i = 0; i < 40; ++i) {
        const float s = (low + high) * 0.5f;
        if (std::optional<SceneLayout> plan = Plan(c, s, in)) {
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
        screen = {1080, 1920, {0.0f, 0.0f, 1080.0f, 1920.0f}, 3.0f};
    }
    const ScreenRect safe = UsableSafeArea(screen);
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    const float unit = kShortSide / std::min(safe.width, safe.height);  // world units per pixel
    const auto toWorld = [&](float x, float y) {
        return Vec2((x - width * 0.5f) * unit, (y - height * 0.5f) * unit);
    };

    const Vec2 screenMin = toWorld(0.0f, 0.0f);
    const Vec2 screenMax = toWorld(width, height);
    const Vec2 safeMin = toWorld(safe.x, safe.y);
    const Vec2 safeMax = toWorld(safe.x + safe.width, safe.y + safe.height);
    const Box safeBox{safeMin.x, safeMin.y, safeMax.x, safeMax.y};
    const float pixelsPerDp = screen.displayScale > 0.0f ? screen.displayScale : 1.0f;
    const Inputs in{{safeBox.left + kMargin, safeBox.bottom + kMargin, safeBox.right - kMargin,
                     safeBox.top - kMargin},
                    safeBox,
                    frame,
                    queueScale,
                    std::min(kPauseButtonDp * pixelsPerDp * unit, kPauseMaxShare * kShortSide)};

    using Arrangement = SceneLayout::Arrangement;
    constexpr std::array<Candidate, 5> kPortrait{{{Arrangement::TopRows, true},
                                                  {Arrangement::TopRows, false},
                                                  {Arrangement::TopCorners, true},
                                                  {Arrangement::TopCorners, false},
                                                  {Arrangement::Column, false}}};
    constexpr std::array<Candidate, 5> kLandscape{{{Arrangement::Column, false},
                                                   {Arrangement::TopRows, true},
                                                   {Arrangement::TopRows, false},
                                                   {Arrangement::TopCorners, true},
                                                   {Arrangement::TopCorners, false}}};
    const bool portrait = in.inner.Width() < in.inner.Height();
    std::array<std::optional<SceneLayout>, 5> plans;
    float largest = 0.0f;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        plans[i] = Largest(portrait ? kPortrait[i] : kLandscape[i], in);
        if (plans[i]) {
            largest = std::max(largest, plans[i]->boardScale);
        }
    }
    // The first arrangement, roomiest first, that shows a large enough well, or one close to
    // the largest.
    const float enough = std::min(kEnoughWidth * safeBox.Width() / frame.plate.Width(),
                                  kEnoughHeight * safeBox.Height() / frame.plate.Height());
    const float wanted =
        largest >= enough ? std::max(enough, largest * (1.0f - kTie)) : largest * (1.0f - kTie);
    std::optional<SceneLayout> best;
    for (std::optional<SceneLayout>& plan : plans) {
        if (plan && plan->boardScale >= wanted) {
            best = std::move(plan);
            break;
        }
    }
    if (!best) {
        // Nothing fits (a safe area far outside the shapes the game is made for): the well
        // alone, as large as the safe area allows; the HUD stays at the view's centre.
        const float s = std::min(in.inner.Height() / frame.box.Height(),
                                 2.0f * in.HalfRoom() / frame.box.Width());
        const Well w = in.WellAt(s);
        best = SceneLayout();
        PlaceWell(*best, in, w, in.inner.Center().y - w.box.Center().y);
        PlacePause(*best, in);
    }
    SceneLayout layout = std::move(*best);
    layout.cameraHalfHeight = height * 0.5f * unit;
    layout.screen = {screenMin.x, screenMin.y, screenMax.x, screenMax.y};
    layout.safe = safeBox;
    return layout;
}

ScreenRect ToScreen(const SceneLayout& layout, const ScreenMetrics& screen, const Box& world) {
    if (screen.height <= 0 || layout.cameraHalfHeight <= 0.0f) {
        return {};
    }
    const float pixels = static_cast<float>(screen.height) / (2.0f * layout.cameraHalfHeight);
    const float x = static_cast<float>(screen.width) * 0.5f + world.left * pixels;
    const float y = static_cast<float>(screen.height) * 0.5f + world.bottom * pixels;
    return {x, y, world.Width() * pixels, world.Height() * pixels};
}

}  // namespace tessfall::scene
