#pragma once

#include "platform/Component.h"
#include "shell/AdManager.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessfall {

class GameBehaviour;
class MenuBehaviour;
class MenuContinueBehaviour;
class MenuGameOverBehaviour;
class MenuPauseBehaviour;
class SceneObject;

// The application around the game: the single top-level component. It starts the game in its
// first frame, keeps a stack of menus of which the top one alone is shown, pauses the game while
// any menu is open, shows the backdrop and the banner as the top menu asks, and runs the end of
// a game: the continue offer for a rewarded advertisement, the game-over menu with the score and
// the best score, interstitials at a new game and at game over. Buttons send it action names;
// the menus' events are bound to its handlers when the scene is built.
//
// A game in play also pauses (the pause menu is pushed, as Escape does) when the app leaves the
// foreground, once per time away; it stays paused when the app comes back, until the player
// resumes.
//
// mainInstance is the manager whose frame ran last (a scene may hold one app per tiling, one
// active at a time); a manager going away clears it, so none outlives its scene. AdManager must be
// set up before the first frame (Start prepares the advertisements), and the connection must end
// before this manager goes: the manager is the reward listener. The manager, mainInstance and the
// menus are the frame thread's alone.
class MainManager : public Component, public AdManager::RewardResultListener {
  public:
    // What a button's message can name.
    enum class Action { NewGame = 0, Resume = 1, MainMenu = 2, Quit = 3, None = 4 };

    // Set in the scene. gameZembra is required; the menus are required by the flows that show
    // them.
    SceneObject* menuPlane = nullptr;  // backdrop behind a menu that is not transparent
    GameBehaviour* gameZembra = nullptr;
    MenuBehaviour* menuMain = nullptr;  // held; no flow shows it
    MenuGameOverBehaviour* menuGameOver = nullptr;
    MenuContinueBehaviour* continueMenu = nullptr;
    MenuPauseBehaviour* pauseMenu = nullptr;
    // The pause button on the play field, optional: shown exactly while no menu is.
    SceneObject* pauseButton = nullptr;

    ~MainManager() override;

    // Starts loading one interstitial and one rewarded advertisement.
    void Start() override;
    // The pause clock of the advertisements; in the first frame the game's start; then the end
    // of a game (continue offer or game-over menu) and the pause on Escape or on leaving the
    // foreground.
    void Update() override;

    // The menu stack. The top menu is the one shown; none when the stack is empty.
    MenuBehaviour* TopMenu() const;
    void PushMenu(MenuBehaviour* menu);
    // Pops the top menu and shows the next; on an empty stack nothing at all.
    void PopMenu();
    // Empties the stack and shows no menu (also when it was empty).
    void ClearMenuStack();
    bool ContainsMenu(const MenuBehaviour* menu) const;
    // Shows menu (null: none) and hides every other menu shown before; pauses the game exactly
    // while a menu is shown; the backdrop while a menu that is not transparent is shown; the
    // banner while the menu asks for it; the pause button while no menu is.
    void SwitchToMenu(MenuBehaviour* menu);

    GameBehaviour* getGame() const { return gameZembra; }
    MenuBehaviour* getMenuMain() const { return menuMain; }
    MenuGameOverBehaviour* getMenuGameOver() const { return menuGameOver; }

    // The action of that exact name (case matters); None for any other text.
    static Action StringToAction(std::string_view actionString);
    // Both ignored before the first manager's first frame, where every action counts as active.
    static void ProcessMessage(std::string_view message);
    static bool IsMessageActive(std::string_view message);
    void InstProcessMessage(std::string_view message);
    // NewGame: a fresh game, no menu, an interstitial when allowed; Resume: no menu; MainMenu:
    // nothing; Quit: the app ends; None: "Action.None" in the log. An action that is not active
    // (Resume while the game is over) does nothing.
    void InstProcessMessage(Action action);
    // True unless the action is Resume and there is no game or it is over.
    bool InstIsMessageActive(Action action) const;

    // Handlers bound to the menus' events.
    // The continue given up: the game-over menu with score and best, an interstitial if allowed.
    void ContinueEndGame();
    // The rewarded advertisement for a continue; its outcome comes to Reward.
    void ContinueWatchAd();
    void PauseResume();
    void PauseNewGame();
    void PauseExit();
    // The pause button's release: what Escape does during play (the pause menu, while a game
    // is running and no menu is open).
    void PauseGame();

    // The outcome of the rewarded advertisement. true: the continue menu goes, one continue is
    // used and the game plays on; false: the game-over menu. Ignored unless the game is over
    // (an outcome that finds the game running has nothing to continue).
    void Reward(bool success) override;

    // The registered manager, or null.
    static MainManager* GetInstance() { return mainInstance; }
    // Forgets the registered manager (tests and programs that tear a scene down by other means).
    static void ResetInstance() { mainInstance = nullptr; }

  private:
    // The game-over menu with the score, the best and the note (empty: none).
    void ShowGameOverMenu(std::string_view note);

    static inline MainManager* mainInstance = nullptr;

    GameBehaviour* game = nullptr;          // the running game, from the first frame on
    std::vector<MenuBehaviour*> menus;      // every menu switched to, in first-use order
    std::vector<MenuBehaviour*> menuStack;  // open menus, top last
    std::int32_t frameNo = 0;               // frames run
    // The engine frame of the latest menu switch: a menu that closed in this frame has taken
    // this frame's Escape, whichever of us ran first.
    std::int64_t lastSwitchFrame = -1;
    // The app left the foreground and its pause was handled; cleared when it comes back.
    bool awayPaused = false;
    // WATCH AD was pressed on the continue offer now up.
    bool watchAdTried = false;
};

}  // namespace tessfall
