#pragma once

#include "logic/ShapeRandom.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessfall::bots {

// The shape draws of one game the tool plays or replays: the scripted values first, one per
// draw, then the generator seeded with `seed` from its first draw. Every value handed out is
// recorded, so a played game can be written as a script, unless recording is off: a game that
// runs for hours (the programs' own draws, game after game) keeps no record that grows with
// every shape.
//
// Identity: Source() hands out callables that share this object's state, and so do copies of a
// game made with one. While frozen, draws return 0 and neither advance nor record anything: the
// greedy bot freezes the draws while it tries placements on copies of the game, so that the
// real game's sequence is untouched. The shared state takes no lock: the draws, their callables
// and the games made with them belong to one thread at a time.
class ShapeDraws {
  public:
    enum class Recording { Kept, Off };

    ShapeDraws(std::uint32_t seed, std::vector<int> scripted,
               Recording recording = Recording::Kept);

    RandomSource Source();
    const std::vector<int>& Drawn() const { return state->drawn; }
    void SetFrozen(bool frozen) { state->frozen = frozen; }

  private:
    struct State {
        explicit State(std::uint32_t seed) : generator(seed) {}
        int Next(int n);

        ShapeRandom generator;
        std::vector<int> scripted;
        std::size_t nextScripted = 0;
        std::vector<int> drawn;
        bool frozen = false;
        bool recording = true;
    };

    std::shared_ptr<State> state;
};

}  // namespace tessfall::bots
