#pragma once

#include "core/Rgba.h"
#include "view/ColorScheme.h"

namespace tessfall::scene {

// The colours the scene adds around the play field for one colour scheme. The play field's
// own colours (shapes, ghost, grid, destroyed blocks) are the scheme's (ColorScheme); these
// frame them: the screen's backdrop, the well's frame and the backing seen in the thin gaps
// between grid cells (close to the cells' colour, so the lattice reads as fine lines), the
// HUD's digits and captions, the water mark and the pause button.
struct Look {
    Rgba backdropTop;     // the backdrop's gradient, top of the screen
    Rgba backdropBottom;  // bottom of the screen; also the camera's clear colour
    Rgba wellPlate;       // the frame around the grid
    Rgba gridGaps;        // right behind the grid cells
    Rgba wellShadow;      // a soft rim around the plate
    Rgba digits;          // bevelled digits: the score, the level number
    Rgba captions;        // "SCORE", "LEVEL", "NEXT"
    Rgba flatDigits;      // flat digits, drawn on the level picker's coloured rows
    Rgba waterMark;       // the line across the well above which a landing ends the game
    Rgba pausePlate;      // the pause button's plate
    Rgba pauseBars;       // its two bars
};

Look LookFor(ColorScheme::Scheme scheme);

// How a menu button looks: its row in the button atlas (MenuTextures.h) and its colours.
enum class ButtonStyle { Primary = 0, Secondary = 1, Quiet = 2, Reward = 3 };
inline constexpr int kButtonStyleCount = 4;

// The menus' colours for one colour scheme: the veil over the game, the card the menu stands
// on, its texts, and each button style's face and label.
struct MenuLook {
    Rgba veil;                       // over the whole screen behind a menu; translucent
    Rgba panel;                      // the card
    Rgba panelRim;                   // a thin edge around the card
    Rgba panelShadow;                // a soft shadow under the card; translucent
    Rgba title;                      // "PAUSED", "GAME OVER", ...
    Rgba text;                       // captions and the continue offer's line
    Rgba ring;                       // around the continue countdown
    Rgba faces[kButtonStyleCount];   // a button's face, by style
    Rgba labels[kButtonStyleCount];  // its label
};

MenuLook MenuLookFor(ColorScheme::Scheme scheme);

}  // namespace tessfall::scene
