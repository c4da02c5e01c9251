#pragma once

#include "scene/Look.h"
#include "scene/WellFrame.h"
#include "tess/Tess.h"
#include "view/ColorScheme.h"
#include "view/FallGameBehaviour.h"

namespace tessfall {
class Scene;
class SceneObject;
}  // namespace tessfall

namespace tessfall::scene {

// The well and what stands behind it:
//   Backdrop  a gradient over the whole screen, far behind everything (the layout sizes it)
//   Board     the well's parent, which the layout scales and places; its coordinates are the
//             driver's parent coordinates of WellFrame. Under it:
//     WellShadow, WellPlate, GridGaps  plates behind the grid: a soft shadow, the rounded
//                            frame, and right behind the cells the colour of their gaps
//     WaterMark  a quiet line across the grid's top, the height above which a landing ends
//                the game
//     Game      the view driver (FallGameBehaviour) with its two holders, FallingShape and
//               GhostShape; its Init adds the grid, the block objects and the dust under it
struct PlayField {
    SceneObject* backdrop = nullptr;
    SceneObject* board = nullptr;
    SceneObject* driver = nullptr;
    FallGameBehaviour* game = nullptr;
};

// The backdrop and the board, with the driver set to the tessellation and scheme and left for
// Init; its HUD widgets are wired by the caller.
PlayField BuildPlayField(Scene& scene, Tess::TessTypes type, ColorScheme::Scheme scheme,
                         const Look& look, const WellFrame& frame);

}  // namespace tessfall::scene
