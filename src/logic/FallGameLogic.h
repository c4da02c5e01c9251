#pragma once

#include "core/Vec2.h"
#include "logic/FallGameScore.h"
#include "logic/GameTiling.h"
#include "logic/LogSink.h"
#include "logic/RuleTrace.h"
#include "logic/ShapeRandom.h"
#include "tess/FallSnaps.h"
#include "tess/Tess.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall {

// The whole state and the rules of one game, with no dependence on the engine: the well, the
// fixed blocks, the shape catalogue, the queue, the falling shape and its ghost, the score and
// the game-over flag. The view makes one per game and calls step() once per frame; after a game
// over it may call Resurect() to continue.
//
// Units: logic units are the tessellation's real coordinates (x right, y up, the well's floor at
// the bottom); all arithmetic is 32-bit float. A level is one horizontal line of tile centres of
// the well; a cell row is patternLevelCount levels.
//
// Identity: the tessellation is the shared built-in one. Records handed out (StepOutput and what
// it points to, the queue items) are shared read-only with the reader. A copy of a game is a
// deep, independent game with the same state, draws continuing the same sequence (a copied
// RandomSource shares whatever state its callable refers to) and the same sinks.
//
// Threads: a game, its copies and the records it hands out belong to one thread at a time, as
// do its random source and sinks; games on different threads share only the immutable tiling
// (GameTiling.h) and what it holds, so several games may run at once.
//
// Invariant: while a shape is falling its lattice position lies on free cells of the well, and
// a landing writes only onto free cells. Snaps at a target exactly between two lattice heights
// (Hexa2's columns are offset by half a cell) are kept from breaking it; a landing outside the
// well would be a fault of the rules and throws std::logic_error rather than write there.
class FallGameLogic {
  public:
    using Tess = tessfall::Tess;
    using TileGroup = Tess::TileGroup;
    using IntCoordGroup = Tess::IntCoordGroup;
    using IntCoordGroupList = Tess::IntCoordGroupList;
    using PlaygroundMapping = Tess::PlaygroundMapping;

    // Marks a destroyed block in RowElimination::fallenBlocksBeforeDrop; never in fallenBlocks.
    static constexpr std::int32_t DELETED_BLOCK_CODE = 10000;

    // One frame's request from the view. The step consumes rotationRequest and moveRequest.
    struct StepInput {
        int rotationRequest = 0;   // 0, or ±1 symmetry steps (counter-clockwise positive)
        float moveRequest = 0.0f;  // sideways displacement, logic units, negative = left
        float fall = 0.0f;  // how far to sink this frame, logic units; > 4000 asks for a drop
        bool disableBigFall = false;  // set when a drop was used up without landing

        bool IsBigFall() const { return fall > 4000.0f && !disableBigFall; }
    };

    // The rows destroyed by one landing, for the view's animation.
    struct RowElimination {
        std::shared_ptr<IntCoordGroup> destroyedCoords;
        // fallenBlocks before the blocks above fell, destroyed tiles set to DELETED_BLOCK_CODE.
        std::vector<std::int32_t> fallenBlocksBeforeDrop;
        // Per mapping index: how many cells the block that was there before the drop falls.
        std::vector<std::int32_t> fallHeight;
        std::int32_t maxFallHeight = 0;
    };

    // What one step did. Everything is zero / false / null unless set.
    struct StepOutput {
        // The falling shape changed: a new one entered, or the shape was fixed and none
        // followed (game over); newShape is then null.
        bool newShapeCreated = false;
        std::shared_ptr<const IntCoordGroup> newShape;  // lattice tiles at the entry position
        int newShapeId = 0;
        float rotationDelta = 0.0f;  // radians applied this step; 0 when none or refused
        Vec2 shapePosition;          // never below ghostPosition
        Vec2 ghostPosition;
        bool gameOver = false;  // when set, nothing else here is meaningful
        std::shared_ptr<const RowElimination> rowElimination;
        // Mapping indices of a shape that landed by a drop, where the view raises dust.
        std::optional<std::vector<int>> dustPositions;
    };

    // A coming shape: the catalogue's own group and a tile group made from it, centred on the
    // origin. Both are shared by every game on the tiling and never change; the item is its
    // game's own.
    struct QueueShapeItem {
        QueueShapeItem(FallGameLogic* gameLogic, int shapeId);

        FallGameLogic* gameLogic;
        int shapeId;
        std::shared_ptr<const IntCoordGroup> coordGroup;
        std::shared_ptr<const TileGroup> tileGroup;
    };

    // The falling shape: a continuous target for its centre and the lattice position it snaps
    // to. After UpdateCenter, shapeIntCoord is the snapped form of the shape at the target and
    // shapeTile exactly its tile group; the fall moves shapeTile alone. Copies are deep.
    //
    // Identity: the rules change the two groups in place while nothing else holds them, and
    // give the position new ones when something does, so a group taken from it is never
    // changed behind its holder's back by a later step.
    struct TilePosition {
        explicit TilePosition(FallGameLogic* logic) : logic(logic) {}
        TilePosition(const TilePosition& position);
        TilePosition& operator=(const TilePosition& position);
        TilePosition(TilePosition&&) noexcept = default;
        TilePosition& operator=(TilePosition&&) noexcept = default;

        // The values of a copy of `position`, in this position's own groups.
        void AssignFrom(const TilePosition& position);
        // Centres shapeTile on newCenter, snaps it, and rebuilds shapeTile from the snap.
        void UpdateCenter(Vec2 newCenter);
        void UpdateCenterToTarget() { UpdateCenter({targetX, targetY}); }
        bool CheckCollision() const;
        // The test with shapeIntCoord moved by (moveX, moveY) cells; it is moved back.
        bool CheckCollision(int moveX, int moveY);

        FallGameLogic* logic;
        float targetX = 0.0f;
        float targetY = 0.0f;
        std::shared_ptr<TileGroup> shapeTile;          // null while no shape is falling
        std::shared_ptr<IntCoordGroup> shapeIntCoord;  // null while no shape is falling
    };

    // A new game on Tri1 or Hexa2, its shapes drawn from a generator seeded by the clock, a
    // given seed, or a given source. Other types throw std::invalid_argument.
    explicit FallGameLogic(Tess::TessTypes type, LogSink log = {});
    FallGameLogic(Tess::TessTypes type, std::uint32_t seed, LogSink log = {});
    FallGameLogic(Tess::TessTypes type, RandomSource random, LogSink log = {});
    FallGameLogic(const FallGameLogic& other);
    FallGameLogic& operator=(const FallGameLogic&) = delete;

    // Makes this game a copy of `other` as the copy constructor would (draws, sinks and
    // observer included), in this game's own storage: once it has held a game of the same
    // shapes, the copy allocates nothing but what copying the draws' and sinks' callables
    // takes. For trying moves on the same game over and over.
    void CopyStateFrom(const FallGameLogic& other);

    const Tess* tess() const { return p_tess; }
    int ShapeCount() const { return shapeRepository->Count(); }
    float HorizontalStep() const { return horizontalStep; }

    // Advances the game by one frame. Consumes input.rotationRequest and input.moveRequest and
    // may set input.disableBigFall. A negative or NaN fall counts as 0 and a non-finite
    // moveRequest as none.
    StepOutput step(StepInput& input);
    // Continues after a game over: the stack is lowered by about half the height below the
    // water mark and a new shape enters at the next step. Queue and score are kept.
    void Resurect();

    // Replaces the trace sink of the rules and of their score.
    void SetLogSink(LogSink log);

    // Read-only views of the rest of the state, for tools and tests.
    const TilePosition& GetTilePosition() const { return tilePosition; }
    const std::shared_ptr<TileGroup>& GetGhostTile() const { return ghostTile; }
    // The lattice coordinates of the ghost's tiles, in their order: what snapping the ghost
    // tile group gives, without snapping it.
    const std::vector<Tess::IntCoord>& GetGhostCoords() const { return ghostCoords; }
    int GetShapeId() const { return shapeId; }
    bool IsGameOver() const { return gameOver; }
    const IntCoordGroupList& GetShapeRepository() const { return *shapeRepository; }
    const IntCoordGroupList& GetRowEliminationRows() const { return *rowEliminationRows; }
    const std::array<int, 10>& GetShapeIdHistory() const { return shapeIdHistory; }
    int GetPatternLevelCount() const { return patternLevelCount; }
    int GetPatternColumnCount() const { return patternColumnCount; }

    PlaygroundMapping playgroundMapping;
    // One entry per mapping index: -1 empty, otherwise the id of the shape that left the block.
    std::vector<std::int32_t> fallenBlocks;
    FallGameScore score;
    std::vector<std::shared_ptr<QueueShapeItem>> shapeQueue;  // coming shapes, next first
    float gameOverWaterMark = 0.0f;  // a landed block whose centre is above it ends the game

    // Called with the landing group of every landing, before its blocks are written; lets a
    // tool or test watch landings. Empty by default.
    std::function<void(const FallGameLogic&, const IntCoordGroup&)> landingObserver;

  private:
    friend struct FallGameLogicTestAccess;

    std::shared_ptr<QueueShapeItem> GenerateNewShape();
    std::shared_ptr<QueueShapeItem> GetShapeFromQueue();

    // The step, stage by stage: the falling shape turned, moved, its ghost found, then set at
    // the ghost or let fall (and landed); then the next shape brought in when none falls.
    void MoveFallingShape(StepInput& input, StepOutput& output);
    void BringInNextShape(StepOutput& output);
    // The ghost: where the shape comes to rest straight below, the shape left where it is.
    void UpdateGhost();

    // Turns: the shape turned about its centre, the targets to try listed into turnTargets,
    // each placed (false when it fits nowhere near) and the fitting one nearest the old target
    // kept.
    void ApplyInputRotation(StepInput& input, StepOutput& output);
    void TurnShape(StepInput& input, StepOutput& output);
    void ListTurnTargets(const TilePosition& saved);
    struct FirstLook;
    // The best place into bestPosition; false when none fits.
    bool FindBestTurnTarget(const TilePosition& saved, const FirstLook& look, RuleTrace& trace);
    bool PlaceTurned(float targetX, const TilePosition& saved, const FirstLook& look,
                     RuleTrace& trace);
    // Side moves: the request served in steps of at most maxStep, each kept, climbed or
    // refused.
    void ApplyInputSideMovement(StepInput& input, StepOutput& output);
    void TakeSideStep(StepInput& input, float maxStep);
    void MoveTargetSideways(StepInput& input, float maxStep);
    void SettleSideStep(TilePosition& saved, const FirstLook& look, RuleTrace& trace);
    // What both look at first, and the UP and DOWN adjustments of a free shape; `place`
    // re-places it after each one, which is undone when the shape then collides.
    FirstLook TakeFirstLook(const TilePosition& saved);
    template <class Place>
    void AdjustToRestingOrCovered(float drift, RuleTrace& trace, Place place);
    // The target, the shape's centre x and ")" after `label`, when tracing.
    void TraceTarget(RuleTrace& trace, std::string_view label) const;

    // The fall. Both kinds move the shape down in steps, snapping it at each, until it would
    // land or the length is used up; the last snap is left in snapCoords and, when it
    // collided, the place one cell above it in aboveCoords (the landing, when landed).
    struct FallSteps {
        float x0 = 0.0f;   // the shape's centre x, kept through the fall
        float sum = 0.0f;  // length fallen
        bool landed = false;
        bool collided = false;  // the last snap collided
    };
    FallSteps FallBy(float fallLength, float stepSize, RuleTrace& trace);
    // What a step's snap meets: blocks or the well's edge, and if so the place one cell above
    // it (in aboveCoords), its centre height and whether it is free. A snap the same as the
    // step before's meets the same.
    struct Meeting {
        bool known = false;
        bool collides = false;
        float aboveY = 0.0f;
        bool aboveFree = false;
    };
    Meeting Meet(const std::vector<Tess::IntCoord>& snap);
    // One step of the ghost trial (fine = false) or of the frame's fall (fine = true).
    float FallStep(bool fine) const;
    // The ghost trial: coarse steps, the shape and its target put back as they were. True when
    // the shape would come to rest, the resting place then in aboveCoords.
    bool MoveDownTrial(float fallLength);
    // The frame's own fall: fine steps, the shape left where it fell; true when it landed, the
    // landing group then in aboveCoords. A drop of a shape within half a cell of its rest
    // lifts it instead.
    bool MoveDown(float fallLength, StepInput& input);
    void LiftDropAtRest(const FallSteps& fall, StepInput& input);

    // The landing: blocks fixed, game over decided, full rows removed and the blocks above
    // them dropped, the landing scored.
    std::shared_ptr<const RowElimination> DeleteOldShape(const std::vector<Tess::IntCoord>& landed,
                                                         StepInput& stepInput,
                                                         StepOutput& stepOutput);
    void FixBlocks(const std::vector<Tess::IntCoord>& landed);
    bool IsLevelFull(int level) const;
    // The tiles of the whole cell rows that go into destroyedCoords, upper levels first; counts
    // the rows to the score.
    void ChooseFullRows();
    // The record of the rows in destroyedCoords, and the blocks above them dropped.
    std::shared_ptr<RowElimination> DropBlocksAbove();
    // The column whose lowest tile has mapping index `bottom` (tiles `stride` apart), compacted
    // run by run of its tiles in the well; one run (`length` tiles from index `first`),
    // compacted over its destroyed tiles.
    void CompactColumn(std::size_t bottom, std::size_t stride, RowElimination& record);
    void CompactRun(std::size_t first, int length, std::size_t stride, RowElimination& record);

    bool CheckCollision(const IntCoordGroup& shape) const;
    bool CheckCollision(IntCoordGroup& shape, int moveX, int moveY) const;
    // The same tests on plain coordinates, the second as if moved by (moveX, moveY) cells.
    bool CheckCollision(const std::vector<Tess::IntCoord>& shape) const;
    bool CheckCollision(const std::vector<Tess::IntCoord>& shape, int moveX, int moveY) const;
    // An occupied or outside tile.
    bool Collides(const Tess::IntCoord& c) const;
    // The shape snapped into snapCoords.
    void SnapToScratch(const TileGroup& shape);
    bool Tracing() const { return static_cast<bool>(log); }
    void Log(const std::string& line) const;

    const Tess* p_tess;
    const GameTiling* tiling;  // process-wide; the catalogue and levels below are its own
    std::shared_ptr<const IntCoordGroupList> shapeRepository;
    int shapeQueueSize = 3;
    TilePosition tilePosition;
    std::shared_ptr<TileGroup> ghostTile;
    std::vector<Tess::IntCoord> ghostCoords;  // the lattice tiles ghostTile is made of
    int shapeId = 0;
    std::array<int, 10> shapeIdHistory{};  // newest first; -1 = none yet
    bool gameOver = false;
    std::shared_ptr<const IntCoordGroupList> rowEliminationRows;  // levels, lowest first
    // Mapping indices of each level's tiles, in the level's order.
    const std::vector<std::vector<int>>* rowIndices;
    int patternLevelCount = 0;    // levels per cell height
    int patternColumnCount = 0;   // distinct tile-centre x positions per cell width
    float horizontalStep = 0.0f;  // one column: cell width / patternColumnCount
    RandomSource rnd;
    LogSink log;
    // Scratch storage of the snaps in the fall and the first look, reused from snap to snap so
    // that a frame allocates nothing per snap. Never part of the state: copies start empty.
    std::vector<Vec2> snapDeltas;
    std::vector<Tess::IntCoord> snapCoords;
    std::vector<Tess::IntCoord> aboveCoords;
    std::vector<Tess::IntCoord> destroyedCoords;
    std::vector<std::uint8_t> destroyedFlags;  // per mapping index
    std::vector<std::uint8_t> columnsDone;     // per column's lowest mapping index
    std::vector<float> turnTargets;
    // The fall's snaps: after the first of a fall, each from the first tile alone.
    FallSnaps fallSnaps;
    // Trial positions of the moves: the position before a turn or a side step, the best turn
    // so far, the position before an UP or DOWN adjustment. Taking one copies values into its
    // groups; keeping one swaps it with tilePosition.
    TilePosition savedPosition{this};
    TilePosition bestPosition{this};
    TilePosition undoPosition{this};
    // The shape's groups while no shape falls, for the next one.
    std::shared_ptr<TileGroup> spareShapeTile;
    std::shared_ptr<IntCoordGroup> spareShapeIntCoord;
    // The latest row elimination's record, for the next one once nothing else holds it. Never
    // part of the state: copies start without it.
    std::shared_ptr<RowElimination> spareElimination;
};

}  // namespace tessfall
