// The gesture and key translation of FallGameBehaviour: pointer and keys to the rules' input.

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "view/FallGameBehaviour.h"
#include "view/Settings.h"

#include <algorithm>
#include <cmath>

namespace tessfall {
namespace {

// Thresholds of the gestures, in seconds, logic units and logic units per second.
constexpr float kDropFall = 5000.0f;        // the fall of a drop (above the rules' 4000)
constexpr float kBigFall = 4000.0f;         // falls above this are drops
constexpr float kFastFallFactor = 15.0f;    // S held
constexpr float kSwipeIgnoresDrag = 0.2f;   // sideways drags ignored this long after a swipe
constexpr float kSwipeMinSpeed = 10.0f;     // a swipe moves down faster than this
constexpr float kSwipeCellShare = 0.3f;     // of the cell size's length: a swipe's threshold
constexpr float kSwipeGatherTime = 0.05f;   // swipe lengths add up this long after a crossing
constexpr float kDropReleaseWithin = 0.1f;  // a drop's release after the swipe's crossing
constexpr float kDropPressMin = 0.07f;      // a drop's press lasts longer than this
constexpr float kDropPressMax = 0.5f;       // and shorter than this
constexpr float kDropAfterNewShape = 0.2f;  // and begins this long after the shape came in
constexpr float kTapMaxTime = 0.2f;
constexpr float kTapMaxDistance = 1.0f;
constexpr float kLandingSlack = 0.0001f;
constexpr float kLongAgo = 5000.0f;

float Length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

// Step numbers follow the translation's order: bookkeeping, the rotation pause, the base fall,
// the pointer, the press, the swipe tracker, the release, the keys, the landing approach.
FallGameBehaviour::StepInput FallGameBehaviour::GetStepInput() {
    Engine& engine = GetEngine();
    const Input& in = engine.GetInput();
    const float dt = engine.DeltaTime();
    const Settings& settings = Settings::Instance();

    // 1. Bookkeeping: a new shape restarts its age and locks a press that is still held.
    fallGestureLastTime += dt;
    if (hasOutput && output.newShapeCreated) {
        mouseDisabled = in.IsPointerHeld();
        newShapeTime = 0.0f;
        noFallTime = 0.0f;
    }
    newShapeTime += dt;

    StepInput input;

    // 3. The pause after a turn eats into this frame's time.
    float e = dt;
    if (noFallTime > 0.0f) {
        if (noFallTime > dt) {
            noFallTime -= dt;
            e = 0.0f;
        } else {
            e = dt - noFallTime;
            noFallTime = 0.0f;
        }
    }

    // 4.
    input.fall = e * logic->score.GetSpeed();

    // 5. The pointer in logic coordinates; a finger added or lifted moves nothing.
    const Vec3 w = engine.GetMainCamera().ScreenToWorld(Vec3(in.PointerPosition(), 0.0f));
    const Vec3 p = GetSceneObject().WorldToLocal(w);
    const int touchCount = in.TouchCount();
    if (touchCount != oldTouchCount && oldTouchCount + touchCount >= 2) {
        oldTrMousePos = p;
    }
    const float dx = p.x - oldTrMousePos.x;
    const float dy = oldTrMousePos.y - p.y;  // positive downwards

    // 6. The press.
    const bool pressed = in.IsPointerPressed();
    const bool released = in.IsPointerReleased();
    const bool held = in.IsPointerHeld();
    bool tapCandidate = false;
    if (released) {
        tapCandidate = !mouseDisabled;
        mouseDisabled = false;
    } else if (mouseDisabled) {
        mouseDownTime = 0.0f;
        mouseDistance = 0.0f;
    } else if (held && !pressed) {
        mouseDownTime += dt;
        mouseDistance += Length(p - oldTrMousePos);
        if (std::fabs(dx) > std::fabs(dy)) {
            if (fallGestureLastTime > kSwipeIgnoresDrag) {
                input.moveRequest = dx * mouseCoefX;
            }
        } else if (dy > 0.0f) {
            input.fall += dy * mouseCoefY * std::min(dy + 1.0f, 2.0f);
        }
    }

    // 8b, 8c: the tap test, then the press timers cleared.
    const auto tapTest = [&] {
        if (mouseDownTime < kTapMaxTime && mouseDistance < kTapMaxDistance) {
            input.rotationRequest = w.x < 0.0f ? 1 : -1;
            input.moveRequest = 0.0f;
        }
        mouseDownTime = 0.0f;
        mouseDistance = 0.0f;
    };

    // 7. The trackers.
    if (pressed || mouseDisabled) {
        fallGestureLastTime = kLongAgo;
        fallGestureLength = 0.0f;
        movedSideways = false;
        if (tapCandidate) {
            tapTest();
        }
    } else {
        if (std::fabs(dx) <= std::fabs(dy) && dy > std::fabs(kSwipeMinSpeed * dt)) {
            fallGestureLength += dy;
        } else {
            fallGestureLength = 0.0f;
        }
        if (fallGestureLength > kSwipeCellShare * logic->tess()->CellSize().Magnitude()) {
            fallGestureLastTime = 0.0f;
        } else if (fallGestureLastTime > kSwipeGatherTime) {
            fallGestureLength = 0.0f;
        }
        if (tapCandidate) {
            // 8a. The drop gesture; the tap test follows it.
            if (settings.dropGestureEnabled && fallGestureLastTime < kDropReleaseWithin &&
                kDropPressMin < mouseDownTime && mouseDownTime < kDropPressMax &&
                newShapeTime > kDropAfterNewShape && !movedSideways) {
                input.fall = kDropFall;
            }
            tapTest();
        }
    }

    // 9.
    oldTrMousePos = p;
    oldTouchCount = touchCount;

    // 10. Keys override the pointer; of two opposite keys the second wins.
    if (in.IsKeyPressed(Key::Q)) {
        input.rotationRequest = 1;
    }
    if (in.IsKeyPressed(Key::E)) {
        input.rotationRequest = -1;
    }
    if (in.IsKeyPressed(Key::A)) {
        input.moveRequest = -logic->HorizontalStep();
    }
    if (in.IsKeyPressed(Key::D)) {
        input.moveRequest = logic->HorizontalStep();
    }
    if (in.IsKeyHeld(Key::S)) {
        input.fall *= kFastFallFactor;
    }
    if (in.IsKeyPressed(Key::Space)) {
        input.fall = kDropFall;
    }

    // 11. Within one frame's fall of the landing place: exactly there, then a slow sink.
    if (hasOutput) {
        const float rest = output.shapePosition.y - output.ghostPosition.y;
        if (rest < input.fall + kLandingSlack && input.fall < kBigFall) {
            input.fall = std::max(e / settings.touchWaitTime, rest);
        }
    }
    return input;
}

}  // namespace tessfall
