#include "logic/FallGameLogic.h"
#include "logic/LatticeCenter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace tessfall {

using logicdetail::LatticeCenter;
using IntCoord = Tess::IntCoord;
using IntCoordGroup = Tess::IntCoordGroup;
using TileGroup = Tess::TileGroup;

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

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
void FallGameLogic::AdjustToRestingOrCovered(float drift, RuleTrace& trace, Place place) {
    // Each adjustment re-places the shape, and one whose re-placement collides is undone: the
    // shape was free before it. A target exactly half a cell between two lattice heights
    // (common in Hexa2, whose columns are offset by half a cell) may re-snap to the other
    // height by float rounding, into blocks, with nothing else testing it.
    const auto replace = [this, &place](float newTargetY) {
        undoPosition.AssignFrom(tilePosition);
        tilePosition.targetY = newTargetY;
        place();
        if (tilePosition.CheckCollision()) {
            std::swap(tilePosition, undoPosition);
        }
    };
    if (tilePosition.CheckCollision(0, -1)) {
        trace << " UP " << drift;
        replace(std::max(tilePosition.targetY, LatticeCenter(*tilePosition.shapeIntCoord).y));
    }
    if (tilePosition.CheckCollision(0, 1)) {
        trace << " DOWN " << drift;
        replace(std::min(tilePosition.targetY, LatticeCenter(*tilePosition.shapeIntCoord).y));
    }
}

void FallGameLogic::TraceTarget(RuleTrace& trace, std::string_view label) const {
    if (trace.IsOn()) {
        trace << label << tilePosition.targetX << " , " << tilePosition.targetY
              << " centerX:" << tilePosition.shapeTile->Center().x << ")";
    }
}

// ---- turns ----

void FallGameLogic::ApplyInputRotation(StepInput& input, StepOutput& output) {
    if (input.rotationRequest == 0) {
        return;
    }
    TilePosition& saved = savedPosition;
    saved.AssignFrom(tilePosition);
    const FirstLook look = TakeFirstLook(saved);
    TurnShape(input, output);
    ListTurnTargets(saved);
    RuleTrace trace(Tracing());
    if (FindBestTurnTarget(saved, look, trace)) {
        // The target is drawn four fifths of the way to the lattice position.
        TilePosition& best = bestPosition;
        best.targetX = (best.targetX + 4.0f * best.shapeTile->Center().x) / 5.0f;
        std::swap(tilePosition, best);
    } else {
        trace << " back";
        std::swap(tilePosition, saved);
        output.rotationDelta = 0.0f;
    }
    if (trace.IsOn()) {
        RuleTrace tail(true);
        TraceTarget(tail, ":( target after");
        Log("ROTATION ----> " + trace.Text() + tail.Text());
        Log("SIDE MOVEMENT ----> " + trace.Text() + tail.Text() + tail.Text());
    }
}

void FallGameLogic::TurnShape(StepInput& input, StepOutput& output) {
    const float delta =
        static_cast<float>(input.rotationRequest) * kPi * 2.0f / p_tess->SymetryCount();
    output.rotationDelta = delta;
    TileGroup& shape = *tilePosition.shapeTile;
    shape.RotateAround(shape.Center(), delta);
    input.rotationRequest = 0;
    Log("ROTAION");
}

void FallGameLogic::ListTurnTargets(const TilePosition& saved) {
    // As many columns each way as half the columns the shape spanned before the turn: the
    // target, then alternately against and with the push, one more column each time.
    const int e = tilePosition.shapeIntCoord->LevelCountByDirection(Vec2(1.0f, 0.0f));
    const int n = e / 2;
    const float targetX = tilePosition.targetX;
    tilePosition.UpdateCenterToTarget();
    const int m = tilePosition.shapeTile->Center().x > saved.shapeTile->Center().x ? -1 : 1;
    turnTargets.clear();
    turnTargets.push_back(targetX);
    for (int i = 1; i <= n; ++i) {
        turnTargets.push_back(targetX + static_cast<float>(m * i) * horizontalStep);
        turnTargets.push_back(targetX - static_cast<float>(m * i) * horizontalStep);
    }
}

bool FallGameLogic::FindBestTurnTarget(const TilePosition& saved, const FirstLook& look,
                                       RuleTrace& trace) {
    const Vec2 p(tilePosition.targetX, tilePosition.targetY);
    bool found = false;
    TilePosition& best = bestPosition;
    for (const float c : turnTargets) {
        if (!PlaceTurned(c, saved, look, trace)) {
            continue;
        }
        // The fitting place nearest the old target; equal distances keep the earlier one.
        const Vec2 center = tilePosition.shapeTile->Center();
        if (!found || (p - best.shapeTile->Center()).Magnitude() > (p - center).Magnitude()) {
            trace << " (best) ";
            best.AssignFrom(tilePosition);
            found = true;
            trace << " || ";
        }
    }
    return found;
}

bool FallGameLogic::PlaceTurned(float c, const TilePosition& saved, const FirstLook& look,
                                RuleTrace& trace) {
    tilePosition.targetX = c;
    tilePosition.targetY = saved.targetY;
    tilePosition.UpdateCenterToTarget();
    const auto place = [this, c] { tilePosition.UpdateCenter(Vec2(c, tilePosition.targetY)); };
    if (!tilePosition.CheckCollision()) {
        trace << "--";
        AdjustToRestingOrCovered(look.drift, trace, place);
        return true;
    }
    // In blocks or out of the well: one cell down if that is free ("sink"), else one cell up
    // if neither place was covered ("climb"), else the candidate is dropped.
    if (!tilePosition.CheckCollision(0, -1)) {
        trace << " sink " << look.drift;
        tilePosition.shapeIntCoord->Move(0, -1);
    } else if (look.upBlocked || tilePosition.CheckCollision(0, 1)) {
        return false;
    } else {
        trace << " climb " << look.drift;
        tilePosition.shapeIntCoord->Move(0, 1);
    }
    tilePosition.targetY = LatticeCenter(*tilePosition.shapeIntCoord).y;
    place();
    return true;
}

// ---- side moves ----

void FallGameLogic::ApplyInputSideMovement(StepInput& input, StepOutput& /*output*/) {
    const float maxStep = 0.9f * horizontalStep;
    while (input.moveRequest != 0.0f) {
        TakeSideStep(input, maxStep);
    }
}

void FallGameLogic::TakeSideStep(StepInput& input, float maxStep) {
    TilePosition& saved = savedPosition;
    saved.AssignFrom(tilePosition);
    const FirstLook look = TakeFirstLook(saved);
    MoveTargetSideways(input, maxStep);
    tilePosition.UpdateCenterToTarget();
    RuleTrace trace(Tracing());
    TraceTarget(trace, ":( target before");
    SettleSideStep(saved, look, trace);
    if (trace.IsOn()) {
        TraceTarget(trace, ":( target after");
        Log("SIDE MOVEMENT ----> " + trace.Text());
    }
}

void FallGameLogic::MoveTargetSideways(StepInput& input, float maxStep) {
    const float before = input.moveRequest;
    if (input.moveRequest > maxStep) {
        tilePosition.targetX += maxStep;
        input.moveRequest -= maxStep;
    } else if (input.moveRequest < -maxStep) {
        tilePosition.targetX -= maxStep;
        input.moveRequest += maxStep;
    } else {
        tilePosition.targetX += input.moveRequest;
        input.moveRequest = 0.0f;
    }
    if (input.moveRequest == before) {
        // So large that a step no longer changes it in float: the well is crossed many times
        // over by now, and the rest of the request could never be used up.
        input.moveRequest = 0.0f;
    }
}

void FallGameLogic::SettleSideStep(TilePosition& saved, const FirstLook& look, RuleTrace& trace) {
    const float centerX = tilePosition.shapeTile->Center().x;
    const bool sameColumn =
        std::fabs(centerX - saved.shapeTile->Center().x) < 0.001f * horizontalStep;
    if (sameColumn) {
        if (!tilePosition.CheckCollision()) {
            trace << "no big move";  // the target keeps the change; small moves add up
            return;
        }
        // Same column, but the target lies half a cell between two lattice heights (as it can
        // in Hexa2, whose columns are offset by half a cell) and the re-snap went to the other
        // one, into blocks. Keeping it would land the shape on occupied cells.
        trace << "no big move back";
        std::swap(tilePosition, saved);
        return;
    }
    if (!tilePosition.CheckCollision()) {
        AdjustToRestingOrCovered(look.drift, trace,
                                 [this] { tilePosition.UpdateCenterToTarget(); });
        return;
    }
    // Into blocks: a settled shape whose target sank below it climbs onto the step if the cell
    // above is free; otherwise the step is refused.
    if (!(look.restingBefore && look.sinking) || tilePosition.CheckCollision(0, 1)) {
        trace << " back";
        std::swap(tilePosition, saved);
        return;
    }
    trace << " climb " << look.drift;
    tilePosition.shapeIntCoord->Move(0, 1);
    tilePosition.targetY = LatticeCenter(*tilePosition.shapeIntCoord).y;
    tilePosition.UpdateCenterToTarget();
}

}  // namespace tessfall
