#include "logic/FallGameLogic.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tessfall {

namespace {

using TileGroup = Tess::TileGroup;
using IntCoord = Tess::IntCoord;
using IntCoordGroup = Tess::IntCoordGroup;
using IntCoordGroupList = Tess::IntCoordGroupList;
using PlaygroundMapping = Tess::PlaygroundMapping;

constexpr float kPi = 3.1415927f;

const Tess* SupportedTess(Tess::TessTypes type) {
    if (type != Tess::TessTypes::Tri1 && type != Tess::TessTypes::Hexa2) {
        throw std::invalid_argument("FallGameLogic: only Tri1 and Hexa2 are playable");
    }
    return Tess::GetTessType(type);
}

// The well: every lattice tile whose centre lies in the rectangle.
PlaygroundMapping MakeWell(Tess::TessTypes type) {
    const Tess* tess = SupportedTess(type);
    if (type == Tess::TessTypes::Tri1) {
        return PlaygroundMapping(tess, 0.0f, 0.0f, 17.0f, 35.0f);
    }
    return PlaygroundMapping(tess, 2.0f, 0.0f, 18.0f, 43.0f);
}

std::shared_ptr<IntCoordGroupList> MakeCatalogue(Tess::TessTypes type) {
    const Tess* tess = SupportedTess(type);
    if (type == Tess::TessTypes::Tri1) {
        // Five-tile shapes first, so they have the lower ids.
        auto list = std::make_shared<IntCoordGroupList>(IntCoordGroupList::NTiles(tess, 5));
        list->AddAll(IntCoordGroupList::NTiles(tess, 4));
        return list;
    }
    return std::make_shared<IntCoordGroupList>(IntCoordGroupList::NTiles(tess, 4));
}

std::shared_ptr<IntCoordGroup> Snap(const TileGroup& tg) {
    return std::make_shared<IntCoordGroup>(tg, Tess::CoordMatcherVerticalFall::getInstance());
}

// Centre of the tile group of lattice coordinates, worked out without building that group but
// with exactly the operations of TileGroup(g).Center(): each tile's real centre times its base
// tile's weight, summed in order, over the summed weights.
template <class Item>
Vec2 WeightedLatticeCenter(int count, Item item) {
    Vec2 s(0.0f, 0.0f);
    float w = 0.0f;
    for (int i = 0; i < count; ++i) {
        const IntCoord& c = item(i);
        const Vec2 center = c.RealCoord();
        const float weight = c.tess()->BaseTile(c.tile).weight();
        s = s + center * weight;
        w = w + weight;
    }
    if (w > 0.0f) {
        return s / w;
    }
    return s;
}

Vec2 LatticeCenter(const IntCoordGroup& g) {
    return WeightedLatticeCenter(g.Count(), [&g](int i) -> const IntCoord& { return g.Item(i); });
}

Vec2 LatticeCenter(const std::vector<IntCoord>& g) {
    return WeightedLatticeCenter(static_cast<int>(g.size()), [&g](int i) -> const IntCoord& {
        return g[static_cast<std::size_t>(i)];
    });
}

void MoveAll(std::vector<IntCoord>& coords, int deltaX, int deltaY) {
    for (IntCoord& c : coords) {
        c.Move(deltaX, deltaY);
    }
}

// Whether the shift between any two base tiles that one tile could both match (kind, symmetry
// and a rotation within ten times the tolerance alike) maps every lattice tile centre onto
// one, within 0.001.
bool LikeShiftsAreSymmetries(const Tess& tess) {
    for (int k = 0; k < tess.TileCount(); ++k) {
        for (int k0 = 0; k0 < tess.TileCount(); ++k0) {
            const Tess::TessTile& a = tess.BaseTile(k);
            const Tess::TessTile& b = tess.BaseTile(k0);
            if (a.type() != b.type() || a.symetryCount() != b.symetryCount() ||
                !(std::fabs(a.rotation() - b.rotation()) < 10.0f * Tess::angleTolerance)) {
                continue;
            }
            for (int m = 0; m < tess.TileCount(); ++m) {
                Tess::Tile shifted(tess.BaseTile(m));
                shifted.center = shifted.center + (a.center - b.center);
                if (!((IntCoord(shifted).RealCoord() - shifted.center).Magnitude() < 0.001f)) {
                    return false;
                }
            }
        }
    }
    return true;
}

RandomSource SeededSource(std::uint32_t seed) {
    return [generator = ShapeRandom(seed)](int n) mutable { return generator.Next(n); };
}

}  // namespace

// ---- records ----

FallGameLogic::QueueShapeItem::QueueShapeItem(FallGameLogic* gameLogic_, int shapeId_)
    : gameLogic(gameLogic_), shapeId(shapeId_) {
    coordGroup = gameLogic->shapeRepository->SharedItem(shapeId);
    tileGroup = std::make_shared<TileGroup>(*coordGroup);
    tileGroup->Center(Vec2(0.0f, 0.0f));
}

FallGameLogic::TilePosition::TilePosition(const TilePosition& position)
    : logic(position.logic), targetX(position.targetX), targetY(position.targetY) {
    if (position.shapeTile) {
        shapeTile = std::make_shared<TileGroup>(*position.shapeTile);
    }
    if (position.shapeIntCoord) {
        shapeIntCoord = std::make_shared<IntCoordGroup>(*position.shapeIntCoord);
    }
}

FallGameLogic::TilePosition& FallGameLogic::TilePosition::operator=(const TilePosition& position) {
    if (this != &position) {
        TilePosition copy(position);
        *this = std::move(copy);
    }
    return *this;
}

void FallGameLogic::TilePosition::UpdateCenter(Vec2 newCenter) {
    shapeTile->Center(newCenter);
    // The snap goes through the game's scratch storage; the group and its tiles are then built
    // from the same values, as from each other.
    const Tess* tess = shapeTile->tess();
    logic->SnapToScratch(*shapeTile);
    shapeIntCoord = std::make_shared<IntCoordGroup>(tess, logic->snapCoords);
    shapeTile = std::make_shared<TileGroup>(tess, logic->snapCoords);
}

bool FallGameLogic::TilePosition::CheckCollision() const {
    return logic->CheckCollision(*shapeIntCoord);
}

bool FallGameLogic::TilePosition::CheckCollision(int moveX, int moveY) {
    return logic->CheckCollision(*shapeIntCoord, moveX, moveY);
}

// ---- construction ----

FallGameLogic::FallGameLogic(Tess::TessTypes type, LogSink log_)
    : FallGameLogic(type, SeededSource(ShapeRandom::ClockSeed()), std::move(log_)) {}

FallGameLogic::FallGameLogic(Tess::TessTypes type, std::uint32_t seed, LogSink log_)
    : FallGameLogic(type, SeededSource(seed), std::move(log_)) {}

FallGameLogic::FallGameLogic(Tess::TessTypes type, RandomSource random, LogSink log_)
    : playgroundMapping(MakeWell(type)),
      score(log_),
      p_tess(SupportedTess(type)),
      shapeRepository(MakeCatalogue(type)),
      tilePosition(this),
      rnd(std::move(random)),
      log(std::move(log_)) {
    if (!rnd) {
        throw std::invalid_argument("FallGameLogic: no random source");
    }
    if (type == Tess::TessTypes::Tri1 && Tracing()) {
        std::string line = "Shapr Count: ";
        AppendInt(line, shapeRepository->Count());
        Log(line);
    }
    const float cellHeight = p_tess->CellSize().y;
    gameOverWaterMark = playgroundMapping.maxRealY - 6.0f * cellHeight - 0.0005f;
    fallenBlocks.assign(static_cast<std::size_t>(playgroundMapping.IndexCount()), -1);
    shapeIdHistory.fill(-1);
    auto rows = std::make_shared<IntCoordGroupList>(
        IntCoordGroupList::LevelsByDirection(playgroundMapping.AllCoords(), Vec2(0.0f, 1.0f)));
    auto indices = std::make_shared<std::vector<std::vector<int>>>();
    indices->reserve(static_cast<std::size_t>(rows->Count()));
    for (int i = 0; i < rows->Count(); ++i) {
        indices->push_back(playgroundMapping.CoordToInt(rows->Item(i)));
    }
    rowEliminationRows = std::move(rows);
    rowIndices = std::move(indices);
    patternLevelCount = p_tess->PatternLevelCount(Vec2(0.0f, 1.0f));
    patternColumnCount = p_tess->PatternLevelCount(Vec2(1.0f, 0.0f));
    horizontalStep = p_tess->CellSize().x / static_cast<float>(patternColumnCount);
    likeShiftsAreSymmetries = LikeShiftsAreSymmetries(*p_tess);
}

FallGameLogic::FallGameLogic(const FallGameLogic& other)
    : playgroundMapping(other.playgroundMapping),
      fallenBlocks(other.fallenBlocks),
      score(other.score),
      gameOverWaterMark(other.gameOverWaterMark),
      landingObserver(other.landingObserver),
      p_tess(other.p_tess),
      shapeRepository(other.shapeRepository),
      shapeQueueSize(other.shapeQueueSize),
      tilePosition(other.tilePosition),
      shapeId(other.shapeId),
      shapeIdHistory(other.shapeIdHistory),
      gameOver(other.gameOver),
      rowEliminationRows(other.rowEliminationRows),
      rowIndices(other.rowIndices),
      patternLevelCount(other.patternLevelCount),
      patternColumnCount(other.patternColumnCount),
      horizontalStep(other.horizontalStep),
      likeShiftsAreSymmetries(other.likeShiftsAreSymmetries),
      rnd(other.rnd),
      log(other.log) {
    tilePosition.logic = this;
    if (other.ghostTile) {
        ghostTile = std::make_shared<TileGroup>(*other.ghostTile);
    }
    // Fresh items: the entering shape's tile group is the item's own, and moving it must not
    // move the other game's queued shape.
    for (const auto& item : other.shapeQueue) {
        shapeQueue.push_back(std::make_shared<QueueShapeItem>(this, item->shapeId));
    }
}

void FallGameLogic::SetLogSink(LogSink sink) {
    score.log = sink;
    log = std::move(sink);
}

void FallGameLogic::Log(const std::string& line) const {
    if (log) {
        log(line);
    }
}

// ---- the step ----

FallGameLogic::StepOutput FallGameLogic::step(StepInput& input) {
    StepOutput output;
    if (gameOver) {
        output.gameOver = true;
        if (tilePosition.shapeTile) {
            output.shapePosition = tilePosition.shapeTile->Center();
        }
        return output;
    }
    // Inputs the view never sends but a tool might: they would otherwise poison positions with
    // NaN, lift the shape out of the well, or never finish serving the request.
    if (!(input.fall >= 0.0f)) {
        input.fall = 0.0f;
    }
    if (!std::isfinite(input.moveRequest)) {
        input.moveRequest = 0.0f;
    }

    if (tilePosition.shapeTile) {
        const float x0 = tilePosition.shapeTile->Center().x;
        ApplyInputRotation(input, output);
        ApplyInputSideMovement(input, output);
        const bool moved = std::fabs(output.rotationDelta) > 0.001f ||
                           std::fabs(x0 - tilePosition.shapeTile->Center().x) > 0.001f;
        UpdateGhost();
        const float ghostY = ghostTile->Center().y;
        if (tilePosition.targetY <= ghostY + input.fall && moved) {
            // Turned or shifted near its resting height: set at the ghost, no landing now.
            tilePosition.targetY = ghostY;
            tilePosition.UpdateCenterToTarget();
        } else {
            const std::shared_ptr<IntCoordGroup> landing = MoveDown(input.fall, false, &input);
            output.rowElimination = DeleteOldShape(landing, input, output);
        }
    }

    if (!tilePosition.shapeIntCoord && !gameOver) {
        const std::shared_ptr<QueueShapeItem> item = GetShapeFromQueue();
        shapeId = item->shapeId;
        tilePosition.shapeIntCoord = item->coordGroup;
        tilePosition.shapeTile = item->tileGroup;
        TileGroup& tile = *tilePosition.shapeTile;
        const float cellHeight = p_tess->CellSize().y;
        // The top tile centre three cell heights below the top level, centred across the well.
        const Vec2 entry(
            (playgroundMapping.minRealX + playgroundMapping.maxRealX) * 0.5f,
            playgroundMapping.maxRealY - tile.MaxY() + tile.Center().y - 3.0f * cellHeight);
        tile.Center(entry);
        tilePosition.shapeIntCoord = Snap(tile);
        tilePosition.shapeTile = std::make_shared<TileGroup>(*tilePosition.shapeIntCoord);
        const Vec2 snapped = tilePosition.shapeTile->Center();
        tilePosition.targetX = snapped.x + 0.001f;
        tilePosition.targetY = snapped.y;
        UpdateGhost();
        output.newShapeCreated = true;
        output.newShape = std::make_shared<const IntCoordGroup>(*tilePosition.shapeIntCoord);
        output.rotationDelta = 0.0f;
        output.newShapeId = shapeId;
    }

    if (!tilePosition.shapeTile) {
        // Fixed, and the game is over: reported from the next step on.
        output.newShapeCreated = true;
        return output;
    }
    output.shapePosition = tilePosition.shapeTile->Center();
    output.ghostPosition = ghostTile->Center();
    if (output.shapePosition.y < output.ghostPosition.y) {
        output.shapePosition = output.ghostPosition;
    }
    return output;
}

void FallGameLogic::UpdateGhost() {
    std::shared_ptr<IntCoordGroup> rest = MoveDown(50000.0f, true, nullptr);
    // A fall of 50000 from inside the well always ends on the floor or on blocks; should the
    // shape ever sit outside it, the ghost stays on the shape rather than vanishing.
    ghostTile = rest ? std::make_shared<TileGroup>(*rest)
                     : std::make_shared<TileGroup>(*tilePosition.shapeIntCoord);
}

// ---- queue and shapes ----

std::shared_ptr<FallGameLogic::QueueShapeItem> FallGameLogic::GenerateNewShape() {
    const int count = ShapeCount();
    int id = rnd(count);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const bool recent = std::find(shapeIdHistory.begin(), shapeIdHistory.begin() + 5, id) !=
                            shapeIdHistory.begin() + 5;
        if (!recent) {
            break;
        }
        id = rnd(count);
    }
    std::copy_backward(shapeIdHistory.begin(), shapeIdHistory.end() - 1, shapeIdHistory.end());
    shapeIdHistory[0] = id;
    return std::make_shared<QueueShapeItem>(this, id);
}

std::shared_ptr<FallGameLogic::QueueShapeItem> FallGameLogic::GetShapeFromQueue() {
    while (static_cast<int>(shapeQueue.size()) <= shapeQueueSize) {
        shapeQueue.push_back(GenerateNewShape());
    }
    std::shared_ptr<QueueShapeItem> first = shapeQueue.front();
    shapeQueue.erase(shapeQueue.begin());
    return first;
}

// ---- continue ----

void FallGameLogic::Resurect() {
    // Both shape fields go, so that a continue called while a shape is still falling brings in
    // a new one instead of leaving a half-cleared shape behind.
    tilePosition.shapeTile = nullptr;
    tilePosition.shapeIntCoord = nullptr;
    gameOver = false;
    const int levelCount = rowEliminationRows->Count();
    int a = 0;
    for (int i = 0; i < levelCount; ++i) {
        if (rowEliminationRows->Item(i).Item(0).RealCoord().y <= gameOverWaterMark) {
            a = i;
        }
    }
    const int k = (a / 2) / patternLevelCount;
    const int shift = k * patternLevelCount;
    for (int i = 0; i + shift < levelCount; ++i) {
        const std::vector<int>& dst = (*rowIndices)[static_cast<std::size_t>(i)];
        const std::vector<int>& src = (*rowIndices)[static_cast<std::size_t>(i + shift)];
        // Levels a whole number of cell heights apart hold the same tiles in the same order.
        const std::size_t n = std::min(dst.size(), src.size());
        for (std::size_t j = 0; j < n; ++j) {
            fallenBlocks[static_cast<std::size_t>(dst[j])] =
                fallenBlocks[static_cast<std::size_t>(src[j])];
            fallenBlocks[static_cast<std::size_t>(src[j])] = -1;
        }
    }
}

// ---- collisions ----

bool FallGameLogic::Collides(const IntCoord& c) const {
    return !playgroundMapping.Contains(c) ||
           fallenBlocks[static_cast<std::size_t>(playgroundMapping.CoordToInt(c))] >= 0;
}

bool FallGameLogic::CheckCollision(const IntCoordGroup& shape) const {
    for (int i = 0; i < shape.Count(); ++i) {
        if (Collides(shape.Item(i))) {
            return true;
        }
    }
    return false;
}

bool FallGameLogic::CheckCollision(IntCoordGroup& shape, int moveX, int moveY) const {
    shape.Move(moveX, moveY);
    const bool collides = CheckCollision(shape);
    shape.Move(-moveX, -moveY);
    return collides;
}

bool FallGameLogic::CheckCollision(const std::vector<IntCoord>& shape) const {
    for (const IntCoord& c : shape) {
        if (Collides(c)) {
            return true;
        }
    }
    return false;
}

bool FallGameLogic::CheckCollision(const std::vector<IntCoord>& shape, int moveX, int moveY) const {
    for (IntCoord c : shape) {
        c.Move(moveX, moveY);
        if (Collides(c)) {
            return true;
        }
    }
    return false;
}

void FallGameLogic::SnapToScratch(const TileGroup& shape) {
    IntCoordGroup::SnapInto(shape, Tess::CoordMatcherVerticalFall::getInstance(), snapDeltas,
                            snapCoords);
}

// ---- turning and side movement ----

// What both input operations look at first: the shape snapped at its target. The shape is left
// exactly as it was.
struct FallGameLogic::FirstLook {
    float drift = 0.0f;          // target y minus the snapped y, for the trace
    bool upBlocked = false;      // the snap collides one cell up
    bool restingBefore = false;  // the snap collides one cell down
    bool sinking = false;        // the target lies more than 0.0001 below the snap
};

FallGameLogic::FirstLook FallGameLogic::TakeFirstLook(const TilePosition& saved) {
    FirstLook look;
    TileGroup& shape = *tilePosition.shapeTile;
    shape.Center(Vec2(tilePosition.targetX, tilePosition.targetY));
    SnapToScratch(shape);
    const std::vector<IntCoord>& snapped = snapCoords;
    look.drift = tilePosition.targetY - LatticeCenter(snapped).y;
    look.upBlocked = CheckCollision(snapped, 0, 1);
    look.restingBefore = CheckCollision(snapped, 0, -1);
    look.sinking = look.drift < -0.0001f;
    shape.Center(saved.shapeTile->Center());
    return look;
}

template <class Place>
void FallGameLogic::AdjustToRestingOrCovered(float drift, std::string* trace, Place place) {
    // The shape is re-placed only when its target height changed. Re-snapping at an unchanged
    // target gives the same place in exact arithmetic, but a target exactly half a cell between
    // two lattice heights (common in Hexa2, whose columns are offset by half a cell) may then
    // snap to the other height by float rounding, into blocks, with nothing testing it.
    if (tilePosition.CheckCollision(0, -1)) {
        if (trace != nullptr) {
            *trace += " UP ";
            AppendFloat(*trace, drift);
        }
        const float before = tilePosition.targetY;
        tilePosition.targetY =
            std::max(tilePosition.targetY, LatticeCenter(*tilePosition.shapeIntCoord).y);
        if (tilePosition.targetY != before) {
            place();
        }
    }
    if (tilePosition.CheckCollision(0, 1)) {
        if (trace != nullptr) {
            *trace += " DOWN ";
            AppendFloat(*trace, drift);
        }
        const float before = tilePosition.targetY;
        tilePosition.targetY =
            std::min(tilePosition.targetY, LatticeCenter(*tilePosition.shapeIntCoord).y);
        if (tilePosition.targetY != before) {
            place();
        }
    }
}

namespace {

void AppendTail(std::string& out, const FallGameLogic::TilePosition& p) {
    out += ":( target after";
    AppendFloat(out, p.targetX);
    out += " , ";
    AppendFloat(out, p.targetY);
    out += " centerX:";
    AppendFloat(out, p.shapeTile->Center().x);
    out += ")";
}

}  // namespace

void FallGameLogic::ApplyInputRotation(StepInput& input, StepOutput& output) {
    if (input.rotationRequest == 0) {
        return;
    }
    const TilePosition saved(tilePosition);
    const FirstLook look = TakeFirstLook(saved);

    const float delta =
        static_cast<float>(input.rotationRequest) * kPi * 2.0f / p_tess->SymetryCount();
    output.rotationDelta = delta;
    TileGroup& shape = *tilePosition.shapeTile;
    shape.RotateAround(shape.Center(), delta);
    input.rotationRequest = 0;
    Log("ROTAION");

    // Candidate x positions: the target, then alternately against and with the push, one more
    // column each time, as many as half the columns the shape spans.
    const int e = tilePosition.shapeIntCoord->LevelCountByDirection(Vec2(1.0f, 0.0f));
    const int n = e / 2;
    const float targetX = tilePosition.targetX;
    tilePosition.UpdateCenterToTarget();
    const int m = tilePosition.shapeTile->Center().x > saved.shapeTile->Center().x ? -1 : 1;
    std::vector<float> candidates;
    candidates.reserve(static_cast<std::size_t>(2 * n + 1));
    candidates.push_back(targetX);
    for (int i = 1; i <= n; ++i) {
        candidates.push_back(targetX + static_cast<float>(m * i) * horizontalStep);
        candidates.push_back(targetX - static_cast<float>(m * i) * horizontalStep);
    }

    const Vec2 p(tilePosition.targetX, tilePosition.targetY);
    std::optional<TilePosition> best;
    std::string traceText;
    std::string* trace = Tracing() ? &traceText : nullptr;
    for (const float c : candidates) {
        tilePosition.targetX = c;
        tilePosition.targetY = saved.targetY;
        tilePosition.UpdateCenterToTarget();
        const auto place = [this, c] { tilePosition.UpdateCenter(Vec2(c, tilePosition.targetY)); };
        if (tilePosition.CheckCollision()) {
            if (!tilePosition.CheckCollision(0, -1)) {
                if (trace != nullptr) {
                    *trace += " sink ";
                    AppendFloat(*trace, look.drift);
                }
                tilePosition.shapeIntCoord->Move(0, -1);
            } else if (look.upBlocked || tilePosition.CheckCollision(0, 1)) {
                continue;
            } else {
                if (trace != nullptr) {
                    *trace += " climb ";
                    AppendFloat(*trace, look.drift);
                }
                tilePosition.shapeIntCoord->Move(0, 1);
            }
            tilePosition.targetY = LatticeCenter(*tilePosition.shapeIntCoord).y;
            place();
        } else {
            if (trace != nullptr) {
                *trace += "--";
            }
            AdjustToRestingOrCovered(look.drift, trace, place);
        }
        const Vec2 center = tilePosition.shapeTile->Center();
        if (!best || (p - best->shapeTile->Center()).Magnitude() > (p - center).Magnitude()) {
            if (trace != nullptr) {
                *trace += " (best) ";
            }
            best = tilePosition;
            if (trace != nullptr) {
                *trace += " || ";
            }
        }
    }

    if (best) {
        best->targetX = (best->targetX + 4.0f * best->shapeTile->Center().x) / 5.0f;
        tilePosition = std::move(*best);
    } else {
        if (trace != nullptr) {
            *trace += " back";
        }
        tilePosition = saved;
        output.rotationDelta = 0.0f;
    }
    if (trace != nullptr) {
        std::string tail;
        AppendTail(tail, tilePosition);
        Log("ROTATION ----> " + traceText + tail);
        Log("SIDE MOVEMENT ----> " + traceText + tail + tail);
    }
}

void FallGameLogic::ApplyInputSideMovement(StepInput& input, StepOutput& /*output*/) {
    const float d = 0.9f * horizontalStep;
    while (input.moveRequest != 0.0f) {
        const TilePosition saved(tilePosition);
        const FirstLook look = TakeFirstLook(saved);

        const float before = input.moveRequest;
        if (input.moveRequest > d) {
            tilePosition.targetX += d;
            input.moveRequest -= d;
        } else if (input.moveRequest < -d) {
            tilePosition.targetX -= d;
            input.moveRequest += d;
        } else {
            tilePosition.targetX += input.moveRequest;
            input.moveRequest = 0.0f;
        }
        if (input.moveRequest == before) {
            // So large that a step no longer changes it in float: the well is crossed many
            // times over by now, and the rest of the request could never be used up.
            input.moveRequest = 0.0f;
        }
        tilePosition.UpdateCenterToTarget();

        std::string traceText;
        std::string* trace = Tracing() ? &traceText : nullptr;
        if (trace != nullptr) {
            *trace += ":( target before";
            AppendFloat(*trace, tilePosition.targetX);
            *trace += " , ";
            AppendFloat(*trace, tilePosition.targetY);
            *trace += " centerX:";
            AppendFloat(*trace, tilePosition.shapeTile->Center().x);
            *trace += ")";
        }
        const float centerX = tilePosition.shapeTile->Center().x;
        const bool sameColumn =
            std::fabs(centerX - saved.shapeTile->Center().x) < 0.001f * horizontalStep;
        if (sameColumn && !tilePosition.CheckCollision()) {
            if (trace != nullptr) {
                *trace += "no big move";
            }
        } else if (sameColumn) {
            // Same column, but the target lies half a cell between two lattice heights (as it
            // can in Hexa2, whose columns are offset by half a cell) and the re-snap went to
            // the other one, into blocks. Keeping it would land the shape on occupied cells.
            if (trace != nullptr) {
                *trace += "no big move back";
            }
            tilePosition = saved;
        } else if (tilePosition.CheckCollision()) {
            if (!(look.restingBefore && look.sinking) || tilePosition.CheckCollision(0, 1)) {
                if (trace != nullptr) {
                    *trace += " back";
                }
                tilePosition = saved;
            } else {
                if (trace != nullptr) {
                    *trace += " climb ";
                    AppendFloat(*trace, look.drift);
                }
                tilePosition.shapeIntCoord->Move(0, 1);
                tilePosition.targetY = LatticeCenter(*tilePosition.shapeIntCoord).y;
                tilePosition.UpdateCenterToTarget();
            }
        } else {
            AdjustToRestingOrCovered(look.drift, trace,
                                     [this] { tilePosition.UpdateCenterToTarget(); });
        }
        if (trace != nullptr) {
            AppendTail(traceText, tilePosition);
            Log("SIDE MOVEMENT ----> " + traceText);
        }
    }
}

// ---- falling and landing ----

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

std::shared_ptr<IntCoordGroup> FallGameLogic::MoveDown(float fallLength, bool keepOldState,
                                                       StepInput* input) {
    TileGroup& shape = *tilePosition.shapeTile;
    const Vec2 start = shape.Center();
    const float x0 = start.x;
    const float targetY0 = tilePosition.targetY;
    // The real fall is traced only when it lands, so only it builds the text.
    std::string traceText;
    std::string* trace = (Tracing() && !keepOldState && input != nullptr) ? &traceText : nullptr;
    if (trace != nullptr) {
        *trace += "old targetY:";
        AppendFloat(*trace, targetY0);
        *trace += " | ";
    }

    const float cellHeight = p_tess->CellSize().y;
    float s = cellHeight / static_cast<float>(patternLevelCount + 1);
    if (input != nullptr) {
        s = s / 10.0f;  // the real fall is ten times finer than the ghost trial
    }
    float sum = 0.0f;
    float remaining = fallLength;
    bool landed = false;
    // The snap of each step, in scratch storage: only a landing becomes a group of its own.
    std::vector<IntCoord>& g = snapCoords;
    g.clear();
    // A long fall skips the snaps that provably meet nothing (see FreeBox); `g` is then out of
    // date until the next snap taken.
    Vec2 reach;
    const bool skipFree = fallLength > 4.0f * s && FreeBoxesAround(shape, reach);
    bool snapPending = false;
    do {
        float move = 0.0f;
        if (remaining > s) {
            move = s;
            remaining = remaining - s;
        } else {
            move = remaining;
            remaining = 0.0f;
        }
        tilePosition.targetY -= move;
        shape.Center(Vec2(x0, tilePosition.targetY));
        if (trace != nullptr) {
            *trace += " step:";
            AppendFloat(*trace, move);
            *trace += " |";
        }
        sum += move;
        if (skipFree && SnapCannotCollide(shape, reach)) {
            snapPending = true;
            continue;
        }
        snapPending = false;
        SnapToScratch(shape);
        if (CheckCollision(g)) {
            MoveAll(g, 0, 1);
            // The place one cell up must be free. It is when the snap met blocks below; it is
            // not when a target lying exactly between two lattice heights (common in Hexa2,
            // whose columns are offset by half a cell) snapped up into blocks above, and
            // landing there would write over them. The fall then goes on: a little lower the
            // snap is no longer between two heights.
            if (tilePosition.targetY < LatticeCenter(g).y && !CheckCollision(g)) {
                landed = true;  // one cell above the first colliding snap
                break;
            }
        }
    } while (remaining > 0.0f);

    std::shared_ptr<IntCoordGroup> result;
    if (sum < 0.5f * cellHeight && input != nullptr && input->IsBigFall()) {
        // A drop of a shape already within half a cell of its rest: lift it to the resting
        // height and let the normal fall land it later.
        input->disableBigFall = true;
        if (snapPending) {
            SnapToScratch(shape);
        }
        MoveAll(g, 0, -1);
        if (CheckCollision(g)) {
            MoveAll(g, 0, 1);
            tilePosition.targetY = std::max(tilePosition.targetY, LatticeCenter(g).y);
            shape.Center(Vec2(x0, tilePosition.targetY));
        }
    } else if (landed) {
        result = std::make_shared<IntCoordGroup>(p_tess, g);
    }
    if (trace != nullptr) {
        *trace += "new targetY:";
        AppendFloat(*trace, tilePosition.targetY);
    }
    if (keepOldState) {
        shape.Center(start);
        tilePosition.targetY = targetY0;
    } else if (result && input != nullptr && trace != nullptr) {
        Log("DROP ->>> " + traceText);
    }
    return result;
}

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
    for (int i = 0; i < collisionShape->Count(); ++i) {
        const IntCoord& c = collisionShape->Item(i);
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
    tilePosition.shapeIntCoord = nullptr;

    // Only whole cell heights go: in each run of full levels, the lowest multiple of
    // patternLevelCount levels; full levels left over at the top of a run stay.
    const int levelCount = rowEliminationRows->Count();
    auto destroyed = std::make_shared<IntCoordGroup>(p_tess);
    int run = 0;
    for (int j = levelCount - 1; j >= -1; --j) {
        bool full = j >= 0;
        if (full) {
            for (const int index : (*rowIndices)[static_cast<std::size_t>(j)]) {
                if (fallenBlocks[static_cast<std::size_t>(index)] < 0) {
                    full = false;
                    break;
                }
            }
        }
        if (full) {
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

    std::shared_ptr<RowElimination> record;
    if (destroyed->Count() > 0) {
        record = std::make_shared<RowElimination>();
        record->destroyedCoords = destroyed;
        record->fallenBlocksBeforeDrop = fallenBlocks;
        record->fallHeight.assign(fallenBlocks.size(), 0);
        // Upper levels first, so a column losing several tiles is shifted once per lost tile
        // from the top down and every block ends where it belongs.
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
    }
    score.OnNextTile();
    if (record) {
        record->maxFallHeight =
            *std::max_element(record->fallHeight.begin(), record->fallHeight.end());
    }
    return record;
}

}  // namespace tessfall
