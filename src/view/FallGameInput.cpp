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

FallGameBehaviour::StepInput FallGameBehaviour::GetStepInput() {
    const float dt = GetEngine().DeltaTime();
    AdvanceInputClocks(dt);

    StepInput input;
    const float fallTime = SpendTurnPause(dt);
    input.fall = fallTime * logic->score.GetSpeed();

    const PointerFrame pointer = ReadPointer();
    LockPressOffThePlayField(pointer);
    const bool tapCandidate = FollowPressAndDrag(pointer, dt, input);
    if (pointer.pressed || mouseDisabled) {
        RestartSwipe();
    } else {
        TrackSwipe(pointer, dt);
    }
    if (tapCandidate) {
        Release(pointer, input);
    }
    oldTrMousePos = pointer.local;
    oldTouchCount = pointer.touchCount;

    ApplyKeys(input);
    ApproachLanding(fallTime, input);
    return input;
}

void FallGameBehaviour::AdvanceInputClocks(float dt) {
    fallGestureLastTime += dt;
    // A new shape restarts its age and locks a press that is still held.
    if (hasOutput && output.newShapeCreated) {
        mouseDisabled = GetEngine().GetInput().IsPointerHeld();
        newShapeTime = 0.0f;
        noFallTime = 0.0f;
    }
    newShapeTime += dt;
}

float FallGameBehaviour::SpendTurnPause(float dt) {
    if (noFallTime <= 0.0f) {
        return dt;
    }
    if (noFallTime > dt) {
        noFallTime -= dt;
        return 0.0f;
    }
    const float left = dt - noFallTime;
    noFallTime = 0.0f;
    return left;
}

FallGameBehaviour::PointerFrame FallGameBehaviour::ReadPointer() {
    Engine& engine = GetEngine();
    const Input& in = engine.GetInput();
    PointerFrame pointer;
    pointer.world = engine.GetMainCamera().ScreenToWorld(Vec3(in.PointerPosition(), 0.0f));
    pointer.local = GetSceneObject().WorldToLocal(pointer.world);
    pointer.touchCount = in.TouchCount();
    // A finger added or lifted moves nothing.
    if (pointer.touchCount != oldTouchCount && oldTouchCount + pointer.touchCount >= 2) {
        oldTrMousePos = pointer.local;
    }
    pointer.dx = pointer.local.x - oldTrMousePos.x;
    pointer.dy = oldTrMousePos.y - pointer.local.y;
    pointer.pressed = in.IsPointerPressed();
    pointer.released = in.IsPointerReleased();
    pointer.held = in.IsPointerHeld();
    return pointer;
}

void FallGameBehaviour::LockPressOffThePlayField(const PointerFrame& pointer) {
    if (pointer.pressed && IsOnPauseButton(pointer.world)) {
        mouseDisabled = true;
    } else if (!pointer.pressed && !pointer.held && !pointer.released) {
        mouseDisabled = false;
    }
}

bool FallGameBehaviour::IsOnPauseButton(Vec3 world) const {
    if (pauseButton == nullptr || !pauseButton->IsActiveInHierarchy()) {
        return false;
    }
    const BoxCollider* collider = pauseButton->GetCollider();
    return collider != nullptr && collider->IsEnabled() &&
           collider->ContainsLocal(pauseButton->WorldToLocal(world).XY());
}

bool FallGameBehaviour::FollowPressAndDrag(const PointerFrame& pointer, float dt,
                                           StepInput& input) {
    if (pointer.released) {
        const bool tapCandidate = !mouseDisabled;
        mouseDisabled = false;
        return tapCandidate;
    }
    if (mouseDisabled) {
        mouseDownTime = 0.0f;
        mouseDistance = 0.0f;
    } else if (pointer.held && !pointer.pressed) {
        mouseDownTime += dt;
        mouseDistance += Length(pointer.local - oldTrMousePos);
        Drag(pointer, input);
    }
    return false;
}

void FallGameBehaviour::Drag(const PointerFrame& pointer, StepInput& input) const {
    if (std::fabs(pointer.dx) > std::fabs(pointer.dy)) {
        if (fallGestureLastTime > kSwipeIgnoresDrag) {
            input.moveRequest = pointer.dx * mouseCoefX;
        }
    } else if (pointer.dy > 0.0f) {
        input.fall += pointer.dy * mouseCoefY * std::min(pointer.dy + 1.0f, 2.0f);
    }
}

void FallGameBehaviour::RestartSwipe() {
    fallGestureLastTime = kLongAgo;
    fallGestureLength = 0.0f;
    movedSideways = false;
}

void FallGameBehaviour::TrackSwipe(const PointerFrame& pointer, float dt) {
    if (std::fabs(pointer.dx) <= std::fabs(pointer.dy) &&
        pointer.dy > std::fabs(kSwipeMinSpeed * dt)) {
        fallGestureLength += pointer.dy;
    } else {
        fallGestureLength = 0.0f;
    }
    // One frame's move has to cross the threshold by itself; lengths add up only for a moment
    // after a crossing.
    if (fallGestureLength > kSwipeCellShare * logic->tess()->CellSize().Magnitude()) {
        fallGestureLastTime = 0.0f;
    } else if (fallGestureLastTime > kSwipeGatherTime) {
        fallGestureLength = 0.0f;
    }
}

void FallGameBehaviour::Release(const PointerFrame& pointer, StepInput& input) {
    if (IsDropGesture()) {
        input.fall = kDropFall;
    }
    if (mouseDownTime < kTapMaxTime && mouseDistance < kTapMaxDistance) {
        input.rotationRequest = pointer.world.x < 0.0f ? 1 : -1;
        input.moveRequest = 0.0f;
    }
    mouseDownTime = 0.0f;
    mouseDistance = 0.0f;
}

bool FallGameBehaviour::IsDropGesture() const {
    return Settings::Instance().dropGestureEnabled && fallGestureLastTime < kDropReleaseWithin &&
           kDropPressMin < mouseDownTime && mouseDownTime < kDropPressMax &&
           newShapeTime > kDropAfterNewShape && !movedSideways;
}

void FallGameBehaviour::ApplyKeys(StepInput& input) const {
    const Input& in = GetEngine().GetInput();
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
}

void FallGameBehaviour::ApproachLanding(float fallTime, StepInput& input) const {
    if (!hasOutput) {
        return;
    }
    const float rest = output.shapePosition.y - output.ghostPosition.y;
    if (rest < input.fall + kLandingSlack && input.fall < kBigFall) {
        input.fall = std::max(fallTime / Settings::Instance().touchWaitTime, rest);
    }
}

}  // namespace tessfall
