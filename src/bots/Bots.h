#pragma once

#include "bots/ShapeDraws.h"
#include "logic/FallGameLogic.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace tessfall::bots {

using StepInput = FallGameLogic::StepInput;
using StepOutput = FallGameLogic::StepOutput;

// The simulated frame: 60 frames per second of game time.
inline constexpr float kFrameTime = 1.0f / 60.0f;
// Seconds per logic unit of the last approach to a landing place (the view's touch wait).
inline constexpr float kTouchWaitTime = 0.95f;
// The fall the view sends for a drop.
inline constexpr float kDropFall = 5000.0f;

// What a player asks for in one frame, as keys would: a turn, a sideways move, the fast fall
// (S held), a drop (Space).
struct Intent {
    int rotation = 0;
    float move = 0.0f;
    bool fast = false;
    bool drop = false;
};

// The input the view would send for `intent`: the game level's speed over one frame (fifteen
// times that when fast, 5000 for a drop), and, once the shape is within one frame's fall of
// its ghost, exactly the rest of the way, or 1/kTouchWaitTime units per second once there.
StepInput MakeInput(const FallGameLogic& game, const StepOutput* previous, const Intent& intent);

// The well as the bots see it: every mapping index with its level and its column (the tiles
// of one centre x, bottom to top).
class WellModel {
  public:
    explicit WellModel(const FallGameLogic& game);

    int LevelCount() const { return static_cast<int>(levels.size()); }
    // Level of an index, -1 outside the well.
    int LevelOf(int index) const { return levelOf[static_cast<std::size_t>(index)]; }
    const std::vector<std::vector<int>>& Levels() const { return levels; }
    const std::vector<std::vector<int>>& Columns() const { return columns; }
    // Indices of the well's tiles that share an edge with the tile at `index`.
    const std::vector<int>& Neighbours(int index) const {
        return neighbours[static_cast<std::size_t>(index)];
    }
    // Distinct levels among `indices`.
    int CountLevels(const std::vector<int>& indices) const;

  private:
    std::vector<int> levelOf;
    std::vector<std::vector<int>> levels;   // indices of each level, lowest level first
    std::vector<std::vector<int>> columns;  // indices of each column, bottom first
    std::vector<std::vector<int>> neighbours;
};

// A player: the input of the next step from the game and the previous step's output (null
// before the first step).
class Bot {
  public:
    virtual ~Bot() = default;
    virtual StepInput NextInput(const FallGameLogic& game, const StepOutput* previous) = 0;
    // Plans that the game did not follow as the trial on its copy did (should stay 0).
    virtual std::int64_t Divergences() const { return 0; }
};

// Plausible random play: every frame a chance of a turn, of a push sideways of up to 2.5
// columns, of the fast fall and, rarely, of a drop.
class RandomBot final : public Bot {
  public:
    explicit RandomBot(std::uint32_t seed) : rng(seed) {}
    StepInput NextInput(const FallGameLogic& game, const StepOutput* previous) override;

  private:
    std::mt19937 rng;
};

// For each new shape, tries every turn and every column it can reach by one column step per
// frame, on copies of the game fed the very inputs the real game will get (draws frozen), reads
// each ghost, and picks the placement with the fewest holes and the lowest stack, favouring
// cleared rows. Then plays the chosen inputs and drops.
class GreedyBot final : public Bot {
  public:
    GreedyBot(const FallGameLogic& game, ShapeDraws& draws);
    StepInput NextInput(const FallGameLogic& game, const StepOutput* previous) override;
    std::int64_t Divergences() const override { return divergences; }

    // The placement for the shape that `previous` brought in, as a player at the keys would
    // make it: one intent per frame (turns, then column steps), ending in a drop. For players
    // that go through the view's input instead of calling NextInput.
    std::vector<Intent> PlanIntents(const FallGameLogic& game, const StepOutput& previous);

  private:
    struct Plan {
        std::vector<Intent> intents;
        std::vector<StepInput> inputs;
        std::vector<Vec2> expected;  // shapePosition after each input
        double cost = 0.0;
    };

    void MakePlan(const FallGameLogic& game, const StepOutput& previous);
    // Cost of the placement at the ghost of `trial` (lower is better).
    double PlacementCost(const FallGameLogic& trial) const;
    void Consider(const FallGameLogic& trial, const std::vector<Intent>& intents,
                  const std::vector<StepInput>& inputs, const std::vector<Vec2>& expected);

    ShapeDraws& draws;
    WellModel well;
    Plan plan;
    bool havePlan = false;
    std::size_t nextInput = 0;
    bool dropped = false;
    std::int64_t divergences = 0;
    // Scratch for PlacementCost.
    mutable std::vector<std::int32_t> board;
    mutable std::vector<char> reached;
    mutable std::vector<int> pending;
};

}  // namespace tessfall::bots
