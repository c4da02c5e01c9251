#include "logic/FallGameLogic.h"
#include "logic/LatticeCenter.h"

#include <algorithm>
#include <cmath>
#include <string>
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
void FallGameLogic::AdjustToRestingOrCovered(float drift, std::string* trace, Place place) {
    // Each adjustment re-places the shape, and one whose re-placement collides is undone: the
    // shape was free before it. A target exactly half a cell between two lattice heights
    // (common in Hexa2, whose columns are offset by half a cell) may re-snap to the other
    // height by float rounding, into blocks, with nothing else testing it.
    const auto replace = [this, &place](float newTargetY) {
        const TilePosition before(tilePosition);
        tilePosition.targetY = newTargetY;
        place();
        if (tilePosition.CheckCollision()) {
            tilePosition = before;
        }
    };
    if (tilePosition.CheckCollision(0, -1)) {
        if (trace != nullptr) {
            *trace += " UP ";
            AppendFloat(*trace, drift);
        }
        replace(std::max(tilePosition.targetY, LatticeCenter(*tilePosition.shapeIntCoord).y));
    }
    if (tilePosition.CheckCollision(0, 1)) {
        if (trace != nullptr) {
            *trace += " DOWN ";
            AppendFloat(*trace, drift);
        }
        replace(std::min(tilePosition.targetY, LatticeCenter(*tilePosition.shapeIntCoord).y));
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

}  // namespace tessfall
