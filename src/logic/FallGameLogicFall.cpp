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

Vec2 FallGameLogic::SnapReach(const TileGroup& shape) {
    // The snap shifts every tile by the first tile's shift, at most half a cell along each
    // axis, and then puts it on the nearest lattice tile. The tiles cover the plane, so that
    // one is no farther than the circumradius of a tile: from a regular n-gon's area
    // (n / 2) r^2 sin(2 pi / n), which is the cell's area over its tile count.
    const Vec2 cell = p_tess->CellSize();
    const int n = p_tess->BaseTile(0).symetryCount();
    const double area = static_cast<double>(cell.x) * cell.y / p_tess->TileCount();
    double nearest = std::sqrt(2.0 * area / (n * std::sin(2.0 * 3.141592653589793 / n)));
    // Tighter where every shift between like base tiles maps the lattice onto itself: the
    // shifted shape is then the same figure set on the lattice whichever shift the snap takes
    // (the fall only translates it), so each shifted tile lies as far from the lattice as it
    // does under the first shift now; for a shape of lattice tiles that is about 0.
    Tess::CoordMatcherVerticalFall::getInstance().FindPotentialDeltasInto(shape.Item(0),
                                                                          snapDeltas);
    if (likeShiftsAreSymmetries && !snapDeltas.empty()) {
        double farthest = 0.0;
        for (int i = 0; i < shape.Count(); ++i) {
            Tess::Tile moved(shape.Item(i));
            moved.center = moved.center + snapDeltas.front();
            const Vec2 offset = IntCoord(moved).RealCoord() - moved.center;
            farthest = std::max(farthest, static_cast<double>(offset.Magnitude()));
        }
        nearest = std::min(nearest, farthest);
    }
    // 2% more and 0.01 cover float rounding and the ulps the fall's translations add.
    const auto bound = [nearest](float halfCell) {
        return static_cast<float>(1.02 * (halfCell + nearest) + 0.01);
    };
    return Vec2(bound(0.5f * cell.x), bound(0.5f * cell.y));
}

bool FallGameLogic::SnapCannotCollide(const TileGroup& shape, Vec2 reach) const {
    if (shape.Count() == 0 || freeBoxes.size() != static_cast<std::size_t>(shape.Count())) {
        return false;
    }
    for (int i = 0; i < shape.Count(); ++i) {
        const FreeBox& box = freeBoxes[static_cast<std::size_t>(i)];
        const Tess::Tile& tile = shape.Item(i);
        const Vec2 c = tile.center;
        if (!(c.x - reach.x >= box.minX && c.x + reach.x <= box.maxX && c.y - reach.y >= box.minY &&
              c.y + reach.y <= box.maxY) ||
            tile.tess() != p_tess) {
            return false;
        }
    }
    return true;
}

bool FallGameLogic::FreeBoxesAround(const TileGroup& shape, Vec2& reach) {
    freeBoxes.clear();
    const PlaygroundMapping& well = playgroundMapping;
    if (shape.Count() == 0 ||
        !(std::fabs(shape.MinX()) < 1.0e5f && std::fabs(shape.MaxX()) < 1.0e5f &&
          std::fabs(shape.MinY()) < 1.0e5f && std::fabs(shape.MaxY()) < 1.0e5f) ||
        p_tess->TileCount() != well.coefX || well.maxCoordX < well.minCoordX) {
        return false;
    }
    for (int i = 0; i < shape.Count(); ++i) {
        if (shape.Item(i).tess() != p_tess) {
            return false;
        }
    }
    reach = SnapReach(shape);
    const Vec2 cell = p_tess->CellSize();
    const int tiles = well.coefX;
    const auto column = [&well, tiles](int x, int k) {
        return static_cast<std::size_t>(x - well.minCoordX) * static_cast<std::size_t>(tiles) +
               static_cast<std::size_t>(k);
    };
    // The runs depend on the blocks and the well alone, so they are kept until either changes.
    const std::array<int, 5> layout{well.minCoordX, well.maxCoordX, well.minCoordY, well.maxCoordY,
                                    well.coef0};
    if (!(runsLayout == layout && runsBlocks == fallenBlocks && runsPresence == well.presence)) {
        runsLayout = layout;
        runsBlocks = fallenBlocks;
        runsPresence = well.presence;
        const auto tileFree = [this, &well](int x, int y, int k) {
            const int i = well.CoordToInt(IntCoord(p_tess, x, y, k));
            return well.Contains(i) && fallenBlocks[static_cast<std::size_t>(i)] < 0;
        };
        // Per column of one base tile (cell column x, base tile k): the run of free tiles from
        // the top down (from the first free one, the top rows being only partly in the well)
        // to the first block or the floor.
        const auto columns = static_cast<std::size_t>(well.maxCoordX - well.minCoordX + 1) *
                             static_cast<std::size_t>(tiles);
        runTop.assign(columns, well.minCoordY - 1);
        runBottom.assign(columns, well.minCoordY);
        for (int x = well.minCoordX; x <= well.maxCoordX; ++x) {
            for (int k = 0; k < tiles; ++k) {
                int y = well.maxCoordY;
                while (y >= well.minCoordY && !tileFree(x, y, k)) {
                    --y;
                }
                runTop[column(x, k)] = y;
                while (y >= well.minCoordY && tileFree(x, y, k)) {
                    --y;
                }
                runBottom[column(x, k)] = y + 1;
            }
        }
    }
    // Per tile of the shape and per base tile k: the columns of k its snaps can reach and the
    // rows free in all of them. The base tile k centres of column x - 1 lie at (x - 1) w + b.x,
    // those of column x + 1 at (x + 1) w + b.x (rows alike), so a centre of base tile k
    // strictly inside the box lies in columns x0..x1 and rows y0..y1: one of the free tiles just
    // checked. The tile's box is the part common to all base tiles' boxes. The margin keeps
    // rounding out.
    const float margin = 0.01f;
    for (int i = 0; i < shape.Count(); ++i) {
        const Vec2 c = shape.Item(i).center;
        FreeBox box{-1.0e9f, 1.0e9f, -1.0e9f, 1.0e9f};
        for (int k = 0; k < tiles; ++k) {
            const Vec2 b = p_tess->BaseTile(k).center;
            const int x0 =
                std::max(well.minCoordX,
                         static_cast<int>(std::floor((c.x - reach.x - b.x - margin) / cell.x)) + 1);
            const int x1 =
                std::min(well.maxCoordX,
                         static_cast<int>(std::ceil((c.x + reach.x - b.x + margin) / cell.x)) - 1);
            int y0 = well.minCoordY;
            int y1 = well.maxCoordY;
            for (int x = x0; x <= x1; ++x) {
                y0 = std::max(y0, runBottom[column(x, k)]);
                y1 = std::min(y1, runTop[column(x, k)]);
            }
            if (y0 > y1) {
                box = FreeBox{};  // those columns share no free row
                break;
            }
            box.minX = std::max(box.minX, static_cast<float>(x0 - 1) * cell.x + b.x + margin);
            box.maxX = std::min(box.maxX, static_cast<float>(x1 + 1) * cell.x + b.x - margin);
            box.minY = std::max(box.minY, static_cast<float>(y0 - 1) * cell.y + b.y + margin);
            box.maxY = std::min(box.maxY, static_cast<float>(y1 + 1) * cell.y + b.y - margin);
        }
        freeBoxes.push_back(box);
    }
    return true;
}

float FallGameLogic::FallStep(bool fine) const {
    const float s = p_tess->CellSize().y / static_cast<float>(patternLevelCount + 1);
    return fine ? s / 10.0f : s;  // the frame's fall is ten times finer than the ghost trial
}

FallGameLogic::FallSteps FallGameLogic::FallBy(float fallLength, float stepSize, RuleTrace& trace) {
    TileGroup& shape = *tilePosition.shapeTile;
    FallSteps fall;
    fall.x0 = shape.Center().x;
    float remaining = fallLength;
    // The snap of each step, in scratch storage: only a landing becomes a group of its own.
    std::vector<IntCoord>& g = snapCoords;
    g.clear();
    // A long fall skips the snaps that provably meet nothing (see FreeBox); `g` is then out of
    // date until the next snap taken.
    Vec2 reach;
    const bool skipFree = fallLength > 4.0f * stepSize && FreeBoxesAround(shape, reach);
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
        if (skipFree && SnapCannotCollide(shape, reach)) {
            fall.snapPending = true;
            continue;
        }
        fall.snapPending = false;
        SnapToScratch(shape);
        if (CheckCollision(g)) {
            MoveAll(g, 0, 1);
            // The place one cell up must be free. It is when the snap met blocks below; it is
            // not when a target lying exactly between two lattice heights (common in Hexa2,
            // whose columns are offset by half a cell) snapped up into blocks above, and
            // landing there would write over them. The fall then goes on: a little lower the
            // snap is no longer between two heights.
            if (tilePosition.targetY < LatticeCenter(g).y && !CheckCollision(g)) {
                fall.landed = true;  // one cell above the first colliding snap
                break;
            }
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
        result = std::make_shared<IntCoordGroup>(p_tess, snapCoords);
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
    std::vector<IntCoord>& g = snapCoords;
    if (fall.snapPending) {
        SnapToScratch(shape);
    }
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
