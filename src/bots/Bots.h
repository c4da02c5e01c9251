#pragma once

#include "bots/PlacementCost.h"
#include "bots/ShapeDraws.h"
#include "bots/WellModel.h"
#include "logic/FallGameLogic.h"

#include <cstdint>
#include <memory>
#include <optional>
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

// A player: the input of the next step from the game and the previous step's output (null
// before the first step). A bot plays one game, on that game's thread; bots on several threads
// share only the immutable tilings.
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
    // Where the latest plan's shape would land (StepOutput::ghostPosition just before its
    // drop, in the trial). A player whose fall differs from the trial's (the view holds the
    // fall for a moment after each turn, so the shape moves at other heights, where other
    // columns are within reach) steers the ghost to it instead of counting column steps.
    Vec2 PlannedLanding() const { return plan.landing; }

  private:
    struct Plan {
        std::vector<Intent> intents;
        std::vector<StepInput> inputs;
        std::vector<Vec2> expected;  // shapePosition after each input
        Vec2 landing;                // ghostPosition after the last input
        double cost = 0.0;
    };
    // A copy of the game played with the inputs the real game will get, and what it was fed.
    struct Trial {
        explicit Trial(const FallGameLogic& game) : game(game) {}
        // This trial made a copy of `other`, in its own storage.
        void CopyFrom(const Trial& other);
        // Plays one frame of `intent`; false when the shape landed (or the game ended).
        bool Step(const Intent& intent);

        FallGameLogic game;
        StepOutput last;
        Plan played;
    };

    void MakePlan(const FallGameLogic& game, const StepOutput& previous);
    // The turn `turns` × `sign`, then column steps each way from it, each weighed.
    void TryTurn(const FallGameLogic& game, const StepOutput& previous, int turns, int sign);
    void TryColumns(float direction);
    // Keeps the trial's inputs as the plan when its ghost costs strictly less.
    void Consider(const Trial& trial);

    ShapeDraws& draws;
    WellModel well;
    PlacementCost placementCost;
    Plan plan;
    bool havePlan = false;
    std::size_t nextInput = 0;
    bool dropped = false;
    std::int64_t divergences = 0;
    // The trials of a plan: the turned shape, and it moved column by column. Made once, then
    // set to each new game state in place.
    std::optional<Trial> turned;
    std::optional<Trial> moved;
};

}  // namespace tessfall::bots
