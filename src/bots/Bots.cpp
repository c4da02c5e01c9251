/*
 * Turns what a player wants into the input of one game step, and plays either by chance or by
 * search. When a new shape arrives, the searching player tries turns and column steps on copies of
 * the game, has each ghost costed and keeps the cheapest run of inputs. Later frames hand those
 * inputs out one at a time, checking the real shape against the position the copy reached, and
 * finish with a drop. The copies and the cost tables are kept between plans and reset for each
 * one.
 */
#include "bots/Bots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessfall::bots {
namespace {

// In both cases the shape being steered is gone, so the output's positions no longer describe it.
bool Landed(const StepOutput& output) {
    return output.newShapeCreated || output.gameOver;
}

}  // namespace

StepInput MakeInput(const FallGameLogic& game, const StepOutput* previous, const Intent& intent) {
    StepInput input;
    input.rotationRequest = intent.rotation;
    input.moveRequest = intent.move;
    input.fall = kFrameTime * game.score.GetSpeed();
    if (intent.fast) {
        input.fall *= 15.0f;
    }
    if (intent.drop) {
        input.fall = kDropFall;
    }
    if (previous != nullptr && !previous->gameOver) {
        const float rest = previous->shapePosition.y - previous->ghostPosition.y;
        // The limit of 4000 leaves a drop (5000) unshortened. An ordinary fall of 0.15 with 0.1
        // left becomes 0.1; with nothing left it becomes (1/60) / 0.95, about 0.0175, so a resting
        // shape still pushes down.
        if (rest < input.fall + 0.0001f && input.fall < 4000.0f) {
            input.fall = std::max(kFrameTime / kTouchWaitTime, rest);
        }
    }
    return input;
}

// The number of random draws differs from frame to frame, because the sign and size are drawn only
// when a turn or push happens. Adding or reordering a draw therefore changes every later choice
// for a given seed.
StepInput RandomBot::NextInput(const FallGameLogic& game, const StepOutput* previous) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Intent intent;
    if (unit(rng) < 0.06f) {
        intent.rotation = unit(rng) < 0.5f ? -1 : 1;
    }
    if (unit(rng) < 0.08f) {
        const float columns = 0.3f + 2.2f * unit(rng);
        intent.move = (unit(rng) < 0.5f ? -columns : columns) * game.HorizontalStep();
    }
    intent.fast = unit(rng) < 0.15f;
    intent.drop = unit(rng) < 0.01f;
    return MakeInput(game, previous, intent);
}

GreedyBot::GreedyBot(const FallGameLogic& game, ShapeDraws& draws)
    : draws(draws), well(game), placementCost(well, game.GetPatternLevelCount()) {}

// A new shape replaces any old plan before an input is chosen. The position check also runs once
// after the last planned input, since nextInput then equals the input count, so a divergence there
// is counted too.
StepInput GreedyBot::NextInput(const FallGameLogic& game, const StepOutput* previous) {
    if (previous == nullptr || !game.GetTilePosition().shapeTile) {
        havePlan = false;
        return MakeInput(game, previous, {});
    }
    if (previous->newShapeCreated) {
        MakePlan(game, *previous);
    } else if (havePlan && nextInput > 0 && nextInput <= plan.inputs.size() &&
               !(previous->shapePosition == plan.expected[nextInput - 1])) {
        // The game went elsewhere than its copy did: give up the plan and drop from here.
        ++divergences;
        havePlan = false;
    }
    if (havePlan && nextInput < plan.inputs.size()) {
        return plan.inputs[nextInput++];
    }
    Intent intent;
    intent.drop = !dropped;  // a drop that did not land is followed by the ordinary fall
    dropped = true;
    havePlan = false;
    return MakeInput(game, previous, intent);
}

std::vector<Intent> GreedyBot::PlanIntents(const FallGameLogic& game, const StepOutput& previous) {
    MakePlan(game, previous);
    std::vector<Intent> intents = havePlan ? plan.intents : std::vector<Intent>{};
    Intent drop;
    drop.drop = true;
    intents.push_back(drop);
    return intents;
}

void GreedyBot::MakePlan(const FallGameLogic& game, const StepOutput& previous) {
    // Thawed on every way out, an exception from a trial step included.
    struct Freeze {
        explicit Freeze(ShapeDraws& draws) : draws(draws) { draws.SetFrozen(true); }
        ~Freeze() { draws.SetFrozen(false); }
        ShapeDraws& draws;
    } freeze(draws);
    plan = Plan{};
    // Any finite cost beats this, while a placement costed at infinity never does; if all are,
    // havePlan stays false and the shape is simply dropped.
    plan.cost = std::numeric_limits<double>::infinity();
    havePlan = false;
    nextInput = 0;
    dropped = false;
    placementCost.Start(game.fallenBlocks);
    // Turns both ways, the fewer frames first: 0, +1, -1, +2, -2, …
    const int symmetry = static_cast<int>(game.tess()->SymetryCount());
    // With a symmetry of 6 this tries 0, +1, -1, +2, -2 and +3; -3 is skipped because it gives the
    // same orientation as +3.
    for (int turns = 0; turns <= symmetry / 2; ++turns) {
        for (const int sign : {1, -1}) {
            if ((turns == 0 && sign < 0) || (2 * turns == symmetry && sign < 0)) {
                continue;
            }
            TryTurn(game, previous, turns, sign);
        }
    }
}

void GreedyBot::TryTurn(const FallGameLogic& game, const StepOutput& previous, int turns,
                        int sign) {
    if (!turned) {
        turned.emplace(game);
    } else {
        turned->game.CopyStateFrom(game);
    }
    turned->last = previous;
    turned->played = Plan{};
    for (int t = 0; t < turns; ++t) {
        // A shape that lands while still turning cannot reach this orientation, so nothing of the
        // attempt is considered.
        if (!turned->Step(Intent{sign, 0.0f, false, false})) {
            return;
        }
    }
    Consider(*turned);
    for (const float direction : {-1.0f, 1.0f}) {
        TryColumns(direction);
    }
}

void GreedyBot::TryColumns(float direction) {
    if (!moved) {
        moved.emplace(turned->game);
    }
    // Both directions start from the turned trial, which must stay unstepped after its turns.
    moved->CopyFrom(*turned);
    const Intent push{0, direction * moved->game.HorizontalStep(), false, false};
    float x = moved->last.shapePosition.x;
    int stuck = 0;
    // A column step that leaves the shape where it was twice running is a wall.
    for (int k = 0; k < 64 && stuck < 2; ++k) {
        if (!moved->Step(push)) {
            return;
        }
        if (std::fabs(moved->last.shapePosition.x - x) < 0.001f) {
            ++stuck;
            // The idle frame stays among the recorded inputs, so a column reached after it is
            // replayed with the same delay.
            continue;
        }
        stuck = 0;
        x = moved->last.shapePosition.x;
        Consider(*moved);
    }
}

// Landing and cost are left out because Consider takes them from the last output and its own
// calculation.
void GreedyBot::Trial::CopyFrom(const Trial& other) {
    game.CopyStateFrom(other.game);
    last = other.last;
    played.intents = other.played.intents;
    played.inputs = other.played.inputs;
    played.expected = other.played.expected;
}

bool GreedyBot::Trial::Step(const Intent& intent) {
    StepInput input = MakeInput(game, &last, intent);
    const StepInput sent = input;
    last = game.step(input);
    // The landing frame is not recorded, but last and the game have already moved past it, so
    // callers stop using the trial after false.
    if (Landed(last)) {
        return false;
    }
    played.intents.push_back(intent);
    played.inputs.push_back(sent);
    played.expected.push_back(last.shapePosition);
    return true;
}

void GreedyBot::Consider(const Trial& trial) {
    // The trials do not land, so their board is the plan's.
    if (trial.game.fallenBlocks != placementCost.Board()) {
        placementCost.Start(trial.game.fallenBlocks);
    }
    const double cost =
        placementCost.Cost(trial.game.GetGhostCoords(), trial.game.playgroundMapping);
    // Strictly lower: among equal placements the one reached in fewer frames stays.
    if (cost < plan.cost) {
        plan.intents = trial.played.intents;
        plan.inputs = trial.played.inputs;
        plan.expected = trial.played.expected;
        plan.landing = trial.last.ghostPosition;
        plan.cost = cost;
        havePlan = true;
    }
}

}  // namespace tessfall::bots
