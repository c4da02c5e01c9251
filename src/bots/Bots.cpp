#include "bots/Bots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tessfall::bots {
namespace {

// Weights of a placement's cost; found by playing seeded games on both wells.
constexpr double kHoleCost = 10.0;
constexpr double kBumpCost = 0.4;
constexpr double kLevelCost = 1.0;
constexpr double kTopCost = 0.5;
constexpr double kHeightCost = 0.3;
constexpr double kRowGain = 8.0;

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
        if (rest < input.fall + 0.0001f && input.fall < 4000.0f) {
            input.fall = std::max(kFrameTime / kTouchWaitTime, rest);
        }
    }
    return input;
}

WellModel::WellModel(const FallGameLogic& game) {
    const auto& mapping = game.playgroundMapping;
    levelOf.assign(static_cast<std::size_t>(mapping.IndexCount()), -1);
    const auto& rows = game.GetRowEliminationRows();
    levels.resize(static_cast<std::size_t>(rows.Count()));
    for (int level = 0; level < rows.Count(); ++level) {
        levels[static_cast<std::size_t>(level)] = mapping.CoordToInt(rows.Item(level));
        for (const int index : levels[static_cast<std::size_t>(level)]) {
            levelOf[static_cast<std::size_t>(index)] = level;
        }
    }
    // Columns by centre x, rounded to a thousandth of a column so equal centres group.
    const float step = game.HorizontalStep();
    std::map<long long, std::vector<int>> byX;
    for (int level = 0; level < rows.Count(); ++level) {
        const auto& group = rows.Item(level);
        for (int i = 0; i < group.Count(); ++i) {
            const float x = group.Item(i).RealCoord().x;
            const auto key = static_cast<long long>(std::lround(x / step * 1000.0f));
            byX[key].push_back(
                levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)]);
        }
    }
    for (auto& [key, column] : byX) {
        columns.push_back(std::move(column));
    }
    neighbours.resize(levelOf.size());
    for (int index = 0; index < mapping.IndexCount(); ++index) {
        if (!mapping.Contains(index)) {
            continue;
        }
        const auto around = mapping.IntToCoord(index).Neighbours();
        for (int i = 0; i < around.Count(); ++i) {
            if (mapping.Contains(around.Item(i))) {
                neighbours[static_cast<std::size_t>(index)].push_back(
                    mapping.CoordToInt(around.Item(i)));
            }
        }
    }
}

int WellModel::CountLevels(const std::vector<int>& indices) const {
    std::vector<int> seen;
    for (const int index : indices) {
        const int level = LevelOf(index);
        if (std::find(seen.begin(), seen.end(), level) == seen.end()) {
            seen.push_back(level);
        }
    }
    return static_cast<int>(seen.size());
}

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

GreedyBot::GreedyBot(const FallGameLogic& game, ShapeDraws& draws) : draws(draws), well(game) {}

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
    plan.cost = std::numeric_limits<double>::infinity();
    havePlan = false;
    nextInput = 0;
    dropped = false;

    const int symmetry = static_cast<int>(game.tess()->SymetryCount());
    const float step = game.HorizontalStep();
    // Turns both ways, the fewer frames first: 0, +1, -1, +2, -2, …
    for (int turns = 0; turns <= symmetry / 2; ++turns) {
        for (const int sign : {1, -1}) {
            if ((turns == 0 && sign < 0) || (2 * turns == symmetry && sign < 0)) {
                continue;
            }
            FallGameLogic turned(game);
            StepOutput last = previous;
            std::vector<Intent> intents;
            std::vector<StepInput> inputs;
            std::vector<Vec2> expected;
            bool landed = false;
            for (int t = 0; t < turns && !landed; ++t) {
                const Intent turn{sign, 0.0f, false, false};
                StepInput input = MakeInput(turned, &last, turn);
                const StepInput sent = input;
                last = turned.step(input);
                landed = Landed(last);
                intents.push_back(turn);
                inputs.push_back(sent);
                expected.push_back(last.shapePosition);
            }
            if (landed) {
                continue;
            }
            Consider(turned, intents, inputs, expected);
            for (const float direction : {-1.0f, 1.0f}) {
                FallGameLogic moved(turned);
                StepOutput movedLast = last;
                std::vector<Intent> movedIntents = intents;
                std::vector<StepInput> movedInputs = inputs;
                std::vector<Vec2> movedExpected = expected;
                float x = last.shapePosition.x;
                int stuck = 0;
                // A column step that leaves the shape where it was twice running is a wall.
                for (int k = 0; k < 64 && stuck < 2; ++k) {
                    const Intent push{0, direction * step, false, false};
                    StepInput input = MakeInput(moved, &movedLast, push);
                    const StepInput sent = input;
                    movedLast = moved.step(input);
                    if (Landed(movedLast)) {
                        break;
                    }
                    movedIntents.push_back(push);
                    movedInputs.push_back(sent);
                    movedExpected.push_back(movedLast.shapePosition);
                    if (std::fabs(movedLast.shapePosition.x - x) < 0.001f) {
                        ++stuck;
                        continue;
                    }
                    stuck = 0;
                    x = movedLast.shapePosition.x;
                    Consider(moved, movedIntents, movedInputs, movedExpected);
                }
            }
        }
    }
}

void GreedyBot::Consider(const FallGameLogic& trial, const std::vector<Intent>& intents,
                         const std::vector<StepInput>& inputs, const std::vector<Vec2>& expected) {
    const double cost = PlacementCost(trial);
    // Strictly lower: among equal placements the one reached in fewer frames stays.
    if (cost < plan.cost) {
        plan.intents = intents;
        plan.inputs = inputs;
        plan.expected = expected;
        plan.cost = cost;
        havePlan = true;
    }
}

double GreedyBot::PlacementCost(const FallGameLogic& trial) const {
    const auto& ghost = trial.GetGhostTile();
    if (!ghost) {
        return std::numeric_limits<double>::infinity();
    }
    const Tess::IntCoordGroup landing(*ghost, Tess::CoordMatcherVerticalFall::getInstance());
    const auto& mapping = trial.playgroundMapping;
    board = trial.fallenBlocks;
    double pieceLevels = 0.0;
    int pieceTop = 0;
    for (int i = 0; i < landing.Count(); ++i) {
        if (!mapping.Contains(landing.Item(i))) {
            return std::numeric_limits<double>::infinity();
        }
        const int index = mapping.CoordToInt(landing.Item(i));
        board[static_cast<std::size_t>(index)] = 0;
        const int level = well.LevelOf(index);
        pieceLevels += level;
        pieceTop = std::max(pieceTop, level);
    }
    if (landing.Count() > 0) {
        pieceLevels /= landing.Count();
    }

    // Whole cell rows that the landing completes, as the rules count them.
    const int levelsPerRow = trial.GetPatternLevelCount();
    int rows = 0;
    int run = 0;
    int stackTop = -1;
    for (int level = 0; level <= well.LevelCount(); ++level) {
        bool full = level < well.LevelCount();
        bool any = false;
        if (full) {
            for (const int index : well.Levels()[static_cast<std::size_t>(level)]) {
                const bool occupied = board[static_cast<std::size_t>(index)] >= 0;
                full = full && occupied;
                any = any || occupied;
            }
        }
        if (any) {
            stackTop = level;
        }
        if (full) {
            ++run;
        } else {
            rows += run / levelsPerRow;
            run = 0;
        }
    }

    // Holes: empty tiles that no path of empty tiles joins to the top level (shut in), or that
    // lie in a column below its highest block (covered). Bumpiness: the steps between the tops
    // of neighbouring columns, in levels, so that deep narrow gaps count too.
    reached.assign(board.size(), 0);
    pending.clear();
    for (const int index : well.Levels().back()) {
        if (board[static_cast<std::size_t>(index)] < 0) {
            reached[static_cast<std::size_t>(index)] = 1;
            pending.push_back(index);
        }
    }
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        for (const int next : well.Neighbours(index)) {
            if (!reached[static_cast<std::size_t>(next)] &&
                board[static_cast<std::size_t>(next)] < 0) {
                reached[static_cast<std::size_t>(next)] = 1;
                pending.push_back(next);
            }
        }
    }
    int holes = 0;
    int bumpiness = 0;
    int previousTop = 0;
    bool first = true;
    for (const auto& column : well.Columns()) {
        int top = 0;
        for (auto it = column.rbegin(); it != column.rend(); ++it) {
            if (board[static_cast<std::size_t>(*it)] >= 0) {
                if (top == 0) {
                    top = well.LevelOf(*it) + 1;
                }
            } else if (top > 0 || !reached[static_cast<std::size_t>(*it)]) {
                ++holes;
            }
        }
        if (!first) {
            bumpiness += std::abs(top - previousTop);
        }
        first = false;
        previousTop = top;
    }
    const double height = stackTop + 1 - rows * levelsPerRow;
    return kHoleCost * holes + kBumpCost * bumpiness + kLevelCost * pieceLevels +
           kTopCost * pieceTop + kHeightCost * height - kRowGain * rows;
}

}  // namespace tessfall::bots
