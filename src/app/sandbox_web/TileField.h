#pragma once

#include "platform/Engine.h"

namespace tessfall::sandbox {

// A load for measuring frames: `count` small bevelled hexagons in a grid 16 × 10 world units
// behind the sandbox scene (its whole layout), in a spread of colours, all turning every frame
// so each one's transform changes like a falling or animated tile's.
// count ≤ 0 adds nothing.
void AddTileField(Engine& engine, int count);

}  // namespace tessfall::sandbox
