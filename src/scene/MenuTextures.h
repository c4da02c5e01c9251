#pragma once

#include "core/Vec2.h"
#include "platform/Texture.h"
#include "scene/Look.h"

#include <memory>

namespace tessfall::scene {

// The menu buttons' atlas: 2 columns × 16 rows of cells, one row per button style
// (ButtonStyle), the rest unused. Column 0 is a button's base, the darker body seen below and,
// while it is pressed, around its face; column 1 the face itself, shaded from a light top to
// its style's colour with a bright rim along the top. A "_MainTex" offset of (column × 0.5,
// row × −0.0625) moves a mesh mapped onto cell (0, 0) (ButtonAtlasCell) onto any other.
inline constexpr int kButtonAtlasColumns = 2;
inline constexpr int kButtonAtlasRows = 16;
// The faces change only from top to bottom, so a cell is two texels wide.
inline constexpr int kButtonCellWidth = 2;    // texels
inline constexpr int kButtonCellHeight = 32;  // texels

std::shared_ptr<Texture> MakeButtonAtlas(const MenuLook& look);

// Cell (0, 0)'s texture rectangle, the top-left cell, half a texel in from its edges so that
// filtering never reaches a neighbouring cell.
struct AtlasCell {
    Vec2 uvMin;
    Vec2 uvMax;
};
AtlasCell ButtonAtlasCell();

// The "_MainTex" offset that shows a cell through a mesh mapped onto cell (0, 0).
constexpr Vec2 ButtonAtlasOffset(int column, int row) {
    return {static_cast<float>(column) * 0.5f, static_cast<float>(row) * -0.0625f};
}

}  // namespace tessfall::scene
