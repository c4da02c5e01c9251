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

// The score: a centred digit row in its widget's local units, room kept for six digits; a
// longer score is drawn smaller to stay in this box.
inline constexpr Box kScoreBox{-1.225f, -0.25f, 1.225f, 0.25f};
inline constexpr float kScoreScale = 2.1f;  // at most; a narrow panel takes less
// The level: the number left-aligned at the widget's origin (two digits at most, kept
// kLevelNumberWidth wide), the bar to its right.
inline constexpr float kLevelNumberWidth = 0.7f;
inline constexpr float kLevelBarLeft = 0.75f;
inline constexpr float kLevelBarWidth = 4.0f;
inline constexpr float kLevelBarHeight = 0.3f;
inline constexpr Box kLevelBox{-0.15f, -0.25f, kLevelBarLeft + kLevelBarWidth, 0.25f};
inline constexpr float kLevelScale = 1.15f;  // at most
// The narrowest panel the score and level are put in.
inline constexpr float kMinPanelWidth = 3.0f;

// The level picker, in world units (it is placed in world coordinates): one row per level,
// level 1 at the top.
inline constexpr float kPickerRowWidth = 0.95f;
inline constexpr float kPickerRowHeight = 0.6f;
inline constexpr float kPickerPitch = 0.74f;
inline constexpr int kPickerRows = 12;
inline constexpr float kPickerHeight = kPickerPitch * (kPickerRows - 1) + kPickerRowHeight;
inline constexpr float kPickerNumberScale = 0.9f;
inline constexpr float kPickerNumberWidth = 0.75f;  // at most, inside its row's plate

// Between two preview places, besides the tallest shape.
inline constexpr float kQueueSpacing = 0.2f;

}  // namespace hud

// Where everything goes for one screen: the camera, the board (the well's parent, scaled
// uniformly), the HUD widgets, the level picker and the area menus are centred in.
// Arrangements:
//   Tall       a column each side of the well, the picker's on the left and the queue's on
//              the right, both the full height; the score and the level above the well.
//   WideSplit  the picker at the left edge; the score and the level left of the well, the
//              queue right of it.
//   WideRight  the picker at the left edge; the score, the level and the queue right of the
//              well.
// Every widget lies inside the safe area less kMargin and no two overlap, for every screen
// whose aspect lies between 9:21 and 21:9 (and most others); the queue's box includes the
// fourth place its last shape glides in from.
struct SceneLayout {
    enum class Arrangement { Tall, WideSplit, WideRight };

    Arrangement arrangement = Arrangement::Tall;
    float cameraHalfHeight = 5.0f;  // camera at x = 0, y = 0: x = 0 is the view's centre
    Box screen;                     // world
    Box safe;                       // world

    float boardScale = 1.0f;
    Vec2 boardPosition;
    Box well;  // world: the well's frame box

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
    float queuePitch = 1.0f;        // world units from one place to the next, downward
    Box queue;
    Vec2 queueCaption;  // centre

    Vec2 pickerPosition;  // level 1's row centre when shown
    Box picker;

    Box menuArea;  // menus are centred over the well
};

// The layout for `screen` (pixels; a safe area that is empty or outside the screen counts as
// the whole screen), the well's frame and the preview's scale relative to the well.
SceneLayout ComputeLayout(const ScreenMetrics& screen, const WellFrame& frame, float queueScale);

}  // namespace tessfall::scene
