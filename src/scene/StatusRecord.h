#pragma once

#include "tess/Tess.h"

#include <string>

namespace tessfall {
class Engine;
class FallGameBehaviour;
class MainManager;
}  // namespace tessfall

namespace tessfall::scene {

// The state of a running app as one JSON object, for the program's --status file and the web
// page's tests:
//   {"tess": "Tri1", "frames": 5000, "score": 1234, "level": 3, "best": 2000,
//    "menu": "gameOver", "shape": {"id": 7, "rotation": 1.0472, "x": 0.5, "y": 12.25},
//    "blocks": 41, "hints": false}
// frames: frames run so far, this one included; level: the number the HUD shows (1-based);
// best: the best score stored; menu: the top menu's name ("pause", "continue", "gameOver") or
// null; shape: the falling shape (its catalogue id, radians turned since it came in, its
// centre in logic units) or null when none is falling; blocks: landed blocks in the well;
// hints: the first game's hints are on screen now (Hints.h).
std::string StatusRecord(Engine& engine, Tess::TessTypes tess, const FallGameBehaviour& game,
                         const MainManager& manager, bool hintsShown);

}  // namespace tessfall::scene
