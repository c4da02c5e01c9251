#include "logic/FallGameLogic.h"
#include "logic/LatticeCenter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tessfall {

using logicdetail::LatticeCenter;
using logicdetail::MoveAll;
using IntCoord = Tess::IntCoord;
using IntCoordGroup = Tess::IntCoordGroup;
using TileGroup = Tess::TileGroup;

float FallGameLogic::FallStep(bool fine) const {
    const float s = p_tess->CellSize().y / static_cast<float>(patternLevelCount + 1);
    return fine ? s / 10.0f : s;  // the frame's fall is ten times finer than the ghost trial
}

FallGameLogic::FallSteps FallGameLogic::FallBy(float fallLength, float stepSize, RuleTrace& trace) {
    TileGroup& shape = *tilePosition.shapeTile;
    FallSteps fall;
    fall.x0 = shape.Center().x;
    float remaining = fallLength;
    fallSnaps.Begin();
    Meeting meeting;
    const std::vector<IntCoord>* g = nullptr;
    do {
        // At most one step of the length left.
        float move = 0.0f;
        if (remaining > stepSize) {
            move = stepSize;
            remaining = remaining - stepSize;
        } else {
            move = remaining;
            remaining = 0.0f;
        }
        tilePosition.targetY -= move;
        shape.Center(Vec2(fall.x0, tilePosition.targetY));
        trace << " step:" << move << " |";
        fall.sum += move;
        bool unchanged = false;
        g = &fallSnaps.Snap(shape, unchanged);
        if (!meeting.known || !unchanged) {
            meeting = Meet(*g);
        }
        fall.collided = meeting.collides;
        // The place one cell up must be free. It is when the snap met blocks below; it is not
        // when a target lying exactly between two lattice heights (common in Hexa2, whose
        // columns are offset by half a cell) snapped up into blocks above, and landing there
        // would write over them. The fall then goes on: a little lower the snap is no longer
        // between two heights.
        if (meeting.collides && tilePosition.targetY < meeting.aboveY && meeting.aboveFree) {
            fall.landed = true;  // one cell above the first colliding snap
            break;
        }
    } while (remaining > 0.0f);
    snapCoords = *g;
    return fall;
}

FallGameLogic::Meeting FallGameLogic::Meet(const std::vector<IntCoord>& snap) {
    Meeting meeting;
    meeting.known = true;
    meeting.collides = CheckCollision(snap);
    if (meeting.collides) {
        aboveCoords = snap;
        MoveAll(aboveCoords, 0, 1);
        meeting.aboveY = LatticeCenter(aboveCoords).y;
        meeting.aboveFree = !CheckCollision(aboveCoords);
    }
    return meeting;
}

bool FallGameLogic::MoveDownTrial(float fallLength) {
    TileGroup& shape = *tilePosition.shapeTile;
    const Vec2 start = shape.Center();
    const float targetY0 = tilePosition.targetY;
    RuleTrace untraced(false);
    const FallSteps fall = FallBy(fallLength, FallStep(false), untraced);
    shape.Center(start);
    tilePosition.targetY = targetY0;
    return fall.landed;
}

bool FallGameLogic::MoveDown(float fallLength, StepInput& input) {
    RuleTrace trace(Tracing());
    trace << "old targetY:" << tilePosition.targetY << " | ";
    const FallSteps fall = FallBy(fallLength, FallStep(true), trace);
    bool landed = false;
    if (fall.sum < 0.5f * p_tess->CellSize().y && input.IsBigFall()) {
        LiftDropAtRest(fall, input);
    } else {
        landed = fall.landed;
    }
    trace << "new targetY:" << tilePosition.targetY;
    if (landed && trace.IsOn()) {
        Log("DROP ->>> " + trace.Text());
    }
    return landed;
}

void FallGameLogic::LiftDropAtRest(const FallSteps& fall, StepInput& input) {
    // A drop of a shape already within half a cell of its rest: lift it to the resting height
    // and let the normal fall land it later. No landing in this frame, whatever the fall met.
    input.disableBigFall = true;
    TileGroup& shape = *tilePosition.shapeTile;
    // The last snap, one cell up when it collided.
    std::vector<IntCoord>& g = fall.collided ? aboveCoords : snapCoords;
    MoveAll(g, 0, -1);
    if (CheckCollision(g)) {
        MoveAll(g, 0, 1);
        tilePosition.targetY = std::max(tilePosition.targetY, LatticeCenter(g).y);
        shape.Center(Vec2(fall.x0, tilePosition.targetY));
    }
}

// ---- landing and rows ----

std::shared_ptr<const FallGameLogic::RowElimination> FallGameLogic::DeleteOldShape(
    const std::vector<IntCoord>& landed, StepInput& stepInput, StepOutput& stepOutput) {
    if (landingObserver) {
        landingObserver(*this, IntCoordGroup(p_tess, landed));
    }
    spareShapeTile = std::move(tilePosition.shapeTile);
    stepOutput.dustPositions.reset();
    if (stepInput.IsBigFall()) {
        std::vector<int>& dust = stepOutput.dustPositions.emplace();
        dust.reserve(landed.size());
        for (const IntCoord& c : landed) {
            dust.push_back(playgroundMapping.CoordToInt(c));
        }
    }
    FixBlocks(landed);
    spareShapeIntCoord = std::move(tilePosition.shapeIntCoord);
    ChooseFullRows();
    std::shared_ptr<RowElimination> record;
    if (!destroyedCoords.empty()) {
        record = DropBlocksAbove();
    }
    score.OnNextTile();
    if (record) {
        record->maxFallHeight =
            *std::max_element(record->fallHeight.begin(), record->fallHeight.end());
    }
    return record;
}

void FallGameLogic::FixBlocks(const std::vector<IntCoord>& landed) {
    // Every tile is written even once the game is over: game over is decided before any row
    // goes, so a landing above the water mark ends the game even if it completes rows.
    for (const IntCoord& c : landed) {
        if (!playgroundMapping.Contains(c)) {
            // A landing is always one cell above a snap that met the floor or blocks, so this
            // means the rules themselves went wrong; writing would corrupt the block array.
            throw std::logic_error("FallGameLogic: a landed tile lies outside the well");
        }
        fallenBlocks[static_cast<std::size_t>(playgroundMapping.CoordToInt(c))] = shapeId;
        if (!gameOver) {
            gameOver = c.RealCoord().y > gameOverWaterMark;
        }
    }
}

bool FallGameLogic::IsLevelFull(int level) const {
    for (const int index : (*rowIndices)[static_cast<std::size_t>(level)]) {
        if (fallenBlocks[static_cast<std::size_t>(index)] < 0) {
            return false;
        }
    }
    return true;
}

void FallGameLogic::ChooseFullRows() {
    // Only whole cell heights go: in each run of full levels, the lowest multiple of
    // patternLevelCount levels; full levels left over at the top of a run stay. The upper
    // levels come first.
    const int levelCount = rowEliminationRows->Count();
    destroyedCoords.clear();
    int run = 0;
    for (int j = levelCount - 1; j >= -1; --j) {
        if (j >= 0 && IsLevelFull(j)) {
            ++run;
            continue;
        }
        const int k = run / patternLevelCount;
        const int n = k * patternLevelCount;
        score.OnElimanatedRows(k);
        for (int level = j + n; level >= j + 1; --level) {
            const IntCoordGroup& row = rowEliminationRows->Item(level);
            for (int t = 0; t < row.Count(); ++t) {
                destroyedCoords.push_back(row.Item(t));
            }
        }
        run = 0;
    }
}

std::shared_ptr<FallGameLogic::RowElimination> FallGameLogic::DropBlocksAbove() {
    // The record of the elimination before, and its group, written over while nothing else
    // holds them (the view lets go once its animation is over): a landing that clears rows
    // then allocates no storage of its own.
    if (!spareElimination || spareElimination.use_count() > 1) {
        spareElimination = std::make_shared<RowElimination>();
    }
    std::shared_ptr<RowElimination> record = spareElimination;
    std::shared_ptr<IntCoordGroup>& destroyed = record->destroyedCoords;
    if (!destroyed || destroyed.use_count() > 1) {
        destroyed = std::make_shared<IntCoordGroup>(p_tess, destroyedCoords);
    } else {
        destroyed->AssignFrom(p_tess, destroyedCoords);
    }
    record->fallenBlocksBeforeDrop.assign(fallenBlocks.begin(), fallenBlocks.end());
    record->fallHeight.assign(fallenBlocks.size(), 0);
    record->maxFallHeight = 0;
    // Each destroyed tile lets its column above it move down one cell, as far up as the column
    // runs on in the well; the top tile of that run empties. Shifted so once per destroyed tile
    // (upper ones first), a column ends compacted: the blocks that stay, in order, from the
    // lowest destroyed tile up, then empty tiles; each block that was at y falls by the number
    // of destroyed tiles at or below y in its run, the run's top tile counting none.
    const PlaygroundMapping& well = playgroundMapping;
    const std::size_t rowStride =
        static_cast<std::size_t>(well.coefX) * static_cast<std::size_t>(well.coefY);
    destroyedFlags.assign(fallenBlocks.size(), 0);
    for (const IntCoord& d : destroyedCoords) {
        const auto index = static_cast<std::size_t>(well.CoordToInt(d));
        destroyedFlags[index] = 1;
        record->fallenBlocksBeforeDrop[index] = DELETED_BLOCK_CODE;
    }
    columnsDone.assign(rowStride, 0);
    for (const IntCoord& d : destroyedCoords) {
        // Each column once, from its lowest tile.
        const auto bottom = static_cast<std::size_t>(
            well.CoordToInt(IntCoord(p_tess, d.x, well.minCoordY, d.tile)));
        if (columnsDone[bottom] == 0) {
            columnsDone[bottom] = 1;
            CompactColumn(bottom, rowStride, *record);
        }
    }
    return record;
}

void FallGameLogic::CompactColumn(std::size_t bottom, std::size_t stride, RowElimination& record) {
    const PlaygroundMapping& well = playgroundMapping;
    const auto inWell = [&well, bottom, stride](int y) {
        const auto row = static_cast<std::size_t>(y - well.minCoordY);
        return well.Contains(static_cast<int>(bottom + row * stride));
    };
    for (int y = well.minCoordY; y <= well.maxCoordY; ++y) {
        if (!inWell(y)) {
            continue;
        }
        // A run of the column's tiles inside the well: y .. top.
        int top = y;
        while (top + 1 <= well.maxCoordY && inWell(top + 1)) {
            ++top;
        }
        const auto first = bottom + static_cast<std::size_t>(y - well.minCoordY) * stride;
        CompactRun(first, top - y + 1, stride, record);
        y = top;
    }
}

void FallGameLogic::CompactRun(std::size_t first, int length, std::size_t stride,
                               RowElimination& record) {
    const auto at = [first, stride](int i) { return first + static_cast<std::size_t>(i) * stride; };
    int write = 0;
    int destroyedBelow = 0;
    for (int i = 0; i < length; ++i) {
        const std::size_t index = at(i);
        if (destroyedFlags[index] == 1) {
            ++destroyedBelow;
        } else {
            fallenBlocks[at(write++)] = record.fallenBlocksBeforeDrop[index];
        }
        if (i + 1 < length) {
            record.fallHeight[index] = destroyedBelow;
        }
    }
    for (; write < length; ++write) {
        fallenBlocks[at(write)] = -1;
    }
}

}  // namespace tessfall
