/*
 * Keeps a game's state between rounds: a new game and a continue both clear the flags, but only
 * NewGame restores the continues.
 */
#include "lifecycle/GameBehaviour.h"

#include "platform/Engine.h"

namespace tessfall {

void GameBehaviour::DoResurectionLogic() {
    gameOver = false;
    paused = false;
}

void GameBehaviour::NewGame() {
    gameOver = false;
    paused = false;
    GameOverResurection().Reset();
}

std::int32_t GameBehaviour::GetScore() {
    return 0;
}

GameBehaviour::IGameOverResurection& GameBehaviour::GameOverResurection() {
    // Made on first use, so setting a null policy brings back the default of one continue.
    if (!_gameOverResurection) {
        _gameOverResurection = std::make_unique<SimpleGameOverContinue>(1);
    }
    return *_gameOverResurection;
}

void GameBehaviour::SetGameOverResurection(std::unique_ptr<IGameOverResurection> policy) {
    _gameOverResurection = std::move(policy);
}

std::int32_t GameBehaviour::GetBest() {
    return GetEngine().GetPreferences().RaiseInt(BestScoreKey(), GetScore(), 0);
}

}  // namespace tessfall
