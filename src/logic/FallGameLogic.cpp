/*
 * Runs a falling-shape game one step at a time on the tables of a tiling. A step turns and shifts
 * the shape, works out its resting place (the ghost), then lets it fall; once the falling slot is
 * empty and the game isn't over, the next shape comes from the queue. The falling shape is held
 * twice, as tiles and as integer coordinates, and both are rebuilt from one snap so that they
 * agree. Snaps go through scratch storage shared by the whole game, so a result has to be copied
 * out before the next snap.
 */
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

// The generator is captured by value and advances inside the closure, so copying the closure
// copies the generator with it.
RandomSource SeededSource(std::uint32_t seed) {
    return [generator = ShapeRandom(seed)](int n) mutable { return generator.Next(n); };
}

}  // namespace

// ---- records ----

FallGameLogic::QueueShapeItem::QueueShapeItem(FallGameLogic* gameLogic_, int shapeId_)
    : gameLogic(gameLogic_),
      shapeId(shapeId_),
      coordGroup(gameLogic->shapeRepository->SharedItem(shapeId)),
      tileGroup(gameLogic->tiling->centredShapes.at(static_cast<std::size_t>(shapeId))) {}

// The groups are duplicated, not shared, so moving one position's tiles leaves the other's alone.
// The copy still names the source's game.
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
        // Copying first means that a failed allocation leaves this position as it was.
        TilePosition copy(position);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

// The group to write into: `group` itself while nothing else holds it, else a new one.
template <class Group>
Group& Unshared(std::shared_ptr<Group>& group, const Tess* tess) {
    // A group held elsewhere must not change under its holder, so it is replaced instead of
    // written to. The replacement doesn't take over the old contents: callers have to fill it
    // completely, as they do with AssignFrom.
    if (!group || group.use_count() > 1) {
        group = std::make_shared<Group>(tess);
    }
    return *group;
}

template <class Group>
void AssignGroup(std::shared_ptr<Group>& own, const std::shared_ptr<Group>& other) {
    if (!other) {
        own = nullptr;
        return;
    }
    Unshared(own, other->tess()).AssignFrom(*other);
}

}  // namespace

// Unlike operator=, this leaves logic alone. CopyStateFrom relies on that: the copied position
// must go on checking collisions against its own game's blocks.
void FallGameLogic::TilePosition::AssignFrom(const TilePosition& position) {
    targetX = position.targetX;
    targetY = position.targetY;
    AssignGroup(shapeTile, position.shapeTile);
    AssignGroup(shapeIntCoord, position.shapeIntCoord);
}

void FallGameLogic::TilePosition::UpdateCenter(Vec2 newCenter) {
    shapeTile->Center(newCenter);
    // The snap goes through the game's scratch storage; the group and its tiles are then built
    // from the same values, as from each other.
    const Tess* tess = shapeTile->tess();
    // The snap has to read the moved tiles before they are overwritten below. Since the tiles are
    // rebuilt from the snapped cells, the final centre can differ from newCenter.
    logic->SnapToScratch(*shapeTile);
    Unshared(shapeIntCoord, tess).AssignFrom(tess, logic->snapCoords);
    Unshared(shapeTile, tess).AssignFrom(tess, logic->snapCoords);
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

// Members are initialised in the order the class declares them, not the order listed here. tiling
// has to be declared ahead of the members read through it, and score ahead of log, because score
// copies the sink that log then moves away.
FallGameLogic::FallGameLogic(Tess::TessTypes type, RandomSource random, LogSink log_)
    : playgroundMapping(GameTiling::Get(type).well),
      score(log_),
      gameOverWaterMark(GameTiling::Get(type).gameOverWaterMark),
      p_tess(GameTiling::Get(type).tess),
      tiling(&GameTiling::Get(type)),
      shapeRepository(tiling->shapes),
      tilePosition(this),
      rowEliminationRows(tiling->levels),
      rowIndices(&tiling->levelIndices),
      patternLevelCount(tiling->patternLevelCount),
      patternColumnCount(tiling->patternColumnCount),
      horizontalStep(tiling->horizontalStep),
      rnd(std::move(random)),
      log(std::move(log_)) {
    // An empty source is refused here, well before GenerateNewShape would first call it.
    if (!rnd) {
        throw std::invalid_argument("FallGameLogic: no random source");
    }
    if (type == Tess::TessTypes::Tri1 && Tracing()) {
        std::string line = "Shapr Count: ";
        AppendInt(line, shapeRepository->Count());
        Log(line);
    }
    // -1 marks an empty cell; Collides treats values from 0 up as blocks. In the history, -1
    // equals no shape id, so the first draw of a game is never rejected as recent.
    fallenBlocks.assign(static_cast<std::size_t>(playgroundMapping.IndexCount()), -1);
    shapeIdHistory.fill(-1);
}

// Only tilePosition is tied to the new game here; CopyStateFrom fills in the rest and needs that
// tie in place, since it doesn't set it.
FallGameLogic::FallGameLogic(const FallGameLogic& other)
    : playgroundMapping(other.playgroundMapping),
      p_tess(other.p_tess),
      tiling(other.tiling),
      tilePosition(this),
      rowIndices(other.rowIndices) {
    CopyStateFrom(other);
}

void FallGameLogic::CopyStateFrom(const FallGameLogic& other) {
    if (this == &other) {
        return;
    }
    playgroundMapping = other.playgroundMapping;
    fallenBlocks = other.fallenBlocks;
    score = other.score;
    // The items are each game's own (they name their game): copied into this game's items.
    shapeQueue.resize(other.shapeQueue.size());
    for (std::size_t i = 0; i < shapeQueue.size(); ++i) {
        std::shared_ptr<QueueShapeItem>& item = shapeQueue[i];
        // An item can still be held by whoever took it from the queue, so it is overwritten only
        // when this queue is the sole owner. Slots added by the resize are null and get a new
        // item.
        if (item && item.use_count() == 1) {
            *item = *other.shapeQueue[i];
        } else {
            item = std::make_shared<QueueShapeItem>(*other.shapeQueue[i]);
        }
        // The copy brought the other game's pointer along; left as it is, it would dangle once
        // that game is destroyed.
        item->gameLogic = this;
    }
    gameOverWaterMark = other.gameOverWaterMark;
    landingObserver = other.landingObserver;
    p_tess = other.p_tess;
    tiling = other.tiling;
    shapeRepository = other.shapeRepository;
    shapeQueueSize = other.shapeQueueSize;
    tilePosition.AssignFrom(other.tilePosition);
    if (other.ghostTile) {
        Unshared(ghostTile, p_tess).AssignFrom(*other.ghostTile);
    } else {
        ghostTile = nullptr;
    }
    ghostCoords = other.ghostCoords;
    shapeId = other.shapeId;
    shapeIdHistory = other.shapeIdHistory;
    gameOver = other.gameOver;
    rowEliminationRows = other.rowEliminationRows;
    rowIndices = other.rowIndices;
    patternLevelCount = other.patternLevelCount;
    patternColumnCount = other.patternColumnCount;
    horizontalStep = other.horizontalStep;
    rnd = other.rnd;
    log = other.log;
}

void FallGameLogic::SetLogSink(LogSink sink) {
    // score gets its copy first, because the next line moves the sink away.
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
    // Once the game is over a step changes nothing: input is ignored and the same result comes
    // back until Resurect clears the flag.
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
        MoveFallingShape(input, output);
    }
    // A shape that lands in this step is followed by the next one in the same step. gameOver is
    // tested again because the landing may have just ended the game.
    if (!tilePosition.shapeIntCoord && !gameOver) {
        BringInNextShape(output);
    }
    if (!tilePosition.shapeTile) {
        // Fixed, and the game is over: reported from the next step on.
        output.newShapeCreated = true;
        return output;
    }
    output.shapePosition = tilePosition.shapeTile->Center();
    output.ghostPosition = ghostTile->Center();
    // Only the reported position is lifted to the ghost, so the shape isn't shown below its
    // resting place; tilePosition keeps its own value.
    if (output.shapePosition.y < output.ghostPosition.y) {
        output.shapePosition = output.ghostPosition;
    }
    return output;
}

void FallGameLogic::MoveFallingShape(StepInput& input, StepOutput& output) {
    const float x0 = tilePosition.shapeTile->Center().x;
    ApplyInputRotation(input, output);
    ApplyInputSideMovement(input, output);
    const bool moved = std::fabs(output.rotationDelta) > 0.001f ||
                       std::fabs(x0 - tilePosition.shapeTile->Center().x) > 0.001f;
    // This has to follow the turn and shift, because the resting height depends on the columns the
    // shape now covers.
    UpdateGhost();
    const float ghostY = ghostTile->Center().y;
    // With the ghost at 2.0 and a fall of 0.5, a shape at 2.4 that has just moved is within reach
    // (2.4 <= 2.5): it is put at 2.0 and the method returns before MoveDown. An unmoved shape goes
    // on to MoveDown.
    if (tilePosition.targetY <= ghostY + input.fall && moved) {
        // Turned or shifted near its resting height: set at the ghost, no landing now.
        tilePosition.targetY = ghostY;
        tilePosition.UpdateCenterToTarget();
        return;
    }
    if (MoveDown(input.fall, input)) {
        output.rowElimination = DeleteOldShape(aboveCoords, input, output);
    }
}

void FallGameLogic::BringInNextShape(StepOutput& output) {
    const std::shared_ptr<QueueShapeItem> item = GetShapeFromQueue();
    shapeId = item->shapeId;
    // The item's tile group goes in as the falling shape's own copy, in the groups of the shape
    // before when nothing else holds them.
    tilePosition.shapeTile = std::move(spareShapeTile);
    tilePosition.shapeIntCoord = std::move(spareShapeIntCoord);
    TileGroup& tile = Unshared(tilePosition.shapeTile, p_tess);
    tile.AssignFrom(*item->tileGroup);
    // Subtracting MaxY and adding the centre turns a height for the shape's top into one for its
    // centre. With a well top of 20, cell height 1, MaxY 1 and centre 0, the entry height is 20 -
    // 1 + 0 - 3 = 16, which puts the top at 17.
    const float cellHeight = p_tess->CellSize().y;
    // The top tile centre three cell heights below the top level, centred across the well.
    const Vec2 entry(
        (playgroundMapping.minRealX + playgroundMapping.maxRealX) * 0.5f,
        playgroundMapping.maxRealY - tile.MaxY() + tile.Center().y - 3.0f * cellHeight);
    tile.Center(entry);
    const Tess* tess = tile.tess();
    SnapToScratch(tile);
    Unshared(tilePosition.shapeIntCoord, tess).AssignFrom(tess, snapCoords);
    tile.AssignFrom(tess, snapCoords);
    // Read after the snap, so the target starts where the tiles really lie and not at the computed
    // entry point.
    const Vec2 snapped = tile.Center();
    tilePosition.targetX = snapped.x + 0.001f;
    tilePosition.targetY = snapped.y;
    UpdateGhost();
    output.newShapeCreated = true;
    // The caller gets its own copy, which stays as it is while the falling shape moves on.
    output.newShape = std::make_shared<const IntCoordGroup>(*tilePosition.shapeIntCoord);
    output.rotationDelta = 0.0f;
    output.newShapeId = shapeId;
}

void FallGameLogic::UpdateGhost() {
    // A fall of 50000 from inside the well always ends on the floor or on blocks; should the
    // shape ever sit outside it, the ghost stays on the shape rather than vanishing.
    if (MoveDownTrial(50000.0f)) {
        ghostCoords = aboveCoords;
    } else {
        const IntCoordGroup& shape = *tilePosition.shapeIntCoord;
        ghostCoords.clear();
        for (int i = 0; i < shape.Count(); ++i) {
            ghostCoords.push_back(shape.Item(i));
        }
    }
    Unshared(ghostTile, p_tess).AssignFrom(p_tess, ghostCoords);
}

// ---- queue and shapes ----

std::shared_ptr<FallGameLogic::QueueShapeItem> FallGameLogic::GenerateNewShape() {
    const int count = ShapeCount();
    int id = rnd(count);
    // Avoids the last five shapes, but not at any price: after ten redraws the latest id is taken
    // unchecked. The limit also ends the loop when there are so few shapes that all of them are
    // recent.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const bool recent = std::find(shapeIdHistory.begin(), shapeIdHistory.begin() + 5, id) !=
                            shapeIdHistory.begin() + 5;
        if (!recent) {
            break;
        }
        id = rnd(count);
    }
    // Shifts the history one place back, dropping the oldest id: 3, 1, 4 becomes 3, 3, 1 before
    // the new id takes slot 0. The ranges overlap towards the end, so the copy has to run
    // backwards.
    std::copy_backward(shapeIdHistory.begin(), shapeIdHistory.end() - 1, shapeIdHistory.end());
    shapeIdHistory[0] = id;
    return std::make_shared<QueueShapeItem>(this, id);
}

std::shared_ptr<FallGameLogic::QueueShapeItem> FallGameLogic::GetShapeFromQueue() {
    // Fills to one more than shapeQueueSize because one item is about to leave: with a size of 3
    // the queue grows to 4 and keeps 3 upcoming shapes.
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
    spareShapeTile = std::move(tilePosition.shapeTile);
    spareShapeIntCoord = std::move(tilePosition.shapeIntCoord);
    gameOver = false;
    const int levelCount = rowEliminationRows->Count();
    int a = 0;
    for (int i = 0; i < levelCount; ++i) {
        if (rowEliminationRows->Item(i).Item(0).RealCoord().y <= gameOverWaterMark) {
            a = i;
        }
    }
    // Half the height index, rounded down to whole patterns, so that each level lands on one with
    // the same tile layout. With a = 17 and 2 levels per pattern, k is 8 / 2 = 4 and the shift is
    // 8 levels.
    const int k = (a / 2) / patternLevelCount;
    const int shift = k * patternLevelCount;
    // The order must be ascending: with a shift of 8, level 8 has to be moved into level 0 before
    // level 16 is written over it.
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
    // Contains has to come first, as it keeps coordinates outside the well from being used as an
    // index. Leaving the well thus counts as a collision.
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
    // The group is shifted in place and put back, which saves a copy but means it can't be const.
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
    // Each coordinate is taken by value, so the list itself is never shifted.
    for (IntCoord c : shape) {
        c.Move(moveX, moveY);
        if (Collides(c)) {
            return true;
        }
    }
    return false;
}

// Overwrites snapCoords, so callers have to use the result before anything else snaps.
void FallGameLogic::SnapToScratch(const TileGroup& shape) {
    IntCoordGroup::SnapInto(shape, Tess::CoordMatcherVerticalFall::getInstance(), snapDeltas,
                            snapCoords);
}

}  // namespace tessfall
