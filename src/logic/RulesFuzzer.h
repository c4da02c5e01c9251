#pragma once

#include "logic/FallGameLogic.h"
#include "tess/Tess.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessfall {

// Plays the rules with random and extreme-but-possible inputs (a turn almost every frame,
// sideways requests up to one well width, falls from 0 to 5000, many drops, continues after game
// over) and checks after every step that nothing broke. Shared by the fuzz test and the
// simulator's fuzz mode.
struct RulesFuzzOptions {
    Tess::TessTypes type = Tess::TessTypes::Tri1;
    std::uint32_t seed = 1;
    std::int64_t frames = 100000;
    int continuesPerGame = 2;  // continues taken before a game over starts a new game
    // Called every progressEvery frames with the frames done so far; 0 turns it off.
    std::int64_t progressEvery = 0;
    std::function<void(std::int64_t framesDone)> progress;
};

// One frame of a recorded game: the input as it was before the step consumed it.
struct RulesFuzzFrame {
    bool resurect = false;  // Resurect() was called just before this step
    int rotation = 0;
    float move = 0.0f;
    float fall = 0.0f;
};

// A game as played, enough to replay it exactly: every value the random source returned, in
// order, and every frame's input.
struct RulesFuzzScript {
    Tess::TessTypes type = Tess::TessTypes::Tri1;
    std::vector<int> shapes;
    std::vector<RulesFuzzFrame> frames;
};

struct RulesFuzzReport {
    std::int64_t frames = 0;
    std::int64_t games = 0;
    std::int64_t landings = 0;
    std::int64_t rowsCleared = 0;  // cell rows, as the score counts them
    std::int64_t continues = 0;
    int highestLevel_0 = 0;
    // Landings that wrote at least one tile onto a cell that was already occupied or outside
    // the well, and the number of such tiles.
    std::int64_t occupiedLandings = 0;
    std::int64_t occupiedTiles = 0;
    // Broken invariants and exceptions, each with its game and frame; at most maxViolations.
    std::vector<std::string> violations;
    std::int64_t violationCount = 0;
    // The game up to its first occupied landing or violation, if there was one.
    bool hasFaultScript = false;
    RulesFuzzScript faultScript;

    bool Passed() const { return violationCount == 0 && occupiedLandings == 0; }
};

RulesFuzzReport RunRulesFuzz(const RulesFuzzOptions& options);

}  // namespace tessfall
