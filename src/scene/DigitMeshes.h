#pragma once

#include "platform/Mesh.h"

#include <memory>

namespace tessfall::scene {

// The digit glyphs of the HUD, in the local units of a NumberBehaviour (digits 0.4 apart, 0.15
// more between groups of three): each fits a box kDigitWidth × kDigitHeight centred on its
// origin, drawn with a round pen kDigitStroke wide, so neighbouring digits keep a clear gap at
// every spacing the display uses.
inline constexpr float kDigitWidth = 0.3f;
inline constexpr float kDigitHeight = 0.5f;
inline constexpr float kDigitStroke = 0.08f;

// The glyph of `digit` (0–9): a flat plate, or a bevelled block whose rounded profile catches
// the light (its top kDigitStroke × 0.3 nearer the camera than its outline).
std::shared_ptr<Mesh> MakeDigitMesh(int digit, bool bevel);

}  // namespace tessfall::scene
