#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <memory>

namespace tessfall {

// The base of a game's scene component: what the shell needs from any game. It holds whether
// the game is over, whether it is paused (a menu is shown), and how many continues after a game
// over are left (the resurrection policy); and it keeps the best score in the engine's
// preference store, under "bestScore" unless the game keeps it under a key of its own
// (BestScoreKey). The main manager reaches the game only through here.
class GameBehaviour : public Component {
  public:
    // The best score's key in the preference store (a "best..." key: of two values the store
    // keeps the higher, PreferenceStore.h); the status record reads it too.
    static constexpr const char* KeyBestScore = "bestScore";

    // The resurrection policy: how many continues a game grants.
    class IGameOverResurection {
      public:
        virtual ~IGameOverResurection() = default;
        // Restores the continues available at the start of a game.
        virtual void Reset() = 0;
        // One more continue is available.
        virtual bool CanResurect() const = 0;
        // Consumes one continue; called only after CanResurect() said yes.
        virtual void Resurect() = 0;
    };

    // A fixed number of continues per game.
    class SimpleGameOverContinue : public IGameOverResurection {
      public:
        explicit SimpleGameOverContinue(std::int32_t initialResurectionAvailable)
            : initialResurectionAvailable(initialResurectionAvailable),
              resurectionAvailable(initialResurectionAvailable) {}
        void Reset() override { resurectionAvailable = initialResurectionAvailable; }
        bool CanResurect() const override { return resurectionAvailable > 0; }
        void Resurect() override { --resurectionAvailable; }

      protected:
        std::int32_t initialResurectionAvailable;
        std::int32_t resurectionAvailable;
    };

    // Builds the game's scene and starts its first game; called once by the main manager.
    virtual void Init() = 0;
    // Continues a game that is over, after a continue was granted: clears both flags.
    virtual void DoResurectionLogic();
    // Starts a fresh game: clears both flags and resets the continue policy.
    virtual void NewGame();
    // The current game's score; 0 here.
    virtual std::int32_t GetScore();
    // The key GetBest keeps the best under: KeyBestScore here. A "best..." key.
    virtual const char* BestScoreKey() const { return KeyBestScore; }

    // The policy in use; a SimpleGameOverContinue of one continue per game unless one was set.
    IGameOverResurection& GameOverResurection();
    void SetGameOverResurection(std::unique_ptr<IGameOverResurection> policy);

    void GameOver() { gameOver = true; }
    bool IsGameOver() const { return gameOver; }
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    void SetPaused(bool value) { paused = value; }
    bool IsPaused() const { return paused; }

    // The best score: the higher of the current score and the stored best, which another copy of
    // the game on the same store may have raised since this one started; replaced and saved at
    // once when the current score beats it.
    std::int32_t GetBest();

  private:
    bool gameOver = false;
    bool paused = false;
    std::unique_ptr<IGameOverResurection> _gameOverResurection;
};

}  // namespace tessfall
