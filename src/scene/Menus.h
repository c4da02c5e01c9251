#pragma once

#include "scene/Box.h"
#include "scene/Look.h"
#include "shell/ButtonBehaviour.h"
#include "shell/MenuBehaviour.h"
#include "shell/MenuContinueBehaviour.h"
#include "shell/MenuGameOverBehaviour.h"
#include "shell/MenuPauseBehaviour.h"
#include "tess/Tess.h"
#include "view/ColorScheme.h"

#include <string_view>
#include <vector>

namespace tessfall {
class Scene;
class SceneObject;
class TextLabel;
}  // namespace tessfall

namespace tessfall::scene {

// One button of a menu, a direct child of its menu's object (so the menu shows or hides it by
// its action): the object carries the collider, the ButtonBehaviour and the base (atlas column
// 0 of its style's row, a lip showing below the face); its two children, which pulse and
// shrink while held, are the face (column 1) and the label.
struct MenuButton {
    ButtonBehaviour* button = nullptr;
    SceneObject* face = nullptr;
    TextLabel* label = nullptr;
};

// A menu's object (a child of the menu anchor, placed and scaled by MenuLayoutBehaviour) with
// the box of its card (its shadow included) in the menu's own units.
struct MenuFrame {
    MenuBehaviour* menu = nullptr;
    Box panel;
};

// The four menus, each on a card with a title, and the veil shown behind them:
//   MainMenu   "TESSFALL"; PLAY ("NewGame"), QUIT ("Quit"); with the banner; held, never shown
//              by the game's flows
//   PauseMenu  "PAUSED"; a table of buttons (MenuLayout.h's ButtonGrid): RESUME across the top,
//              then NEW GAME and the other tiling's name (TRIANGLES or HEXAGONS), the next
//              scheme's name (LIGHT, DARK or CONTRAST), SOUND ON or SOUND OFF (as the sound is
//              now) and QUIT, which call the menu's own Resume, NewGame, SwitchTiling,
//              CycleScheme, ToggleSound and Exit (the messages "Resume", "NewGame" and "Quit"
//              say when they are shown). Six buttons go two to a row, RESUME beside NEW GAME.
//   ContinueMenu  "CONTINUE?", a line offering the advertisement, the countdown in a ring;
//              WATCH AD (pulsing) and NO THANKS, which call WatchAd and Cancel
//   GameOverMenu  "GAME OVER", a note under it (MenuGameOverBehaviour::SetNote), the score and
//              the best score side by side; PLAY AGAIN across (pulsing, "NewGame"), then the
//              other tiling's name (SwitchTiling) beside QUIT ("Quit"); with the banner
// Menus are inactive until the main manager shows one; the events of the pause and continue
// menus are bound by the caller (GameSession.cpp). The objects' names are the menus' names in
// status records: "mainMenu", "pause", "continue", "gameOver".
struct Menus {
    SceneObject* plane = nullptr;  // the veil over the game, a root sized by the layout
    MenuBehaviour* main = nullptr;
    MenuPauseBehaviour* pause = nullptr;
    MenuContinueBehaviour* offer = nullptr;
    MenuGameOverBehaviour* over = nullptr;

    MenuButton mainPlay, mainQuit;
    MenuButton pauseResume, pauseNewGame, pauseTiling, pauseScheme, pauseSound, pauseQuit;
    MenuButton offerWatch, offerDecline;
    MenuButton overNewGame, overTiling, overQuit;

    std::vector<MenuFrame> frames;  // main, pause, continue, game over
};

// Builds the menus of an app on `tess` under `anchor` (in front of it) and the veil as a root,
// in the colours of the scheme.
Menus BuildMenus(Scene& scene, Tess::TessTypes tess, ColorScheme::Scheme scheme,
                 SceneObject& anchor);

// The tiling button's label: the name of the tiling it switches to.
std::string_view TilingButtonLabel(Tess::TessTypes tess);
// The scheme button's label in `scheme`: the name of the scheme it switches to (NextScheme).
std::string_view SchemeButtonLabel(ColorScheme::Scheme scheme);
// The sound button's label: the sound as it is now.
std::string_view SoundButtonLabel(bool muted);

}  // namespace tessfall::scene
