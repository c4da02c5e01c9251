#pragma once

#include "core/Vec3.h"
#include "lifecycle/GameBehaviour.h"
#include "logic/FallGameLogic.h"
#include "logic/ShapeRandom.h"
#include "tess/Tess.h"
#include "view/ColorScheme.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessfall {

class LevelBehaviour;
class LevelPickerBehaviour;
class NumberBehaviour;
class QueueBehaviour;
class SceneObject;

// The game on screen: owns the rules of the current game and, once per frame, turns pointer and
// keys into the rules' input, advances them one step and shows the result: the new shape flying
// in from the queue, the falling shape and its ghost, the landed blocks, the row elimination's
// flash and slide, dust where a dropped shape lands, and the HUD widgets.
//
// Scene wiring: this component's object is the parent of the background grid, the block
// objects and the dust; Init scales and places it so that its local coordinates are the rules'
// logic coordinates (the well 14 units wide in its parent's coordinates, centred on x = 0, logic
// y = 0 at −19). fallingShape and ghostShape are children of it. Tile and digit objects come
// from the TilePrefabFactory's pool, which must have started before Init.
//
// A frame does not advance the game while there is no game, while paused or the app is not in
// the foreground, in the first frame after either ends, or while the level picker holds the
// pointer. A press that begins on the pause button is the button's: the gestures ignore it,
// its release included. At a game's end the level picker slides out.
//
// Frame thread only, as every scene component; its rules object is its own, on the same thread.
class FallGameBehaviour : public GameBehaviour {
  public:
    using StepInput = FallGameLogic::StepInput;
    using StepOutput = FallGameLogic::StepOutput;

    // A short-lived grey tile raised where a dropped shape landed: it grows from 1 to 1.8 times
    // its size while fading out over 0.1 s, then goes back to the pool.
    class DustParticle {
      public:
        // Takes a flat tile at the well's cell `cellIndex`, in front of the blocks, faded.
        DustParticle(FallGameBehaviour& driver, int cellIndex);
        // One frame of age; false (and the tile handed back, opaque again) once finished.
        bool Step();

        FallGameBehaviour* fallGameBehaviour;
        float elapsedTime = 0.0f;                  // seconds
        SceneObject* particleTransform = nullptr;  // null once finished
    };

    // Set in the scene.
    Tess::TessTypes type = Tess::TessTypes::Tri1;  // Tri1 or Hexa2
    ColorScheme::Scheme colorSchemeChoice = ColorScheme::Scheme::LIGHT;
    SceneObject* fallingShape = nullptr;  // holder of the falling shape's tiles
    SceneObject* ghostShape = nullptr;    // holder of the ghost's tiles
    NumberBehaviour* scoreNumberBehaviour = nullptr;
    LevelBehaviour* levelBehaviour = nullptr;
    LevelPickerBehaviour* levelPickerBehaviour = nullptr;
    QueueBehaviour* queueBehaviour = nullptr;
    // A button over the play field (its collider, while active in the hierarchy), optional.
    SceneObject* pauseButton = nullptr;
    float newShapeAnimationTime = 0.5f;  // seconds of a new shape's flight from the queue
    // When set, each new game draws its shapes from the source this returns (seeded or
    // scripted games); otherwise from a generator seeded by the clock.
    std::function<RandomSource()> newGameRandomSource;

    // Builds the play field (grid, one hidden block object per cell, the logic-to-scene
    // scaling) and starts the first game. Once.
    void Init() override;
    // A fresh game: new rules, the level widgets bound to its score. The previous game's shape
    // objects go back to the pool when the new game's first shape comes in.
    void NewGame() override;
    // Continues the ended game: both flags cleared, the rules lower the stack.
    void DoResurectionLogic() override;
    // Shows the play field in another scheme from now on: the grid, the blocks, the falling
    // shape, its ghost and the queue recoloured at once, the game going on as it was.
    void SetColorScheme(ColorScheme::Scheme scheme);
    // The current game's score, 0 before the first game.
    std::int32_t GetScore() override;
    // Each tiling keeps a best of its own: Tri1's under "bestScore" (the key of the games before
    // there was a choice), Hexa2's under KeyBestScoreHexa2.
    static constexpr const char* KeyBestScoreHexa2 = "bestScoreHexa2";
    static const char* BestScoreKeyFor(Tess::TessTypes tess);
    const char* BestScoreKey() const override { return BestScoreKeyFor(type); }

    void Update() override;

    // Steps the dust particles, last first, dropping the finished ones.
    void ParticleStep();

    // The rules of the current game (null before Init), for players and status records.
    const FallGameLogic* GetLogic() const { return logic.get(); }
    // The latest step's output; null before the first step of the first game.
    const StepOutput* GetLastOutput() const { return hasOutput ? &output : nullptr; }
    // Steps taken since Init, over every game. A step's number never repeats, so a player
    // tells a new step's output by it from the one that skipped frames keep.
    std::uint64_t GetStepCount() const { return stepCount; }
    // Radians the falling shape has turned since it came in, as it is shown.
    float GetShapeRotation() const { return shapeTargetRotation; }
    // The block object of each cell, by the well's mapping index (null off the well); empty
    // before Init. They live as long as the driver.
    const std::vector<SceneObject*>& GetBlockObjects() const { return fallenTiles; }
    // An elimination's flash or slide is on screen: the blocks show its snapshot, not the
    // rules' live blocks. Ends at the first step after the animation's time.
    bool IsShowingElimination() const { return lastElimination != nullptr; }
    // Games started since Init, the first one included.
    std::uint64_t GetGameCount() const { return gameCount; }

  private:
    // What the pointer did in this frame, read once; both conversions are reused.
    struct PointerFrame {
        Vec3 world;       // world coordinates: the tap's side test
        Vec3 local;       // the driver's local (logic) coordinates
        float dx = 0.0f;  // local move since the previous frame, positive rightwards
        float dy = 0.0f;  // positive downwards
        int touchCount = 0;
        bool pressed = false;  // the primary button, in this frame
        bool released = false;
        bool held = false;
    };

    // The pointer and the keys of this frame as the rules' input; see FallGameInput.cpp.
    StepInput GetStepInput();
    // The swipe's and the shape's clocks advance by dt; a new shape restarts its age and locks
    // a press that is still held.
    void AdvanceInputClocks(float dt);
    // Seconds of this frame the shape may sink: the pause after a turn eats into dt.
    float SpendTurnPause(float dt);
    // The pointer in both coordinates and its move; a finger added or lifted moves nothing.
    PointerFrame ReadPointer();
    // Locks a press that begins on the pause button, as a press held when a new shape comes in
    // is locked; and ends a lock whose release came in a frame that did not advance the game
    // (the button's own release pauses it) once the pointer is seen up.
    void LockPressOffThePlayField(const PointerFrame& pointer);
    bool IsOnPauseButton(Vec3 world) const;
    // A release ends the press and is a tap candidate (true) unless the press was locked; a
    // locked press keeps its timers at 0; a held press runs them and drags.
    bool FollowPressAndDrag(const PointerFrame& pointer, float dt, StepInput& input);
    // A sideways drag moves the shape (not just after a swipe), a downward one sinks it.
    void Drag(const PointerFrame& pointer, StepInput& input) const;
    // A new or locked press: no swipe, no sideways move seen.
    void RestartSwipe();
    // Gathers downward moves faster than a swipe's speed and notes when they cross its length.
    void TrackSwipe(const PointerFrame& pointer, float dt);
    // A tap candidate's release: the drop gesture, then the tap test; the press's timers end.
    void Release(const PointerFrame& pointer, StepInput& input);
    // A quick downward swipe, released soon after its crossing, on a shape that came in a
    // moment ago and has not moved sideways.
    bool IsDropGesture() const;
    // Keys override the pointer; of two opposite keys the second wins.
    void ApplyKeys(StepInput& input) const;
    // Within one frame's fall of the landing place: exactly there, then a slow sink; fallTime
    // is this frame's time after the turn pause.
    void ApproachLanding(float fallTime, StepInput& input) const;
    void ProcessRowElimination();
    // The blocks shown are the rules' again, the elimination's snapshot let go.
    void EndRowElimination();
    void ProcessDust();
    void ProcessOutput();
    void ProcessOutputNewShape();
    void ProcessOutputTilePosition();
    void RefreshFallenBlocks();
    // Writes a float to the debug log through a reused buffer.
    void LogFloat(float value);

    float noFallTime = 0.0f;     // seconds the shape does not sink; set after every turn
    float rotationPause = 0.1f;  // seconds
    float mouseCoefX = 0.7f;     // sideways move per unit of horizontal drag
    float mouseCoefY = 0.7f;     // gain of the downward drag
    std::unique_ptr<FallGameLogic> logic;
    float shapeTargetRotation = 0.0f;  // radians turned since the shape came in
    std::shared_ptr<ColorScheme> colorScheme;
    std::vector<SceneObject*> gridTiles;
    std::vector<SceneObject*> fallenTiles;  // block object per mapping index; null off the well
    std::vector<Vec3> fallenTilesLocalPositions;  // their resting local positions
    std::vector<SceneObject*> shapeTransforms;
    std::vector<SceneObject*> ghostTransforms;
    std::vector<Tess::Tile> shapeTiles;  // the new shape's tiles about its centre; reused
    // The block codes shown: the rules' live blocks or an elimination's snapshot.
    const std::vector<std::int32_t>* fallenBlocks = nullptr;
    bool showDeletedBlocks = true;
    float fallProgress = 0.0f;  // cells the blocks above eliminated rows have slid
    std::vector<DustParticle> dustParticles;
    StepOutput output;
    bool hasOutput = false;
    std::uint64_t stepCount = 0;
    std::uint64_t gameCount = 0;

    // The input's own state; see GetStepInput.
    Vec3 oldTrMousePos;          // pointer of the previous frame, local (logic) coordinates
    float mouseDownTime = 0.0f;  // seconds the current press has lasted
    float mouseDistance = 0.0f;  // path length of the current press, local units
    bool mouseDisabled = false;  // the press began before the current shape: ignored
    float newShapeTime = 0.0f;   // seconds since the current shape came in
    int oldTouchCount = 0;
    float fallGestureLastTime = 5000.0f;  // seconds since a swipe last crossed its threshold
    float fallGestureLength = 0.0f;       // downward swipe gathered, local units
    bool movedSideways = false;           // the shape moved sideways during this press

    float oldPosX = 0.0f;  // the shape's centre x in the previous frame
    std::shared_ptr<const FallGameLogic::RowElimination> lastElimination;
    float lastRowEliminationTime = 100.0f;  // seconds since the latest elimination
    bool wasPaused = false;                 // the game was halted in the latest skipped frame

    std::string logLine;  // reused by LogFloat
};

}  // namespace tessfall
