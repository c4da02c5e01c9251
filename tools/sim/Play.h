#pragma once

#include "logic/FallGameLogic.h"
#include "sim/Script.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tessfall::sim {

enum class BotKind { Random, Greedy };

struct PlayOptions {
    Tess::TessTypes tess = Tess::TessTypes::Tri1;
    std::uint32_t seed = 1;  // game g (0-based) draws its shapes from seed + g
    int games = 1;
    BotKind bot = BotKind::Greedy;
    int continues = 1;                 // Resurect calls allowed per game, one per game over
    std::int64_t maxFrames = 2000000;  // a game still running after this many frames is cut
    std::string recordPath;            // where to write the script of the game (games = 1)
};

// How long the rules' steps took: a histogram in whole microseconds (the last bucket holds
// everything from 10 ms on) and the slowest step exactly.
class StepTimes {
  public:
    void Add(double seconds);
    void Merge(const StepTimes& other);
    // The time that a fraction q (0 … 1) of the steps did not exceed, to the microsecond.
    double Quantile(double q) const;
    double Worst() const { return worst; }
    std::int64_t Count() const { return count; }

  private:
    static constexpr std::size_t kBuckets = 10001;
    std::vector<std::int64_t> buckets = std::vector<std::int64_t>(kBuckets, 0);
    std::int64_t count = 0;
    double worst = 0.0;
};

struct GameStats {
    std::int64_t frames = 0;
    std::int64_t shapes = 0;  // landings
    std::int64_t rows = 0;    // cell rows removed, as the score counts them
    int score = 0;
    int level_0 = 0;  // the game level when the game ended
    int continuesUsed = 0;
    bool gameOver = false;     // false when cut at maxFrames
    double stepSeconds = 0.0;  // time spent in the rules' step calls
    StepTimes stepTimes;
    double wallSeconds = 0.0;  // with the bot's thinking
    std::int64_t divergences = 0;
};

// Called after every step with the frame index, the game, the step's output and its input as
// the step left it.
using StepObserver = std::function<void(std::int64_t frame, const FallGameLogic& game,
                                        const FallGameLogic::StepOutput& output,
                                        const FallGameLogic::StepInput& input)>;

// Plays game `gameIndex` of `options` to its end (game over with no continue left, or the frame
// cap). `record`, when given, receives the script of the game; `progress`, when given, a line
// every few seconds.
GameStats PlayGame(const PlayOptions& options, int gameIndex, Script* record,
                   const StepObserver& observer, std::ostream* progress);

// Plays `script` frame by frame; observer as for PlayGame. Throws InputError when a shape value
// lies outside the catalogue.
void ReplayScript(const Script& script, const StepObserver& observer);

}  // namespace tessfall::sim
