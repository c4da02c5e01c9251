/*
 * Runs whole games on the rules: PlayGame lets a bot choose the input of each frame, times the
 * steps and counts their results, while ReplayScript feeds recorded inputs back. Both draw shapes
 * through ShapeDraws, so a script's seed and shape list stand in for the original draws. Within a
 * frame a pending Resurect comes before the step and the observer after it, in both functions, or
 * a replay would drift from its recording.
 */
#include "sim/Play.h"

#include "bots/Bots.h"
#include "bots/ShapeDraws.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>

namespace tessfall::sim {
namespace {

using bots::Bot;
using bots::GreedyBot;
using bots::RandomBot;
using bots::ShapeDraws;
using bots::WellModel;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

// Truncates to whole microseconds, so 12.7 µs goes to bucket 12. The limit is tested on the
// double, before the cast, so a very long step cannot give an index past the end.
void StepTimes::Add(double seconds) {
    const double micros = seconds * 1e6;
    const auto bucket = micros >= static_cast<double>(kBuckets - 1)
                            ? kBuckets - 1
                            : static_cast<std::size_t>(micros);
    ++buckets[bucket];
    ++count;
    worst = std::max(worst, seconds);
}

// Adding bucket by bucket gives the histogram of both sets of steps, from which true overall
// quantiles follow; quantiles of single games could not be combined that way.
void StepTimes::Merge(const StepTimes& other) {
    for (std::size_t i = 0; i < kBuckets; ++i) {
        buckets[i] += other.buckets[i];
    }
    count += other.count;
    worst = std::max(worst, other.worst);
}

// Adds up buckets until they hold the step of rank ceil(q * count), then returns that bucket's
// upper edge: with 1000 steps and q = 0.5 the 500th step counts, and if it lies in bucket 12 the
// answer is 13 µs. The last bucket has no upper edge, so the exact worst time is returned for it.
double StepTimes::Quantile(double q) const {
    const auto rank = static_cast<std::int64_t>(std::ceil(q * static_cast<double>(count)));
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets[i];
        // Without the second test q = 0 would stop at bucket 0 even when it is empty. With no
        // steps at all the loop runs out and the result is 0.
        if (seen >= rank && seen > 0) {
            return i + 1 < kBuckets ? static_cast<double>(i + 1) * 1e-6 : worst;
        }
    }
    return 0.0;
}

GameStats PlayGame(const PlayOptions& options, int gameIndex, Script* record,
                   const StepObserver& observer, std::ostream* progress) {
    // Unsigned addition, so a seed near the top of the range wraps round to 0.
    const std::uint32_t seed = options.seed + static_cast<std::uint32_t>(gameIndex);
    ShapeDraws draws(seed, {});
    FallGameLogic game(options.tess, draws.Source());
    std::unique_ptr<Bot> bot;
    if (options.bot == BotKind::Greedy) {
        bot = std::make_unique<GreedyBot>(game, draws);
    } else {
        // A stream of its own, so the bot's choices do not follow the shape draws.
        bot = std::make_unique<RandomBot>(seed ^ 0x9e3779b9u);
    }
    if (record != nullptr) {
        *record = Script{};
        record->tess = options.tess;
        record->seed = seed;
    }

    const WellModel well(game);
    GameStats stats;
    const auto start = Clock::now();
    auto nextReport = start + std::chrono::seconds(2);
    FallGameLogic::StepOutput output;
    bool haveOutput = false;
    bool resurect = false;
    while (stats.frames < options.maxFrames) {
        // The bot is asked before a pending Resurect runs, so on the frame after a game over it
        // still sees the ended game. It gets null until a first step has given an output.
        FallGameLogic::StepInput input = bot->NextInput(game, haveOutput ? &output : nullptr);
        if (record != nullptr) {
            // Stored before the step, which may change the input; a replay needs the values that
            // went in.
            record->frames.push_back(
                {resurect, input.rotationRequest, input.moveRequest, input.fall});
        }
        // Read before the step, so that a new shape counts as a landing only when another was
        // falling; one that appears in an empty well adds nothing.
        const bool shapeWasFalling = static_cast<bool>(game.GetTilePosition().shapeTile);
        const auto before = Clock::now();
        if (resurect) {
            game.Resurect();
            resurect = false;
        }
        output = game.step(input);
        const double took = Seconds(Clock::now() - before);
        haveOutput = true;
        stats.stepSeconds += took;
        stats.stepTimes.Add(took);
        if (observer) {
            observer(stats.frames, game, output, input);
        }
        ++stats.frames;
        if (shapeWasFalling && output.newShapeCreated) {
            ++stats.shapes;
        }
        if (output.rowElimination && output.rowElimination->destroyedCoords) {
            const auto indices =
                game.playgroundMapping.CoordToInt(*output.rowElimination->destroyedCoords);
            // A row spans all levels of the tiling's pattern: with two levels per pattern, four
            // cleared levels are two rows.
            stats.rows += well.CountLevels(indices) / game.GetPatternLevelCount();
        }
        if (game.IsGameOver()) {
            if (stats.continuesUsed >= options.continues) {
                stats.gameOver = true;
                break;
            }
            ++stats.continuesUsed;
            resurect = true;
        }
        // The mask lets the clock be read for this only once in 1024 frames.
        if (progress != nullptr && (stats.frames & 1023) == 0 && Clock::now() >= nextReport) {
            nextReport += std::chrono::seconds(2);
            const double wall = Seconds(Clock::now() - start);
            *progress << "  game " << gameIndex + 1 << ": frame " << stats.frames << ", shapes "
                      << stats.shapes << ", rows " << stats.rows << ", level "
                      << game.score.level_0 + 1 << "/" << game.score.GetMaxLevel() << ", "
                      << static_cast<long long>(stats.frames / wall) << " frames/s\n"
                      << std::flush;
        }
    }
    stats.wallSeconds = Seconds(Clock::now() - start);
    stats.score = game.score.score;
    stats.level_0 = game.score.level_0;
    stats.divergences = bot->Divergences();
    if (record != nullptr) {
        record->shapes = draws.Drawn();
    }
    return stats;
}

void ReplayScript(const Script& script, const StepObserver& observer) {
    ShapeDraws draws(script.seed, script.shapes);
    FallGameLogic game(script.tess, draws.Source());
    // The catalogue size comes from the game, so the check follows its construction; a bad id
    // throws before the first step.
    CheckShapeIds(script, game.ShapeCount());
    for (std::size_t i = 0; i < script.frames.size(); ++i) {
        const ScriptFrame& frame = script.frames[i];
        if (frame.resurect) {
            game.Resurect();
        }
        FallGameLogic::StepInput input;
        input.rotationRequest = frame.rotation;
        input.moveRequest = frame.move;
        input.fall = frame.fall;
        const auto output = game.step(input);
        if (observer) {
            observer(static_cast<std::int64_t>(i), game, output, input);
        }
    }
}

}  // namespace tessfall::sim
