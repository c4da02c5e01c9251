/*
 * Plays the game rules with random input and checks the state after each completed step. A run
 * plays one game after another: every frame is drawn, recorded in the current game's script, fed
 * to the game and then checked against rules such as finite positions and no overlap. A landing
 * observer, called by the game itself, looks separately for shapes that land on occupied cells.
 * The first fault keeps the script of shapes and frames that led to it, so that it can be
 * replayed.
 */
#include "logic/RulesFuzzer.h"

#include "logic/ShapeRandom.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <random>

namespace tessfall {

namespace {

// Limits the stored messages only; violationCount goes on counting past it.
constexpr std::size_t maxViolations = 20;

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Inputs a player or a buggy view could produce in one frame, biased toward the edges.
class InputGenerator {
  public:
    InputGenerator(std::uint32_t seed, float wellWidth, float column)
        : engine(seed), wellWidth(wellWidth), column(column) {}

    RulesFuzzFrame Next() {
        RulesFuzzFrame f;
        const int r = Uniform(100);
        // Out of 100: 40 turns one way, 35 the other, 2 double turns (2 - 4 * 0 or 2 - 4 * 1, so 2
        // or -2) and 23 without a turn.
        f.rotation = r < 40 ? 1 : (r < 75 ? -1 : (r < 77 ? 2 - 4 * Uniform(2) : 0));
        const int m = Uniform(100);
        if (m < 30) {
            f.move = 0.0f;
        } else if (m < 60) {
            f.move = Real(-0.3f * column, 0.3f * column);  // a finger's small drag
        } else if (m < 85) {
            f.move = Real(-3.0f * column, 3.0f * column);
        } else {
            f.move = Real(-wellWidth, wellWidth);
        }
        const int d = Uniform(100);
        if (d < 15) {
            f.fall = 0.0f;
        } else if (d < 75) {
            f.fall = Real(0.0f, 1.5f);  // speed × frame time, up to the last levels' 1/3 s
        } else if (d < 83) {
            f.fall = Real(0.0f, 5000.0f);
        } else if (d < 85) {
            // Floats just below 4096 are about 0.00024 apart, so this yields 4000 itself or one of
            // a few neighbours above it.
            f.fall = 4000.0f + Real(0.0f, 0.001f);  // around the drop threshold
        } else {
            f.fall = 5000.0f;  // a drop
        }
        return f;
    }

  private:
    // The standard fixes the output of std::mt19937 but not that of its distributions, so taking
    // the remainder directly gives the same integers for a seed with any library. n must be
    // positive.
    int Uniform(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
    float Real(float lo, float hi) {
        // The top 24 bits fit a float exactly, so t stays below 1; converting all 32 bits could
        // round up to 1.
        const float t = static_cast<float>(engine() >> 8) / 16777216.0f;
        return lo + (hi - lo) * t;
    }

    std::mt19937 engine;
    float wellWidth;
    float column;
};

// Holds one run: the current game, its script and the report that grows across games. The game's
// callbacks point back into this object, so it must stay at one address while a game exists.
class Fuzzer {
  public:
    // The widths of 1 are placeholders; NewGame replaces the generator before the first frame is
    // drawn.
    explicit Fuzzer(const RulesFuzzOptions& options)
        : options(options), seeds(options.seed), inputs(options.seed ^ 0x9e3779b9u, 1.0f, 1.0f) {}

    RulesFuzzReport Run() {
        NewGame();
        for (std::int64_t frame = 0; frame < options.frames; ++frame) {
            StepOnce(frame);
            report.frames = frame + 1;
            if (options.progress && options.progressEvery > 0 &&
                (frame + 1) % options.progressEvery == 0) {
                options.progress(frame + 1);
            }
        }
        return report;
    }

  private:
    void NewGame() {
        ++report.games;
        // Cleared before the game is constructed, so that a shape drawn during construction
        // already lands in the new script.
        script = RulesFuzzScript{};
        script.type = options.type;
        continuesLeft = options.continuesPerGame;
        lastScore = 0;
        frameInGame = 0;
        // Each game takes two values from seeds, first for its shapes and then for its inputs.
        // Changing that order changes every game of a run.
        auto draws = std::make_shared<ShapeRandom>(seeds());
        RulesFuzzScript* recorded = &script;
        game = std::make_unique<FallGameLogic>(options.type, [draws, recorded](int n) {
            const int id = draws->Next(n);
            recorded->shapes.push_back(id);
            return id;
        });
        game->landingObserver = [this](const FallGameLogic& logic,
                                       const Tess::IntCoordGroup& landed) {
            OnLanding(logic, landed);
        };
        const auto& well = game->playgroundMapping;
        inputs = InputGenerator(seeds(), well.maxRealX - well.minRealX, game->HorizontalStep());
    }

    // Counts landed tiles that lie outside the well or on a cell already holding a shape id.
    // Contains is tested first because only a tile of the well has a valid index into
    // fallenBlocks. These faults have their own counters and do not raise violationCount.
    void OnLanding(const FallGameLogic& logic, const Tess::IntCoordGroup& landed) {
        ++report.landings;
        int bad = 0;
        for (int i = 0; i < landed.Count(); ++i) {
            const Tess::IntCoord& c = landed.Item(i);
            if (!logic.playgroundMapping.Contains(c) ||
                logic.fallenBlocks[static_cast<std::size_t>(
                    logic.playgroundMapping.CoordToInt(c))] >= 0) {
                ++bad;
            }
        }
        if (bad > 0) {
            ++report.occupiedLandings;
            report.occupiedTiles += bad;
            faultPending = true;  // the script is kept once the step is complete
        }
    }

    void KeepScript() {
        // Only the first fault's script is kept; later ones do not replace it.
        if (!report.hasFaultScript) {
            report.hasFaultScript = true;
            report.faultScript = script;
        }
    }

    // The message gives the frame within the game counted from 1 and the run frame counted from 0.
    void Violation(std::int64_t frame, const std::string& what) {
        ++report.violationCount;
        if (report.violations.size() < maxViolations) {
            report.violations.push_back("game " + std::to_string(report.games) + " frame " +
                                        std::to_string(frameInGame) + " (run frame " +
                                        std::to_string(frame) + "): " + what);
        }
        KeepScript();
    }

    void StepOnce(std::int64_t frame) {
        // Drawn before the game-over test, so when a new game starts here this frame becomes its
        // first.
        RulesFuzzFrame f = inputs.Next();
        if (game->IsGameOver()) {
            if (continuesLeft > 0) {
                --continuesLeft;
                ++report.continues;
                f.resurect = true;
            } else {
                NewGame();
            }
        }
        // Recorded before the step runs, so a script kept after an exception still includes the
        // frame that threw.
        script.frames.push_back(f);
        ++frameInGame;
        FallGameLogic::StepInput input;
        input.rotationRequest = f.rotation;
        input.moveRequest = f.move;
        input.fall = f.fall;
        FallGameLogic::StepOutput out;
        // Taken before the step, which may land the shape; Check needs to know whether there was
        // one to receive the input.
        const bool wasFalling = game->GetTilePosition().shapeTile != nullptr;
        try {
            if (f.resurect) {
                game->Resurect();
            }
            out = game->step(input);
        } catch (const std::exception& e) {
            Violation(frame, std::string("exception: ") + e.what());
            // The step may have stopped halfway, so its state is not checked and play goes on with
            // a fresh game.
            NewGame();
            return;
        }
        Check(frame, input, out, wasFalling);
        // The landing was seen in the middle of the step. Waiting until here lets the script
        // include shapes drawn later in that step.
        if (faultPending) {
            faultPending = false;
            KeepScript();
        }
    }

    // Each loop stops at its first bad entry, so one broken state adds at most one violation per
    // rule and frame.
    void Check(std::int64_t frame, const FallGameLogic::StepInput& input,
               const FallGameLogic::StepOutput& out, bool wasFalling) {
        const int shapes = game->ShapeCount();
        for (const std::int32_t b : game->fallenBlocks) {
            // -1 marks an empty cell; other values are shape ids, which run from 0 to shapes - 1.
            if (b < -1 || b >= shapes) {
                Violation(frame, "fallenBlocks holds " + std::to_string(b));
                break;
            }
        }
        if (!Finite(out.shapePosition) || !Finite(out.ghostPosition)) {
            Violation(frame, "output position not finite");
        }
        const FallGameLogic::TilePosition& tp = game->GetTilePosition();
        if (!std::isfinite(tp.targetX) || !std::isfinite(tp.targetY)) {
            Violation(frame, "target not finite");
        }
        if (tp.shapeIntCoord && !game->IsGameOver()) {
            const auto& well = game->playgroundMapping;
            for (int i = 0; i < tp.shapeIntCoord->Count(); ++i) {
                const Tess::IntCoord& c = tp.shapeIntCoord->Item(i);
                if (!well.Contains(c) ||
                    game->fallenBlocks[static_cast<std::size_t>(well.CoordToInt(c))] >= 0) {
                    Violation(frame, "the falling shape overlaps blocks or leaves the well");
                    break;
                }
            }
        }
        if (tp.shapeTile) {
            for (int i = 0; i < tp.shapeTile->Count(); ++i) {
                if (!Finite(tp.shapeTile->Item(i).center)) {
                    Violation(frame, "shape tile centre not finite");
                    break;
                }
            }
        }
        // The step works on this same input object and sets requests to zero as it uses them up.
        // Without a falling shape they may remain.
        if (wasFalling && (input.rotationRequest != 0 || input.moveRequest != 0.0f)) {
            Violation(frame, "input not consumed");
        }
        if (game->score.score < lastScore) {
            Violation(frame, "score decreased from " + std::to_string(lastScore) + " to " +
                                 std::to_string(game->score.score));
        }
        lastScore = game->score.score;
        if (!game->IsGameOver() && !out.gameOver && tp.shapeTile && game->shapeQueue.size() != 3) {
            Violation(frame, "queue holds " + std::to_string(game->shapeQueue.size()));
        }
        if (out.rowElimination) {
            // Converts destroyed tiles to rows by whole division: if a cell row had 34 tiles, 68
            // destroyed tiles would count as 2.
            report.rowsCleared += out.rowElimination->destroyedCoords->Count() / TilesPerCellRow();
        }
        if (game->score.level_0 > report.highestLevel_0) {
            report.highestLevel_0 = game->score.level_0;
        }
    }

    // Tiles in one cell row of the well: patternLevelCount consecutive levels.
    int TilesPerCellRow() const {
        const auto& rows = game->GetRowEliminationRows();
        int tiles = 0;
        for (int i = 0; i < game->GetPatternLevelCount() && i < rows.Count(); ++i) {
            tiles += rows.Item(i).Count();
        }
        // At least 1, because the caller divides by it.
        return std::max(1, tiles);
    }

    RulesFuzzOptions options;
    std::mt19937 seeds;
    InputGenerator inputs;
    std::unique_ptr<FallGameLogic> game;
    RulesFuzzReport report;
    RulesFuzzScript script;
    int continuesLeft = 0;
    bool faultPending = false;
    int lastScore = 0;
    std::int64_t frameInGame = 0;
};

}  // namespace

RulesFuzzReport RunRulesFuzz(const RulesFuzzOptions& options) {
    Fuzzer fuzzer(options);
    return fuzzer.Run();
}

}  // namespace tessfall
