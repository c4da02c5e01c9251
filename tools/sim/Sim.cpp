/*
 * The command line of the headless tool: it declares play, replay and fuzz, parses the arguments
 * into one Request and runs the chosen command. Options write straight into the Request, so it has
 * to exist before they are declared and stay in place through the parse; tiling and bot names stay
 * text until RunCommand converts them. Results go to `out`, progress and errors to `err`. The exit
 * status is 0 for success, 1 for a fuzz fault or an internal failure and 2 for bad input.
 */
#include "sim/Sim.h"

#include "logic/GameTiling.h"
#include "logic/RulesFuzzer.h"
#include "sim/Play.h"
#include "sim/Script.h"
#include "sim/StepJson.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace tessfall::sim {
namespace {

// The InputError thrown for an unknown name lists the accepted ones and ends in exit status 2
// through RunCommand.
Tess::TessTypes TessOption(const std::string& name) {
    const auto type = kTilingNames.Parse(name);
    if (!type) {
        throw InputError("unknown tessellation \"" + name + "\" (expected " +
                         kTilingNames.Alternatives() + ")");
    }
    return *type;
}

// Three decimals of a millisecond are whole microseconds, the resolution of the StepTimes
// histogram: 0.001234 s gives "1.234 ms".
std::string Millis(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << seconds * 1000.0 << " ms";
    return text.str();
}

// Gives 0 when no time was measured, since converting the infinite quotient to an integer would be
// undefined. 600 frames in 0.5 s give 1200.
long long PerSecond(double count, double seconds) {
    return seconds > 0.0 ? static_cast<long long>(count / seconds) : 0;
}

// Levels are held from 0 and printed from 1, so level_0 = 4 shows as level 5. "cut" means the
// frame cap ended the game.
void PrintStats(std::ostream& out, const std::string& name, const GameStats& s, int maxLevel) {
    out << name << ": frames " << s.frames << ", shapes " << s.shapes << ", rows " << s.rows
        << ", score " << s.score << ", level " << s.level_0 + 1 << "/" << maxLevel << ", continues "
        << s.continuesUsed << ", " << (s.gameOver ? "game over" : "cut") << ", worst frame "
        << Millis(s.stepTimes.Worst());
    if (s.divergences > 0) {
        out << ", plans not followed " << s.divergences;
    }
    out << "\n";
}

// Plays the games one after another, prints a line for each and folds it into the total. A game
// that is lost or cut is a normal result, so the status is 0 unless something throws.
int RunPlay(const PlayOptions& options, bool quiet, std::ostream& out, std::ostream& err) {
    // Each game would overwrite the file of the one before, since writing truncates it.
    if (!options.recordPath.empty() && options.games != 1) {
        throw InputError("--record writes one game: use it with --games 1");
    }
    // Whatever the file held is replaced at this point by a valid script without frames, which
    // stays there if the game does not finish.
    if (!options.recordPath.empty()) {
        // Find out now, not after a long game, that the file cannot be written.
        WriteScriptFile(options.recordPath, Script{options.tess, options.seed, {}, {}});
    }
    out << "play " << kTilingNames.Name(options.tess) << ", bot "
        << (options.bot == BotKind::Greedy ? "greedy" : "random") << ", seed " << options.seed
        << ", " << options.games << " game(s), up to " << options.continues
        << " continue(s) per game, " << options.maxFrames << " frames at most per game\n";
    GameStats total;
    int bestScore = 0;
    // Taken from a fresh score object, because PlayGame returns only the statistics and not its
    // game.
    const int maxLevel = FallGameScore().GetMaxLevel();
    for (int g = 0; g < options.games; ++g) {
        Script record;
        // A null script turns recording off and a null stream turns progress lines off; the empty
        // observer is skipped by PlayGame.
        const GameStats s = PlayGame(options, g, options.recordPath.empty() ? nullptr : &record, {},
                                     quiet ? nullptr : &err);
        PrintStats(out, "game " + std::to_string(g + 1), s, maxLevel);
        if (!options.recordPath.empty()) {
            // Replaces the empty script written before the game. The recorded seed is that of the
            // game itself, which for the single game allowed here equals options.seed.
            WriteScriptFile(options.recordPath, record);
            out << "recorded " << record.frames.size() << " frames and " << record.shapes.size()
                << " shape draws to " << options.recordPath << "\n";
        }
        total.frames += s.frames;
        total.shapes += s.shapes;
        total.rows += s.rows;
        total.score += s.score;
        // Levels are not added up: the total keeps the highest one reached. The best score needs a
        // variable of its own because total.score is the sum.
        total.level_0 = std::max(total.level_0, s.level_0);
        total.continuesUsed += s.continuesUsed;
        total.stepSeconds += s.stepSeconds;
        total.wallSeconds += s.wallSeconds;
        total.stepTimes.Merge(s.stepTimes);
        total.divergences += s.divergences;
        bestScore = std::max(bestScore, s.score);
    }
    out << "total: games " << options.games << ", frames " << total.frames << ", shapes "
        << total.shapes << ", rows " << total.rows << ", score " << total.score << " (best "
        << bestScore << "), highest level " << total.level_0 + 1 << "/" << maxLevel
        << ", continues " << total.continuesUsed << "\n";
    // The first rate divides by the time inside the steps alone, the second by wall time, which
    // also covers the bot's choices and the bookkeeping.
    out << "speed: " << PerSecond(static_cast<double>(total.frames), total.stepSeconds)
        << " frames/s in the rules' steps, "
        << PerSecond(static_cast<double>(total.frames), total.wallSeconds)
        << " frames/s with the bot\n";
    // Quantiles are upper edges of microsecond buckets while the worst time is exact, so the
    // median can print slightly above it: if every step took 12.4 µs, the median shows 0.013 ms
    // and the worst 0.012 ms.
    out << "frame times in the rules: median " << Millis(total.stepTimes.Quantile(0.5))
        << ", 99.9% within " << Millis(total.stepTimes.Quantile(0.999)) << ", worst "
        << Millis(total.stepTimes.Worst()) << "\n";
    return 0;
}

// The whole script is parsed and its shape ids are checked before the first step, so bad input
// prints no step lines. After that each line goes out as its step is played, and those before a
// failure in the rules are kept.
int RunReplay(const std::string& path, std::ostream& out) {
    const Script script = ReadScriptFile(path);
    std::string line;
    ReplayScript(script, [&](std::int64_t frame, const FallGameLogic& game,
                             const FallGameLogic::StepOutput& output,
                             const FallGameLogic::StepInput& input) {
        line = StepLine(frame, game, output, input);
        line += '\n';
        out << line;
    });
    out << std::flush;
    return 0;
}

// Converts the fuzzer's record into the form that replay reads. The seed keeps its default of 0,
// which matters only if a replay draws more shapes than the fault lists.
Script FaultScript(const RulesFuzzScript& fault) {
    Script script;
    script.tess = fault.type;
    script.shapes = fault.shapes;
    for (const auto& f : fault.frames) {
        // The values are matched to ScriptFrame by position, so reordering its fields would mix up
        // rotation, move and fall here.
        script.frames.push_back({f.resurect, f.rotation, f.move, f.fall});
    }
    return script;
}

// The options come by value, so the progress settings made here stay out of the caller's Request.
int RunFuzz(RulesFuzzOptions options, const std::string& faultPath, bool quiet, std::ostream& out,
            std::ostream& err) {
    if (!quiet) {
        options.progressEvery = 100000;
        // `err` is captured by reference and must outlive the run; the frame total is copied, so
        // the callback does not refer back to the options that hold it.
        options.progress = [&err, total = options.frames](std::int64_t done) {
            err << "  fuzz: " << done << " / " << total << " frames\n" << std::flush;
        };
    }
    const auto start = std::chrono::steady_clock::now();
    // The clock runs around the whole driver, so the speed printed below includes the invariant
    // checks and the making of inputs.
    const RulesFuzzReport report = RunRulesFuzz(options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << "fuzz " << kTilingNames.Name(options.type) << ", seed " << options.seed << ": frames "
        << report.frames << ", games " << report.games << ", landings " << report.landings
        << ", rows " << report.rowsCleared << ", continues " << report.continues
        << ", highest level " << report.highestLevel_0 + 1 << "\n";
    out << "landings onto occupied cells: " << report.occupiedLandings << " ("
        << report.occupiedTiles << " tiles)\n";
    out << "violations: " << report.violationCount << "\n";
    for (const auto& v : report.violations) {
        out << "  " << v << "\n";
    }
    out << "speed: " << PerSecond(static_cast<double>(report.frames), seconds)
        << " frames/s (with the checks)\n";
    // Nothing is written unless a file was named; otherwise a line tells the user which option to
    // add.
    if (report.hasFaultScript) {
        if (faultPath.empty()) {
            out << "a replay script of the first fault is written with --fault-script FILE\n";
        } else {
            WriteScriptFile(faultPath, FaultScript(report.faultScript));
            out << "replay script of the first fault written to " << faultPath << "\n";
        }
    }
    // The last line and the exit status come from the same verdict, so a calling script can go by
    // either.
    out << (report.Passed() ? "PASSED" : "FAILED") << "\n";
    return report.Passed() ? 0 : 1;
}

// Everything the command line sets; the tessellation and seed are shared by play and fuzz.
struct Request {
    // The default is spelt by the same table that parses the option, so it is a name TessOption
    // accepts.
    std::string tessName{kTilingNames.Name(Tess::TessTypes::Tri1)};
    std::uint32_t seed = 1;
    bool quiet = false;
    PlayOptions play;
    std::string botName = "greedy";
    std::string scriptPath;
    RulesFuzzOptions fuzz;
    std::string faultPath;
};

// capture_default_str shows the value the bound variable holds at this moment, so the defaults in
// the help follow those in PlayOptions and Request and need no second copy.
CLI::App* AddPlayCommand(CLI::App& app, Request& request) {
    auto* command = app.add_subcommand(
        "play",
        "Play whole games headless and print, per game and in total, frames, shapes landed, "
        "rows cleared, score, level reached and continues used, then the frames per second of "
        "simulation and the slowest frame.\n"
        "Frames are 1/60 s of game time; the fall of a frame is the game level's speed over one "
        "frame, as the game's own input sends it.\n"
        "Bots: 'random' turns, pushes sideways, falls fast and drops at random; 'greedy' tries, "
        "for each new shape, every turn and every reachable column on a copy of the game, picks "
        "the ghost with the fewest holes and the lowest stack, then plays it with ordinary "
        "turns, moves and a drop.\n"
        "Continues: at a game over the game is continued (Resurect) while it has continues "
        "left, --continues per game (default 1, like the one rewarded continue of the app); "
        "then the game ends.");
    PlayOptions& play = request.play;
    command->add_option("--tess", request.tessName, kTilingNames.Alternatives())
        ->capture_default_str();
    // The help counts games from 1, as the output does, while PlayGame adds an index from 0: with
    // seed 5 the third game uses 7 either way.
    command->add_option("--seed", request.seed, "shape draws of game g come from seed + g - 1")
        ->capture_default_str();
    command->add_option("--games", play.games, "games to play")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command->add_option("--bot", request.botName, "random or greedy")->capture_default_str();
    // Zero is allowed and ends a game at its first game over.
    command->add_option("--continues", play.continues, "continues allowed per game")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command->add_option("--max-frames", play.maxFrames, "a game is cut after this many frames")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command->add_option("--record", play.recordPath,
                        "write the game as a replay script to this file (with --games 1)");
    command->add_flag("--quiet", request.quiet, "no progress lines on stderr");
    return command;
}

CLI::App* AddReplayCommand(CLI::App& app, Request& request) {
    auto* command = app.add_subcommand(
        "replay",
        "Play a recorded game and print one JSON line per step.\n"
        "Script: {\"tess\": \"Tri1\", \"seed\": 1, \"shapes\": [3, 7, 1], \"frames\": "
        "[{\"rotation\": 0, \"move\": 0.0, \"fall\": 0.05}, {\"resurect\": true, \"rotation\": "
        "1, \"move\": 0.0, \"fall\": 0.0}]}. 'shapes' are the values the random source returns, "
        "one per draw (history redraws included); the generator seeded with 'seed' takes over "
        "when they run out. A frame with \"resurect\": true continues the game before its "
        "step.");
    // The tiling and the seed are part of the script, so replay has no options for them.
    command->add_option("script", request.scriptPath, "the script file (JSON)")->required();
    return command;
}

// Binds the same tessellation, seed and quiet variables as play. They cannot clash, because one
// run accepts a single command.
CLI::App* AddFuzzCommand(CLI::App& app, Request& request) {
    auto* command = app.add_subcommand(
        "fuzz",
        "Run the rules' fuzz driver: random and extreme inputs, invariants checked after every "
        "step, landings onto occupied cells counted. Exit status 1 when it finds a fault.");
    RulesFuzzOptions& fuzz = request.fuzz;
    command->add_option("--tess", request.tessName, kTilingNames.Alternatives())
        ->capture_default_str();
    command->add_option("--frames", fuzz.frames, "frames to play")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command->add_option("--seed", request.seed, "seed of inputs and shape draws")
        ->capture_default_str();
    // Spent continues do not end the run as they end a game of play: a new game starts, and the
    // frame count sets the length.
    command
        ->add_option("--continues", fuzz.continuesPerGame,
                     "continues per game before a new game starts")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command->add_option("--fault-script", request.faultPath,
                        "write a replay script of the first fault found to this file");
    command->add_flag("--quiet", request.quiet, "no progress lines on stderr");
    return command;
}

// Names must match exactly, lower case included; the default in Request has to stay one of them.
BotKind BotOption(const std::string& name) {
    if (name == "greedy") {
        return BotKind::Greedy;
    }
    if (name == "random") {
        return BotKind::Random;
    }
    throw InputError("unknown bot \"" + name + "\" (expected random or greedy)");
}

// Runs the command that was parsed; bad input gives exit status 2, a failure inside the rules
// or the tool 1.
int RunCommand(Request& request, const CLI::App& play, const CLI::App& replay, std::ostream& out,
               std::ostream& err) {
    try {
        if (play.parsed()) {
            // Shared options are copied into the play options only now, after the parse, when
            // their final values are known.
            request.play.tess = TessOption(request.tessName);
            request.play.seed = request.seed;
            request.play.bot = BotOption(request.botName);
            return RunPlay(request.play, request.quiet, out, err);
        }
        if (replay.parsed()) {
            return RunReplay(request.scriptPath, out);
        }
        // Neither play nor replay was parsed, so the command is fuzz; this rests on RunSim
        // requiring exactly one. A further command would need its own test above.
        request.fuzz.type = TessOption(request.tessName);
        request.fuzz.seed = request.seed;
        return RunFuzz(request.fuzz, request.faultPath, request.quiet, out, err);
    } catch (const InputError& e) {
        // Flushing first puts the results printed so far ahead of the message when both streams
        // reach one terminal. This handler must stay before the general one, which would also
        // catch InputError and return 1.
        out << std::flush;
        err << "tessfall-sim: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        // Not the input's fault: a failure inside the rules or the tool.
        out << std::flush;
        err << "tessfall-sim: internal error: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

// Returns the exit status and writes only to the streams it is given, so it can be called without
// a process of its own.
int RunSim(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Tessfall games without a screen, on the rules alone.", "tessfall-sim"};
    app.require_subcommand(1);
    Request request;
    // The app owns the command objects; the pointers serve to ask later which one was parsed. Fuzz
    // needs none, being the remaining case.
    const CLI::App* play = AddPlayCommand(app, request);
    const CLI::App* replay = AddReplayCommand(app, request);
    AddFuzzCommand(app, request);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by an exception too, with exit code 0, and app.exit then prints the
        // help to `out`. Real parse errors get status 2 in place of the library's own codes, the
        // same as other bad input.
        if (e.get_exit_code() == 0) {
            return app.exit(e, out, err);  // --help
        }
        err << "tessfall-sim: " << e.what() << "\n";
        return 2;
    }
    return RunCommand(request, *play, *replay, out, err);
}

}  // namespace tessfall::sim
