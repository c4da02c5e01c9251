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
    // The snap of each step and the place one cell above it, in scratch storage: only a
    // landing becomes a group of its own. A snap the same as the step before's meets what it
    // met then, and its place above is the same.
    std::vector<IntCoord>& g = snapCoords;
    std::vector<IntCoord>& above = aboveCoords;
    bool first = true;
    float aboveY = 0.0f;
    bool aboveFree = false;
    do {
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
        const bool unchanged = fallSnaps.Snap(shape, g) && !first;
        first = false;
        if (!unchanged) {
            fall.collided = CheckCollision(g);
            if (fall.collided) {
                above = g;
                MoveAll(above, 0, 1);
                aboveY = LatticeCenter(above).y;
                aboveFree = !CheckCollision(above);
            }
        }
        // The place one cell up must be free. It is when the snap met blocks below; it is not
        // when a target lying exactly between two lattice heights (common in Hexa2, whose
        // columns are offset by half a cell) snapped up into blocks above, and landing there
        // would write over them. The fall then goes on: a little lower the snap is no longer
        // between two heights.
        if (fall.collided && tilePosition.targetY < aboveY && aboveFree) {
            fall.landed = true;  // one cell above the first colliding snap
            break;
        }
    } while (remaining > 0.0f);
    return fall;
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

std::shared_ptr<IntCoordGroup> FallGameLogic::MoveDown(float fallLength, StepInput& input) {
    RuleTrace trace(Tracing());
    trace << "old targetY:" << tilePosition.targetY << " | ";
    const FallSteps fall = FallBy(fallLength, FallStep(true), trace);
    std::shared_ptr<IntCoordGroup> result;
    if (fall.sum < 0.5f * p_tess->CellSize().y && input.IsBigFall()) {
        LiftDropAtRest(fall, input);
    } else if (fall.landed) {
        result = std::make_shared<IntCoordGroup>(p_tess, aboveCoords);
    }
    trace << "new targetY:" << tilePosition.targetY;
    if (result && trace.IsOn()) {
        Log("DROP ->>> " + trace.Text());
    }
    return result;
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
    const std::shared_ptr<IntCoordGroup>& collisionShape, StepInput& stepInput,
    StepOutput& stepOutput) {
    if (!collisionShape) {
        return nullptr;
    }
    if (landingObserver) {
        landingObserver(*this, *collisionShape);
    }
    tilePosition.shapeTile = nullptr;
    stepOutput.dustPositions.reset();
    if (stepInput.IsBigFall()) {
        stepOutput.dustPositions = playgroundMapping.CoordToInt(*collisionShape);
    }
    FixBlocks(*collisionShape);
    tilePosition.shapeIntCoord = nullptr;
    const std::shared_ptr<IntCoordGroup> destroyed = ChooseFullRows();
    std::shared_ptr<RowElimination> record;
    if (destroyed->Count() > 0) {
        record = DropBlocksAbove(destroyed);
    }
    score.OnNextTile();
    if (record) {
        record->maxFallHeight =
            *std::max_element(record->fallHeight.begin(), record->fallHeight.end());
    }
    return record;
}

void FallGameLogic::FixBlocks(const IntCoordGroup& landed) {
    // Every tile is written even once the game is over: game over is decided before any row
    // goes, so a landing above the water mark ends the game even if it completes rows.
    for (int i = 0; i < landed.Count(); ++i) {
        const IntCoord& c = landed.Item(i);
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

std::shared_ptr<IntCoordGroup> FallGameLogic::ChooseFullRows() {
    // Only whole cell heights go: in each run of full levels, the lowest multiple of
    // patternLevelCount levels; full levels left over at the top of a run stay. The upper
    // levels come first.
    const int levelCount = rowEliminationRows->Count();
    auto destroyed = std::make_shared<IntCoordGroup>(p_tess);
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
                destroyed->Add(std::make_shared<IntCoord>(row.Item(t)));
            }
        }
        run = 0;
    }
    return destroyed;
}

std::shared_ptr<FallGameLogic::RowElimination> FallGameLogic::DropBlocksAbove(
    const std::shared_ptr<IntCoordGroup>& destroyed) {
    auto record = std::make_shared<RowElimination>();
    record->destroyedCoords = destroyed;
    record->fallenBlocksBeforeDrop = fallenBlocks;
    record->fallHeight.assign(fallenBlocks.size(), 0);
    // Each destroyed tile lets its column above it move down one cell. Upper levels first, so
    // a column losing several tiles is shifted once per lost tile from the top down and every
    // block ends where it belongs.
    for (int i = 0; i < destroyed->Count(); ++i) {
        IntCoord c = destroyed->Item(i);
        auto f = static_cast<std::size_t>(playgroundMapping.CoordToInt(c));
        record->fallenBlocksBeforeDrop[f] = DELETED_BLOCK_CODE;
        bool inside = true;
        while (inside) {
            c.Move(0, 1);
            const auto l = static_cast<std::size_t>(playgroundMapping.CoordToInt(c));
            inside = playgroundMapping.Contains(c);
            if (inside) {
                fallenBlocks[f] = fallenBlocks[l];
                record->fallHeight[f] += 1;
            } else {
                fallenBlocks[f] = -1;
            }
            f = l;
        }
    }
    return record;
}

}  // namespace tessfall
