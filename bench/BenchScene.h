#pragma once

#include "platform/Engine.h"

namespace tessfall::bench {

// The scene both frame-loop benchmarks measure, the size of a full well plus HUD: a 16 × 60
// well of bevelled, lit hexagons that a component switches, recolours and nudges in depth every
// frame, as the view driver does; a falling shape of 10 tiles, 10 ghost tiles and 10 faded dust
// tiles, turned and moved every frame; 8 unlit HUD boxes with colliders; a score label
// rewritten every frame and a level label. Sets the main camera to frame it. Returns the number
// of objects made, holders included.
int BuildTileScene(Engine& engine);

}  // namespace tessfall::bench
