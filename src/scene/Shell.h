#pragma once

#include "scene/GameScene.h"
#include "scene/MenuLayoutBehaviour.h"
#include "scene/Menus.h"
#include "shell/MainManager.h"

namespace tessfall {
class Engine;
}

namespace tessfall::scene {

// The application around a game scene: the menus (Menus.h), their layout, and the main
// manager that runs the game, with every menu event bound to its handler:
//   pause menu    onResume → PauseResume, onNewGame → PauseNewGame, onExit → PauseExit
//   continue menu onCancel → ContinueEndGame, onWatchAd → ContinueWatchAd
//   pause button  onClick → PauseGame (and the manager shows it only while no menu is)
// Roots added after the game scene's: MenuPlane (the veil), then Shell, which carries the
// MenuLayoutBehaviour and the MainManager. The advertising manager must be set up on the
// engine before the first frame and its connection must end before the scene goes (the
// manager listens for rewards).
struct Shell {
    MainManager* manager = nullptr;
    MenuLayoutBehaviour* menuLayout = nullptr;
    Menus menus;
};

Shell BuildShell(Engine& engine, const GameScene& game, ColorScheme::Scheme scheme);

// The whole app: the game scene and the shell around it.
struct GameApp {
    GameScene game;
    Shell shell;
};

GameApp BuildGameApp(Engine& engine, const GameSceneSettings& settings);

}  // namespace tessfall::scene
