#pragma once

#include "platform/Screen.h"
#include "scene/Box.h"
#include "scene/Layout.h"

#include <vector>

namespace tessfall::scene {

// The sizes menus are built with (Menus.cpp), in a menu's own units, and placed with
// (PlaceMenu). A menu stands on a card centred on its origin; the layout scales it uniformly
// (one menu unit is a world unit at scale 1) and keeps it inside the safe area.
namespace menu {

inline constexpr float kPanelWidth = 8.0f;
inline constexpr float kPanelPadding = 0.5f;
inline constexpr float kPanelRadius = 0.5f;
inline constexpr float kTitleHeight = 0.95f;  // a title's text line
inline constexpr float kTitleGap = 0.35f;     // below the title
inline constexpr float kLineHeight = 0.42f;   // a line of text, a caption
inline constexpr float kButtonWidth = 6.6f;
inline constexpr float kButtonHeight = 1.6f;
inline constexpr float kButtonGap = 0.32f;
inline constexpr float kButtonLip = 0.12f;  // the base showing below a button's face
inline constexpr float kLabelHeight = 0.64f;
// A button of a two-column row (ButtonGrid) and its label, sized so that a word of up to nine
// capitals ("TRIANGLES", "SOUND OFF") keeps clear of the face's rounded ends.
inline constexpr float kHalfButtonWidth = (kButtonWidth - kButtonGap) * 0.5f;
inline constexpr float kHalfLabelHeight = 0.5f;
// The game-over menu's note under its title: why no advertisement gave a continue.
inline constexpr float kNoteHeight = 0.4f;
inline constexpr float kNumberScale = 1.4f;  // score digits: 0.7 units tall
// The game-over menu's score and best each keep to a column this wide, centred on its half of
// the card: a quarter unit inside the card's edge and half a unit from the other column. Six
// digits fit at full size; a longer number is drawn smaller to stay in its column.
inline constexpr float kNumberColumnWidth = 3.5f;
inline constexpr float kRingDiameter = 2.1f;
inline constexpr float kRingWidth = 0.16f;

// Never larger than built, nor than a phone shows it on a big screen (a button at most
// kMaxButtonDp tall); a smaller screen shrinks the menu, but a button stays at least
// kMinButtonDp tall: 9 mm at 160 dp to the inch, which is also more than 44 CSS px.
inline constexpr float kMaxScale = 1.0f;
inline constexpr float kMinButtonDp = 57.0f;
inline constexpr float kMaxButtonDp = 80.0f;
// Kept free inside the safe area's edges, world units.
inline constexpr float kMargin = 0.3f;
// The banner across the bottom of the safe area: 50 dp at the least, at most 90 dp and 15 % of
// the screen's height; a menu that shows it keeps above the tallest it can be, and this gap.
inline constexpr float kBannerMinDp = 50.0f;
inline constexpr float kBannerMaxDp = 90.0f;
inline constexpr float kBannerMaxShare = 0.15f;
inline constexpr float kBannerGap = 0.2f;

}  // namespace menu

// Where `count` buttons go in a table of two columns, row by row from the top: with an odd
// count the first (the menu's main action) takes a whole row, so five and six buttons both
// take three rows. Boxes in a menu's units, centred on x = 0, from y = 0 at the table's top
// downward, kButtonGap apart.
std::vector<Box> ButtonGrid(int count);

// Where one menu goes on a screen: its origin in the world, its uniform scale, and the world box
// of its card.
struct MenuPlacement {
    Vec2 center;
    float scale = 1.0f;
    Box panel;
};

// Pixels per density-independent unit; 1 where the screen reports none.
float PixelsPerDp(const ScreenMetrics& screen);
// World units per screen pixel under the layout's camera.
float WorldPerPixel(const SceneLayout& layout, const ScreenMetrics& screen);

// The room a menu may take: the safe area less the margin, and less the banner's height for a
// menu that shows it.
Box MenuRoom(const SceneLayout& layout, const ScreenMetrics& screen, bool withBanner);

// The menu whose card is `panel` (its own units): as large as the room allows up to
// kMaxScale and kMaxButtonDp, never so small that a button falls below kMinButtonDp; centred
// on `anchor` (the well's centre) as far as the room allows.
MenuPlacement PlaceMenu(const SceneLayout& layout, const ScreenMetrics& screen, const Box& panel,
                        bool withBanner, Vec2 anchor);

}  // namespace tessfall::scene
