/*
 * Runs each frame in a fixed order: the game is started on the first pass, then a finished game
 * gets its continue offer or game-over menu, then Escape or a lost foreground opens the pause
 * menu. Stack changes all end in SwitchToMenu, which derives the game's pause state, the backdrop,
 * the pause button and the banner from the menu it is given. Button texts enter through the static
 * functions, which turn them into an Action for the registered instance.
 */
#include "shell/MainManager.h"

#include "lifecycle/GameBehaviour.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "shell/MenuBehaviour.h"
#include "shell/MenuContinueBehaviour.h"
#include "shell/MenuGameOverBehaviour.h"
#include "shell/MenuPauseBehaviour.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessfall {

namespace {

constexpr std::array<std::pair<std::string_view, MainManager::Action>, 5> kActionNames{{
    {"NewGame", MainManager::Action::NewGame},
    {"Resume", MainManager::Action::Resume},
    {"MainMenu", MainManager::Action::MainMenu},
    {"Quit", MainManager::Action::Quit},
    {"None", MainManager::Action::None},
}};

}  // namespace

MainManager::~MainManager() {
    // Another manager may have registered since; its registration must survive this one's end.
    if (mainInstance == this) {
        mainInstance = nullptr;
    }
}

void MainManager::Start() {
    AdManager::Prepare();
}

void MainManager::Update() {
    Engine& engine = GetEngine();
    AdManager::StaticUpdate();

    // The active manager: after a switch between apps the one that runs again takes the buttons'
    // messages back.
    mainInstance = this;
    // game stays null until this frame, so NewGame, PauseGame and Reward do nothing before it.
    if (frameNo == 0) {
        game = gameZembra;
        if (game != nullptr) {
            game->Init();
            game->GetSceneObject().SetActive(true);
        }
    }

    // The empty stack acts as the latch: once either menu is pushed, this branch is not taken
    // again while a menu is open.
    if (game != nullptr && game->IsGameOver() && TopMenu() == nullptr) {
        if (game->GameOverResurection().CanResurect() && AdManager::IsRewardedReady()) {
            continueMenu->GetSceneObject().SetActive(true);
            continueMenu->ResetCounter();
            // Reward leaves this flag set, so without the reset a press on an earlier offer could
            // put the no-advertisement note on this one.
            watchAdTried = false;
            PushMenu(continueMenu);
        } else {
            // With no offer up, the PopMenu inside finds an empty stack and returns.
            ContinueEndGame();
        }
    }

    const bool away = !engine.IsInForeground();
    if (!away) {
        awayPaused = false;
    }
    if (game != nullptr && !game->IsGameOver() && TopMenu() == nullptr) {
        // If the pause menu closed on this same key press in frame 120, lastSwitchFrame is 120 too
        // and the menu is not pushed straight back.
        const bool escape =
            engine.GetInput().IsKeyPressed(Key::Escape) && lastSwitchFrame != engine.FrameCount();
        if (escape || (away && !awayPaused)) {
            // Stays true for the rest of the absence, so a game resumed while still away is not
            // paused again in the next frame.
            awayPaused = away;
            PushMenu(pauseMenu);
        }
    }

    ++frameNo;
}

MenuBehaviour* MainManager::TopMenu() const {
    return menuStack.empty() ? nullptr : menuStack.back();
}

void MainManager::PushMenu(MenuBehaviour* menu) {
    if (menu == nullptr) {
        return;
    }
    menuStack.push_back(menu);
    SwitchToMenu(menu);
}

void MainManager::PopMenu() {
    if (menuStack.empty()) {
        return;
    }
    menuStack.pop_back();
    // TopMenu is null once the last menu has gone, and passing null lets the game run again.
    SwitchToMenu(TopMenu());
}

void MainManager::ClearMenuStack() {
    menuStack.clear();
    SwitchToMenu(nullptr);
}

bool MainManager::ContainsMenu(const MenuBehaviour* menu) const {
    return std::find(menuStack.begin(), menuStack.end(), menu) != menuStack.end();
}

void MainManager::SwitchToMenu(MenuBehaviour* menu) {
    lastSwitchFrame = GetEngine().FrameCount();
    // A menu is remembered at its first showing so that the loop below can hide it later; one
    // never switched to keeps the state the scene gave it.
    if (menu != nullptr && std::find(menus.begin(), menus.end(), menu) == menus.end()) {
        menus.push_back(menu);
    }
    for (MenuBehaviour* m : menus) {
        m->GetSceneObject().SetActive(m == menu);
    }
    if (game != nullptr) {
        game->SetPaused(menu != nullptr);
    }
    if (pauseButton != nullptr) {
        pauseButton->SetActive(menu == nullptr);
    }
    if (menu != nullptr) {
        menu->UpdateButtons();
        if (menuPlane != nullptr) {
            menuPlane->SetActive(!menu->IsTransparent);
        }
        if (menu->WithBottomBanner) {
            AdManager::ShowBanner();
            // Leaves before the HideBanner at the end, which all other paths reach.
            return;
        }
    } else if (menuPlane != nullptr) {
        menuPlane->SetActive(false);
    }
    AdManager::HideBanner();
}

MainManager::Action MainManager::StringToAction(std::string_view actionString) {
    for (const auto& [name, action] : kActionNames) {
        if (name == actionString) {
            return action;
        }
    }
    // A misspelt name such as "resume" becomes None, which counts as active: its button stays
    // shown, and pressing it only writes a log line.
    return Action::None;
}

void MainManager::ProcessMessage(std::string_view message) {
    if (mainInstance != nullptr) {
        mainInstance->InstProcessMessage(StringToAction(message));
    }
}

bool MainManager::IsMessageActive(std::string_view message) {
    return mainInstance == nullptr || mainInstance->InstIsMessageActive(StringToAction(message));
}

void MainManager::InstProcessMessage(std::string_view message) {
    InstProcessMessage(StringToAction(message));
}

void MainManager::InstProcessMessage(Action action) {
    // An inactive Resume would close the game-over menu only for the offer to come back.
    if (!InstIsMessageActive(action)) {
        return;
    }
    switch (action) {
        case Action::NewGame:
            if (game != nullptr) {
                // With a menu open, the fresh game is set up while still paused; clearing the
                // stack then lets it run.
                game->NewGame();
                ClearMenuStack();
                AdManager::ShowInterstitial();
            }
            break;
        case Action::Resume:
            // Emptying the stack is all that resuming takes, since SwitchToMenu(nullptr) unpauses
            // the game.
            ClearMenuStack();
            break;
        case Action::MainMenu:
            break;
        case Action::Quit:
            GetEngine().Quit();
            break;
        case Action::None:
            GetEngine().GetLog().Write("Action.None");
            break;
    }
}

bool MainManager::InstIsMessageActive(Action action) const {
    if (action == Action::Resume) {
        return game != nullptr && !game->IsGameOver();
    }
    return true;
}

void MainManager::ContinueEndGame() {
    // A WATCH AD that found nothing to show leaves the offer to run out: say why.
    const bool noAd =
        watchAdTried && AdManager::LastRewardMiss() == AdManager::RewardMiss::NotShown;
    watchAdTried = false;
    // When the offer was the only menu, this unpauses the game for a moment; the push in
    // ShowGameOverMenu pauses it again within the same call.
    PopMenu();
    ShowGameOverMenu(noAd ? MenuGameOverBehaviour::kNoteNoAd : std::string_view());
    AdManager::ShowInterstitial();
}

void MainManager::ContinueWatchAd() {
    watchAdTried = true;
    AdManager::ShowRewarded(*this);
}

void MainManager::PauseResume() {
    InstProcessMessage(Action::Resume);
}

void MainManager::PauseNewGame() {
    InstProcessMessage(Action::NewGame);
}

void MainManager::PauseExit() {
    GetEngine().Quit();
}

void MainManager::PauseGame() {
    if (game != nullptr && !game->IsGameOver() && TopMenu() == nullptr) {
        PushMenu(pauseMenu);
    }
}

void MainManager::Reward(bool success) {
    if (game == nullptr || !game->IsGameOver()) {
        return;
    }
    // Takes off whatever is on top: the offer, or the game-over menu if the countdown ran out
    // before the outcome came.
    PopMenu();
    if (success) {
        game->GameOverResurection().Resurect();
        game->DoResurectionLogic();
    } else {
        ShowGameOverMenu(AdManager::LastRewardMiss() == AdManager::RewardMiss::ClosedEarly
                             ? MenuGameOverBehaviour::kNoteClosedEarly
                             : MenuGameOverBehaviour::kNoteNoAd);
    }
}

void MainManager::ShowGameOverMenu(std::string_view note) {
    if (game == nullptr) {
        return;
    }
    // The note and numbers are set before the push, so the menu is already filled in when its
    // object is activated.
    menuGameOver->SetNote(note);
    menuGameOver->SetScore(game->GetScore());
    menuGameOver->SetBest(game->GetBest());
    PushMenu(menuGameOver);
}

}  // namespace tessfall
