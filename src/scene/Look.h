#pragma once

#include "core/Rgba.h"
#include "view/ColorScheme.h"

namespace tessfall::scene {

// The colours the scene adds around the play field for one colour scheme. The play field's
// own colours (shapes, ghost, grid, destroyed blocks) are the scheme's (ColorScheme); these
// frame them: the screen's backdrop, the well's frame and the backing seen in the thin gaps
// between grid cells (close to the cells' colour, so the lattice reads as fine lines), the
// HUD's digits and captions.
struct Look {
    Rgba backdropTop;     // the backdrop's gradient, top of the screen
    Rgba backdropBottom;  // bottom of the screen; also the camera's clear colour
    Rgba wellPlate;       // the frame around the grid
    Rgba gridGaps;        // right behind the grid cells
    Rgba wellShadow;      // a soft rim around the plate
    Rgba digits;          // bevelled digits: the score, the level number
    Rgba captions;        // "SCORE", "LEVEL", "NEXT"
    Rgba flatDigits;      // flat digits, drawn on the level picker's coloured rows
};

Look LookFor(ColorScheme::Scheme scheme);

}  // namespace tessfall::scene
