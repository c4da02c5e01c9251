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
//   {"tess": "Tri1", "scheme": "light", "frames": 5000, "score": 1234, "level": 3,
//    "best": 2000, "menu": "gameOver",
//    "shape": {"id": 7, "rotation": 1.0472, "x": 0.5, "y": 12.25}, "blocks": 41,
//    "muted": false, "pauseButton": {"x": 323, "y": 10, "width": 57, "height": 57},
//    "hints": false}
// scheme: the colours shown; frames: frames run so far, this one included; level: the number
// the HUD shows (1-based); best: the best score stored for this tiling (each keeps its own);
// menu: the top menu's name ("pause", "continue", "gameOver") or null; shape: the falling shape
// (its catalogue id, radians turned since it came in, its centre in logic units) or null when none
// is falling; blocks: landed blocks in the well; muted: the sound is off; pauseButton: the pause
// button's touch area in pixels of the drawable from its top-left corner, or null while it is
// hidden (under a menu); hints: the first game's hints are on screen now (Hints.h).
std::string StatusRecord(Engine& engine, Tess::TessTypes tess, const FallGameBehaviour& game,
                         const MainManager& manager, bool hintsShown);

}  // namespace tessfall::scene
