#pragma once

#include "bots/WellModel.h"
#include "tess/Tess.h"

#include <cstdint>
#include <vector>

namespace tessfall::bots {

// The greedy bot's cost of a landing (lower is better): the holes it leaves, the bumpiness of
// the stack's top, the height of the piece and of the stack, less the rows it completes.
//
// Holes are empty tiles that no path of empty tiles joins to the top level (shut in), or that
// lie in a column below its highest block (covered). Bumpiness is the sum of the steps between
// the tops of neighbouring columns, in levels, so that deep narrow gaps count too.
//
// A plan weighs many landings on one board: Start takes the board and works out its holes,
// columns and levels once; Cost then counts what a landing changes, in time that grows with
// the pieces and pockets it touches rather than with the well. The figures are exactly those
// of counting the whole board with the piece on it.
class PlacementCost {
  public:
    PlacementCost(const WellModel& well, int levelsPerRow);

    // The board the landings of a plan start from: one block value per mapping index.
    void Start(const std::vector<std::int32_t>& blocks);
    const std::vector<std::int32_t>& Board() const { return board; }

    // The cost of the piece landing on the tiles `landing` (of the well `mapping`); infinite
    // when a tile lies outside the well.
    double Cost(const std::vector<Tess::IntCoord>& landing, const Tess::PlaygroundMapping& mapping);

  private:
    struct Piece {
        std::vector<int> indices;
        double meanLevel = 0.0;
        int top = 0;
    };

    // Per tile of the board alone, whether empty tiles join it to the top level; and whether
    // they do none lower than itself: such a tile above the piece reaches the top past it too.
    void FindReached();
    void FindClearAbove();
    bool PlacePiece(const std::vector<Tess::IntCoord>& landing,
                    const Tess::PlaygroundMapping& mapping);
    bool IsBlocked(int index) const;
    // Whole cell rows the piece completes, as the rules count them, and the highest level
    // holding a block (-1 when none).
    void CountRows(int& rows, int& stackTop);
    // The empty tiles the piece cuts off from the top: marked, their columns marked changed.
    void CutOffPockets();
    // Whether the empty tile at `start` still reaches the top level past the piece; the tiles
    // of a pocket that does not are marked cut off.
    bool ReachesTop(int start);
    void MarkColumnChanged(int column);
    // Holes and top of one column, with or without the piece.
    void CountColumn(const std::vector<int>& column, bool withPiece, int& holes, int& top) const;

    const WellModel& well;
    int levelsPerRow;
    std::vector<std::int32_t> board;
    // The board alone: per level its blocks, per tile whether it reaches the top, per column
    // its holes and top.
    std::vector<int> levelBlocks;
    std::vector<char> reached;
    std::vector<char> clearAbove;
    std::vector<char> joined;
    std::vector<int> columnHoles;
    std::vector<int> columnTop;
    int baseHoles = 0;
    // One landing: the piece, the marks of this landing (`stamp`) on its tiles, on the tiles
    // it cuts off and on the columns it changes; the scratch of the pocket searches.
    Piece piece;
    int stamp = 0;
    std::vector<int> pieceMark;
    std::vector<int> cutMark;
    std::vector<int> openMark;  // tiles known to reach the top
    std::vector<int> changedColumn;
    std::vector<int> changedColumns;
    std::vector<int> candidateTop;  // a changed column's top with the piece
    std::vector<int> levelPiece;
    std::vector<int> visitMark;
    int visitStamp = 0;
    std::vector<int> pending;
    std::vector<int> visited;
};

}  // namespace tessfall::bots
