/*
 * Scores a landing place in the well, lower being better: holes, uneven columns and height cost,
 * full rows pay back. Start scans the board once for its level counts, its reachable empty tiles
 * and the holes of each column. Cost then lays one piece over that baseline without changing the
 * board, and recounts just the columns the piece fills or cuts off. Marks count as set only while
 * they equal the current stamp, so raising it clears them all at once. Start has to run before
 * Cost, and again whenever the board changes.
 */
#include "bots/PlacementCost.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tessfall::bots {

namespace {

// Weights of a placement's cost; found by playing seeded games on both wells.
constexpr double kHoleCost = 10.0;
constexpr double kBumpCost = 0.4;
constexpr double kLevelCost = 1.0;
constexpr double kTopCost = 0.5;
constexpr double kHeightCost = 0.3;
// Subtracted in Cost, unlike the other weights. A row cleared at the price of one new hole still
// comes out 2 worse before the remaining terms.
constexpr double kRowGain = 8.0;

}  // namespace

// levelsPerRow must not be zero, as CountRows divides by it.
PlacementCost::PlacementCost(const WellModel& well, int levelsPerRow)
    : well(well), levelsPerRow(levelsPerRow) {}

// An entry of 0 or more is a block and a negative one is an empty tile.
void PlacementCost::Start(const std::vector<std::int32_t>& blocks) {
    board = blocks;
    const std::size_t tiles = board.size();
    const auto levels = static_cast<std::size_t>(well.LevelCount());
    const std::size_t columns = well.Columns().size();
    levelBlocks.assign(levels, 0);
    for (std::size_t level = 0; level < levels; ++level) {
        for (const int index : well.Levels()[level]) {
            levelBlocks[level] += board[static_cast<std::size_t>(index)] >= 0 ? 1 : 0;
        }
    }
    // Has to come before the columns are counted below, because an unreached empty tile counts as
    // a hole.
    FindReached();
    FindClearAbove();
    // Cost raises the stamp before using it, so marks of 0 never look current.
    stamp = 0;
    visitStamp = 0;
    columnHoles.assign(columns, 0);
    columnTop.assign(columns, 0);
    baseHoles = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        CountColumn(well.Columns()[c], false, columnHoles[c], columnTop[c]);
        baseHoles += columnHoles[c];
    }
    pieceMark.assign(tiles, 0);
    cutMark.assign(tiles, 0);
    openMark.assign(tiles, 0);
    visitMark.assign(tiles, 0);
    changedColumn.assign(columns, 0);
    candidateTop.assign(columns, 0);
    levelPiece.assign(levels, 0);
}

// Floods downwards from the empty tiles of the top level through empty neighbours. Tiles are
// marked when pushed, so none is queued twice.
void PlacementCost::FindReached() {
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
}

// Stricter than FindReached: a tile that gets to the top only by first dipping to a lower level is
// reached, but not clear above.
void PlacementCost::FindClearAbove() {
    // Level by level from the top: the tiles joined to the top by empty tiles of this level and
    // above, found by widening the search one level at a time (each tile joins it once).
    const std::size_t tiles = board.size();
    clearAbove.assign(tiles, 0);
    joined.assign(tiles, 0);
    const int topLevel = well.LevelCount() - 1;
    for (int level = topLevel; level >= 0; --level) {
        pending.clear();
        for (const int index : well.Levels()[static_cast<std::size_t>(level)]) {
            const auto k = static_cast<std::size_t>(index);
            if (board[k] >= 0) {
                continue;
            }
            bool join = level == topLevel;
            for (const int next : well.Neighbours(index)) {
                join = join || joined[static_cast<std::size_t>(next)];
            }
            if (join) {
                joined[k] = 1;
                pending.push_back(index);
            }
        }
        while (!pending.empty()) {
            const int index = pending.back();
            pending.pop_back();
            for (const int next : well.Neighbours(index)) {
                const auto k = static_cast<std::size_t>(next);
                // The level test stops the search from dipping below the current level. Higher
                // tiles may still join here, when they open only from this level.
                if (!joined[k] && board[k] < 0 && well.LevelOf(next) >= level) {
                    joined[k] = 1;
                    pending.push_back(next);
                }
            }
        }
        for (const int index : well.Levels()[static_cast<std::size_t>(level)]) {
            // Copied now, for this level only: a tile may join later by way of a lower level, and
            // that must not count as clear.
            clearAbove[static_cast<std::size_t>(index)] = joined[static_cast<std::size_t>(index)];
        }
    }
}

// The steps depend on each other: the piece is marked first, the pockets it shuts are found from
// those marks, and the columns are recounted from both.
double PlacementCost::Cost(const std::vector<Tess::IntCoord>& landing,
                           const Tess::PlaygroundMapping& mapping) {
    ++stamp;
    if (!PlacePiece(landing, mapping)) {
        // One coordinate outside the mapping rules out the whole placement. Marks already set for
        // it go stale at the next call.
        return std::numeric_limits<double>::infinity();
    }
    int rows = 0;
    int stackTop = -1;
    CountRows(rows, stackTop);
    CutOffPockets();
    for (const int index : piece.indices) {
        MarkColumnChanged(well.ColumnOf(index));
    }
    // Only the changed columns count again.
    int holes = baseHoles;
    for (const int c : changedColumns) {
        const auto k = static_cast<std::size_t>(c);
        int columnHolesNow = 0;
        CountColumn(well.Columns()[k], true, columnHolesNow, candidateTop[k]);
        // Only the difference from the baseline is added: a column going from 2 holes to 3 raises
        // the total by 1.
        holes += columnHolesNow - columnHoles[k];
    }
    int bumpiness = 0;
    for (std::size_t c = 0; c < columnTop.size(); ++c) {
        const int top = changedColumn[c] == stamp ? candidateTop[c] : columnTop[c];
        if (c > 0) {
            const int previous =
                changedColumn[c - 1] == stamp ? candidateTop[c - 1] : columnTop[c - 1];
            bumpiness += std::abs(top - previous);
        }
    }
    // stackTop counts from 0 and is -1 for an empty well, hence the 1. A top level of 7 with one
    // cleared row of two levels gives 8 - 2 = 6.
    const double height = stackTop + 1 - rows * levelsPerRow;
    return kHoleCost * holes + kBumpCost * bumpiness + kLevelCost * piece.meanLevel +
           kTopCost * piece.top + kHeightCost * height - kRowGain * rows;
}

bool PlacementCost::PlacePiece(const std::vector<Tess::IntCoord>& landing,
                               const Tess::PlaygroundMapping& mapping) {
    piece.indices.clear();
    double levels = 0.0;
    int top = 0;
    for (const Tess::IntCoord& c : landing) {
        if (!mapping.Contains(c)) {
            return false;
        }
        const int index = mapping.CoordToInt(c);
        const int level = well.LevelOf(index);
        // The mean covers every coordinate of the landing, including those that are repeated or
        // lie on a block, while piece.indices leaves these out.
        levels += level;
        top = std::max(top, level);
        // Each tile once, and only where the board was empty.
        if (pieceMark[static_cast<std::size_t>(index)] != stamp &&
            board[static_cast<std::size_t>(index)] < 0) {
            piece.indices.push_back(index);
        }
        pieceMark[static_cast<std::size_t>(index)] = stamp;
    }
    if (!landing.empty()) {
        levels /= static_cast<double>(landing.size());
    }
    piece.meanLevel = levels;
    piece.top = top;
    changedColumns.clear();
    return true;
}

bool PlacementCost::IsBlocked(int index) const {
    const auto k = static_cast<std::size_t>(index);
    return board[k] >= 0 || pieceMark[k] == stamp;
}

void PlacementCost::CountRows(int& rows, int& stackTop) {
    // Adds the piece's tiles per level for the duration of this call; the last loop sets the same
    // entries back to 0 for the next one.
    for (const int index : piece.indices) {
        ++levelPiece[static_cast<std::size_t>(well.LevelOf(index))];
    }
    rows = 0;
    stackTop = -1;
    int run = 0;
    const int levels = well.LevelCount();
    // Runs one step past the last level, where full is false, so a run of full levels ending at
    // the top is still added.
    for (int level = 0; level <= levels; ++level) {
        bool full = level < levels;
        if (full) {
            const auto k = static_cast<std::size_t>(level);
            const int blocks = levelBlocks[k] + levelPiece[k];
            full = blocks == static_cast<int>(well.Levels()[k].size());
            if (blocks > 0) {
                stackTop = level;
            }
        }
        if (full) {
            ++run;
        } else {
            // Whole rows only: with two levels per row, a run of five full levels counts as 2.
            rows += run / levelsPerRow;
            run = 0;
        }
    }
    for (const int index : piece.indices) {
        levelPiece[static_cast<std::size_t>(well.LevelOf(index))] = 0;
    }
}

void PlacementCost::CutOffPockets() {
    // A tile that reached the top through the piece's tiles now reaches it only if its pocket
    // does past them; any such path went by a tile beside the piece, so only the pockets of
    // the empty tiles beside the piece can have lost it.
    for (const int index : piece.indices) {
        for (const int next : well.Neighbours(index)) {
            const auto k = static_cast<std::size_t>(next);
            if (!IsBlocked(next) && reached[k] && cutMark[k] != stamp && openMark[k] != stamp) {
                // The result is not needed here, since the search leaves its verdict in openMark
                // or cutMark for the whole group of tiles it visited.
                ReachesTop(next);
            }
        }
    }
}

// Depth-first search from one empty tile, around the blocks and the piece. It has its own stamp
// because several searches can run within one Cost call.
bool PlacementCost::ReachesTop(int start) {
    ++visitStamp;
    const int topLevel = well.LevelCount() - 1;
    pending.clear();
    visited.clear();
    pending.push_back(start);
    visitMark[static_cast<std::size_t>(start)] = visitStamp;
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        visited.push_back(index);
        // The top, a tile known to reach it, or a tile above the piece that reaches it without
        // going lower: there the pocket is open.
        const int level = well.LevelOf(index);
        const auto k = static_cast<std::size_t>(index);
        // clearAbove was worked out without the piece, so it holds only strictly above the piece's
        // top, where no piece tile can lie on the path.
        if (level == topLevel || openMark[k] == stamp || (level > piece.top && clearAbove[k])) {
            // Each visited tile is joined to this one through empty tiles, so all are open, and
            // later searches can stop on meeting them.
            for (const int open : visited) {
                openMark[static_cast<std::size_t>(open)] = stamp;
            }
            return true;
        }
        // The higher neighbours are taken first, so they go on the stack last.
        const std::vector<int>& around = well.Neighbours(index);
        for (auto it = around.rbegin(); it != around.rend(); ++it) {
            const auto k = static_cast<std::size_t>(*it);
            if (!IsBlocked(*it) && visitMark[k] != visitStamp) {
                visitMark[k] = visitStamp;
                pending.push_back(*it);
            }
        }
    }
    // The search ran dry, so visited is the entire pocket. Its tiles now count as holes, even in
    // columns the piece does not touch.
    for (const int shut : visited) {
        cutMark[static_cast<std::size_t>(shut)] = stamp;
        MarkColumnChanged(well.ColumnOf(shut));
    }
    return false;
}

void PlacementCost::MarkColumnChanged(int column) {
    // A column listed twice would have its difference in holes added twice.
    if (changedColumn[static_cast<std::size_t>(column)] != stamp) {
        changedColumn[static_cast<std::size_t>(column)] = stamp;
        changedColumns.push_back(column);
    }
}

void PlacementCost::CountColumn(const std::vector<int>& column, bool withPiece, int& holes,
                                int& top) const {
    holes = 0;
    top = 0;
    // Walks from the last entry to the first, so the first block met sets top and the empty tiles
    // after it are covered.
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
        const auto k = static_cast<std::size_t>(*it);
        const bool piece = withPiece && pieceMark[k] == stamp;
        if (board[k] >= 0 || piece) {
            if (top == 0) {
                // One more than the level, so that 0 can mean no block yet; a block on level 0
                // gives 1.
                top = well.LevelOf(*it) + 1;
            }
        } else if (top > 0 || !reached[k] || (withPiece && cutMark[k] == stamp)) {
            // A tile counts when it is under a block of its column, even if reachable from the
            // side, or when it has no way to the top. With four levels and a block only on level
            // 2, top is 3 and levels 1 and 0 are two holes.
            ++holes;
        }
    }
}

}  // namespace tessfall::bots
