#pragma once

#include "core/Vec2.h"
#include "logic/FallGameLogic.h"
#include "scene/Box.h"

namespace tessfall::scene {

// Where a game's well lies in the coordinates of the view driver's parent (the board), before
// the layout scales the board. The driver maps the rules' logic coordinates into the board by
// its own rule — the well's tile centres span 14 units across, centred on x = 0, logic y = 0
// at −19 — which `scale` and `origin` restate so that the layout can plan around it.
struct WellFrame {
    float scale = 1.0f;  // board units per logic unit
    Vec2 origin;         // the board point of logic (0, 0)

    // Board units: the background grid's cells, below the game-over water mark.
    Box grid;
    // Board units: the rounded frame plate around the grid, and its soft shadow.
    Box plate;
    Box shadow;
    // Board units: everything the player can ever see of the play field: the well's cells
    // across, from the frame's shadow at the floor up to the highest place a shape reaches
    // after coming in (turned any way).
    Box box;
    // Board units: where a new shape shows as it comes in, turned any way (above the grid,
    // centred across the well); nothing may cover it.
    Box entry;
    // Board units: the height above which a landed block ends the game (the grid's top).
    float waterMarkY = 0.0f;
    // Logic units: twice the farthest reach in x and in y of a coming shape's polygons from
    // its centre, at rotation 0 (what one place of the preview queue, whose shapes sit
    // centred on its origin, must hold at queue scale 1).
    Vec2 shapeExtent;

    Vec2 ToBoard(Vec2 logic) const { return origin + logic * scale; }
};

// The frame of `logic`'s well and catalogue (the same for every game of one tessellation).
WellFrame MeasureWell(const FallGameLogic& logic);

}  // namespace tessfall::scene
