#pragma once

#include "platform/Engine.h"

namespace tessfall::sandbox {

// A load for measuring frames: `count` small bevelled hexagons in a grid behind the sandbox
// scene (covering its whole view, so the background is hidden), in a spread of colours, all
// turning every frame so each one's transform changes like a falling or animated tile's.
// count ≤ 0 adds nothing.
void AddTileField(Engine& engine, int count);

}  // namespace tessfall::sandbox
