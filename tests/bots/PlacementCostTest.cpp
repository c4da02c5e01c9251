// PlacementCost counts only what a landing changes; its costs must be those of counting the
// whole board with the piece on it, which the reference below does as plainly as it reads.
#include "bots/PlacementCost.h"
#include "bots/WellModel.h"
#include "logic/FallGameLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tessfall::bots {
namespace {

// The cost of the board with the piece's tiles filled, every figure counted afresh.
double WholeBoardCost(const WellModel& well, int levelsPerRow, std::vector<std::int32_t> board,
                      const std::vector<Tess::IntCoord>& landing,
                      const Tess::PlaygroundMapping& mapping) {
    double pieceLevels = 0.0;
    int pieceTop = 0;
    for (const Tess::IntCoord& c : landing) {
        // The check must come before CoordToInt, whose result indexes the board. One tile outside
        // the well makes the whole landing cost infinity, however good the other tiles are.
        if (!mapping.Contains(c)) {
            return std::numeric_limits<double>::infinity();
        }
        const int index = mapping.CoordToInt(c);
        // Zero stands for filled, since occupancy only asks for a value of at least 0. The board
        // is the function's own copy, so the caller's blocks stay as they were. A tile listed
        // twice fills one cell but still enters the mean level twice.
        board[static_cast<std::size_t>(index)] = 0;
        pieceLevels += well.LevelOf(index);
        pieceTop = std::max(pieceTop, well.LevelOf(index));
    }
    if (!landing.empty()) {
        pieceLevels /= static_cast<double>(landing.size());
    }
    const auto occupied = [&board](int index) {
        return board[static_cast<std::size_t>(index)] >= 0;
    };
    int rows = 0;
    int run = 0;
    int stackTop = -1;
    // Runs one step past the last level: that step is never full, so it closes a run of full
    // levels reaching the top, which would otherwise go uncounted.
    for (int level = 0; level <= well.LevelCount(); ++level) {
        bool full = level < well.LevelCount();
        if (full) {
            const std::vector<int>& tiles = well.Levels()[static_cast<std::size_t>(level)];
            full = std::all_of(tiles.begin(), tiles.end(), occupied);
            if (std::any_of(tiles.begin(), tiles.end(), occupied)) {
                stackTop = level;
            }
        }
        if (full) {
            ++run;
        } else {
            // Only whole groups count: with 2 levels per row, a run of 5 full levels gives 2 rows
            // and the odd level gives nothing.
            rows += run / levelsPerRow;
            run = 0;
        }
    }
    // Flood fill from the empty tiles of the last level through empty neighbours. Tiles are marked
    // when pushed, so none is queued twice.
    std::vector<char> reached(board.size(), 0);
    std::vector<int> pending;
    for (const int index : well.Levels().back()) {
        if (!occupied(index)) {
            reached[static_cast<std::size_t>(index)] = 1;
            pending.push_back(index);
        }
    }
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        for (const int next : well.Neighbours(index)) {
            if (!reached[static_cast<std::size_t>(next)] && !occupied(next)) {
                reached[static_cast<std::size_t>(next)] = 1;
                pending.push_back(next);
            }
        }
    }
    int holes = 0;
    int bumpiness = 0;
    int previousTop = 0;
    for (std::size_t c = 0; c < well.Columns().size(); ++c) {
        const std::vector<int>& column = well.Columns()[c];
        int top = 0;
        for (auto it = column.rbegin(); it != column.rend(); ++it) {
            if (occupied(*it)) {
                // Walking down from the column's end, the first filled tile sets the top. Storing
                // level + 1 keeps 0 free to mean that nothing filled has been met yet.
                top = top == 0 ? well.LevelOf(*it) + 1 : top;
            } else if (top > 0 || !reached[static_cast<std::size_t>(*it)]) {
                // An empty tile under a filled one in its column is a hole even if the fill
                // reached it from the side; an uncovered one is a hole only if unreached.
                ++holes;
            }
        }
        bumpiness += c > 0 ? std::abs(top - previousTop) : 0;
        previousTop = top;
    }
    // Full rows are still on the board here, so their levels are subtracted: stackTop 6 with one
    // row of 2 levels gives 5. An empty board gives 0.
    const double height = stackTop + 1 - rows * levelsPerRow;
    // For example, 1 hole, bumpiness 3, mean level 1.5, top 2, height 5 and no rows cost 10 + 1.2
    // + 1.5 + 1 + 1.5 = 15.2.
    return 10.0 * holes + 0.4 * bumpiness + 1.0 * pieceLevels + 0.5 * pieceTop + 0.3 * height -
           8.0 * rows;
}

class PlacementCosts : public ::testing::TestWithParam<Tess::TessTypes> {};

// Boards of random stacks, full levels and pockets shut in by overhangs, and caves; landings of
// up to five tiles anywhere, the board's own empty tiles most often.
TEST_P(PlacementCosts, AreThoseOfCountingTheWholeBoardWithThePieceOnIt) {
    const FallGameLogic game(GetParam(), std::uint32_t{1});
    const WellModel well(game);
    const auto& mapping = game.playgroundMapping;
    const int levelsPerRow = game.GetPatternLevelCount();
    // One object serves all the boards, so anything left over from an earlier board or landing
    // would show up as a wrong cost.
    PlacementCost cost(well, levelsPerRow);
    // The fixed seed makes a failing board and piece number reproducible; adding or reordering
    // draws changes every board after that point.
    std::mt19937 rng(3);
    for (int board = 0; board < 200; ++board) {
        std::vector<std::int32_t> blocks(game.fallenBlocks.size(), -1);
        // Every other board a cave: blocks scattered up to the top, passages winding through.
        const bool cave = board % 2 == 1;
        const int height = cave
                               ? well.LevelCount()
                               : static_cast<int>(rng() % static_cast<unsigned>(well.LevelCount()));
        const unsigned density = cave ? 3 + rng() % 3 : 2 + rng() % 6;
        for (int level = 0; level < height; ++level) {
            const bool full = rng() % 5 == 0;
            for (const int index : well.Levels()[static_cast<std::size_t>(level)]) {
                if (full || rng() % 8 < density) {
                    blocks[static_cast<std::size_t>(index)] = static_cast<int>(rng() % 10);
                }
            }
        }
        cost.Start(blocks);
        for (int piece = 0; piece < 40; ++piece) {
            std::vector<Tess::IntCoord> landing;
            const int tiles = 1 + static_cast<int>(rng() % 5);
            for (int t = 0; t < tiles; ++t) {
                int index = static_cast<int>(rng() % blocks.size());
                if (rng() % 8 != 0) {
                    // Mostly where a landing can be: an empty tile of the well.
                    for (int tries = 0;
                         tries < 50 &&
                         !(mapping.Contains(index) && blocks[static_cast<std::size_t>(index)] < 0);
                         ++tries) {
                        index = static_cast<int>(rng() % blocks.size());
                    }
                }
                landing.push_back(mapping.IntToCoord(index));
            }
            if (rng() % 40 == 0) {
                landing.back().Move(0, 1000);  // outside the well
            }
            const double expected = WholeBoardCost(well, levelsPerRow, blocks, landing, mapping);
            // Compared exactly, not within a tolerance, so both sides must round alike; infinity
            // equals infinity for landings outside the well.
            ASSERT_EQ(cost.Cost(landing, mapping), expected)
                << "board " << board << " piece " << piece;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wells, PlacementCosts,
                         ::testing::Values(Tess::TessTypes::Tri1, Tess::TessTypes::Hexa2),
                         [](const auto& info) {
                             return std::string(info.param == Tess::TessTypes::Tri1 ? "Tri1"
                                                                                    : "Hexa2");
                         });

}  // namespace
}  // namespace tessfall::bots
