#pragma once

#include "core/Vec2.h"
#include "platform/Screen.h"
#include "scene/Box.h"
#include "scene/WellFrame.h"

namespace tessfall::scene {

// The sizes the HUD is built with (Hud.cpp) and planned with (ComputeLayout). World units are
// fixed by the camera: the safe area's shorter side is always kShortSide units long, so these
// sizes keep their share of the screen on every window.
namespace hud {

inline constexpr float kShortSide = 10.0f;
inline constexpr float kMargin = 0.25f;  // kept free inside the safe area's edges
inline constexpr float kGap = 0.3f;      // between widgets

// Captions ("SCORE", "LEVEL", "NEXT"): one text line this tall above its widget.
inline constexpr float kCaptionHeight = 0.34f;
inline constexpr float kCaptionGap = 0.12f;
// The room "NEXT" takes where it stands left of the queue rather than above it: a little more
// than the text is wide.
inline constexpr float kQueueCaptionWidth = 1.0f;

// The score: a centred digit row in its widget's local units, room kept for four digits; a
// longer score is drawn smaller to stay in this box.
inline constexpr Box kScoreBox{-0.825f, -0.25f, 0.825f, 0.25f};
inline constexpr float kScoreScale = 2.1f;     // at most; a narrow slot takes less
inline constexpr float kMinScoreScale = 1.2f;  // and never less: digits 0.6 units tall
// The level: the number left-aligned at the widget's origin (two digits at most, kept
// kLevelNumberWidth wide), the bar to its right.
inline constexpr float kLevelNumberWidth = 0.7f;
inline constexpr float kLevelBarLeft = 0.75f;
inline constexpr float kLevelBarWidth = 2.0f;
inline constexpr float kLevelBarHeight = 0.3f;
inline constexpr Box kLevelBox{-0.15f, -0.25f, kLevelBarLeft + kLevelBarWidth, 0.25f};
inline constexpr float kLevelScale = 1.15f;  // at most
inline constexpr float kMinLevelScale = 0.7f;

// The level picker, in world units (it is placed in world coordinates): one row per level,
// level 1 at the top.
inline constexpr float kPickerRowWidth = 0.95f;
inline constexpr float kPickerRowHeight = 0.6f;
inline constexpr float kPickerPitch = 0.74f;
inline constexpr int kPickerRows = 12;
inline constexpr float kPickerHeight = kPickerPitch * (kPickerRows - 1) + kPickerRowHeight;
inline constexpr float kPickerNumberScale = 0.9f;
inline constexpr float kPickerNumberWidth = 0.75f;  // at most, inside its row's plate

// The preview queue: its tiles this share of the well's tiles, places this far apart besides
// the largest shape.
inline constexpr float kQueueScale = 0.6f;
inline constexpr float kQueueSpacing = 0.2f;

// The pause button: a square this many density-independent pixels across (9 mm at 160 dp to
// the inch, which is also more than 44 CSS px), but never more than this share of the safe
// area's shorter side.
inline constexpr float kPauseButtonDp = 57.0f;
inline constexpr float kPauseMaxShare = 0.16f;

}  // namespace hud

// Where everything goes for one screen: the camera, the board (the well's parent, scaled
// uniformly), the HUD widgets, the pause button, the level picker and the area menus are
// centred in. The well always stands on the view's centre line (x = 0), where the tap's side
// test divides the view. Arrangements:
//   TopRows     along the top the score, the level and the pause button; below them the queue,
//               its shapes side by side; then the well, as large as the rest of the safe area
//               allows. The level picker comes in over the well's left edge.
//   TopCorners  along the top the queue and the pause button; the score and the level beside
//               the place where new shapes come in (the well's top corners), which leaves the
//               well more height.
//   Column      the picker at the left edge, the well, and right of it one column: the pause
//               button at the top (the score beside it or below it), the level, the queue.
// Every widget lies inside the safe area less kMargin and no two overlap (the picker, shown for
// a moment at a game's start, may lie over the well but never over where a new shape comes
// in), for every screen whose aspect lies between 9:21 and 21:9 (and most others); the queue's
// box includes the fourth place its last shape glides in from. On a portrait screen the well
// takes at least 88 % of the safe area's width or 62 % of its height, whichever it reaches
// first; the roomiest arrangement that still does (or comes close to the largest well) wins.
struct SceneLayout {
    enum class Arrangement { TopRows, TopCorners, Column };

    Arrangement arrangement = Arrangement::TopRows;
    float cameraHalfHeight = 5.0f;  // camera at x = 0, y = 0: x = 0 is the view's centre
    Box screen;                     // world
    Box safe;                       // world

    float boardScale = 1.0f;
    Vec2 boardPosition;
    Box well;   // world: everything of the play field the player can see (WellFrame::box)
    Box plate;  // world: the well as drawn, its rounded frame around the grid
    Box entry;  // world: where a new shape comes in; nothing covers it
    float waterMarkY = 0.0f;  // world

    Vec2 scorePosition;  // the score digits' origin (centred row)
    float scoreScale = 1.0f;
    Box score;
    Vec2 scoreCaption;   // the caption's centre
    Vec2 levelPosition;  // the level number's origin
    float levelScale = 1.0f;
    Box level;
    Vec2 levelCaption;  // the caption's left end, vertically centred

    Vec2 queuePosition;             // place 0's centre (the queue widget's origin)
    float queueObjectScale = 1.0f;  // the queue widget's own scale: the driver's world scale
    Vec2 queueDelta{0.0f, -1.0f};   // world: from one place to the next
    Box queue;
    Vec2 queueCaption;  // centre

    Box pause;  // world: the pause button, at the top-right corner of the safe area less kMargin

    Vec2 pickerPosition;  // level 1's row centre when shown
    Box picker;

    Box menuArea;  // menus are centred over the well
};

// The layout for `screen` (pixels; a safe area that is empty or outside the screen counts as
// the whole screen; its display scale sizes the pause button), the well's frame and the
// preview's scale relative to the well.
SceneLayout ComputeLayout(const ScreenMetrics& screen, const WellFrame& frame, float queueScale);

// A world box as the screen's pixels under the layout's camera: origin at the bottom-left
// corner, y up, as ScreenMetrics and the pointer count them.
ScreenRect ToScreen(const SceneLayout& layout, const ScreenMetrics& screen, const Box& world);

}  // namespace tessfall::scene
