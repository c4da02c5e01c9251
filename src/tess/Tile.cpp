/*
 * Builds, compares, turns and mirrors single tiles of a tessellation. A tile made from a lattice
 * coordinate copies the tessellation's base tile, then takes its own centre. Rotate and SwapXY
 * pass the new angle through ConsolidateRotation, which folds it into one symmetry period, so that
 * EqualProperties can compare angles as plain numbers.
 */
#include "core/FloatMath.h"
#include "tess/Require.h"
#include "tess/Tess.h"

#include <cmath>

namespace tessfall {

namespace {

bool EqualWithin(float a, float b, float tolerance) {
    return std::fabs(a - b) < tolerance;
}

}  // namespace

Tess::Tile::Tile(const Tess* tess, Vec2 center, int symetryCount, int type, float weight,
                 float rotation)
    : center(center),
      p_tess(tess),
      p_symetryCount(symetryCount),
      p_type(type),
      p_weight(weight),
      p_rotation(rotation) {}

Tess::Tile::Tile(const IntCoord& coord)
    : Tile(tessdetail::RequireTess(coord.tess(), "Tile(IntCoord)").BaseTile(coord.tile)) {
    p_tess = coord.tess();
    center = coord.RealCoord();
}

bool Tess::Tile::EqualProperties(const Tile& t) const {
    return p_type == t.p_type && p_symetryCount == t.p_symetryCount &&
           EqualWithin(p_weight, t.p_weight, weightTolerance) &&
           EqualWithin(p_rotation, t.p_rotation, angleTolerance);
}

bool Tess::Tile::EqualsTile(const Tile& t) const {
    return (center - t.center).Magnitude() < positionTolerance && EqualProperties(t);
}

void Tess::Tile::SwapXY() {
    center = Vec2(center.y, center.x);
    // Mirroring at the diagonal x = y turns a direction a into π/2 − a: 30° becomes 60°.
    p_rotation = 1.5707964f - p_rotation;
    ConsolidateRotation();
}

void Tess::Tile::ConsolidateRotation() {
    const float period = 6.2831855f / static_cast<float>(p_symetryCount);
    float r = std::fmod(p_rotation, period);
    // fmod keeps the sign of its first operand, so a negative remainder needs one period added:
    // with four-fold symmetry −0.1 becomes about 1.471.
    if (r < 0.0f) {
        r = r + period;
    }
    if (std::fabs(r) < angleTolerance) {
        r = 0.0f;
    }
    // An angle just short of a whole period looks the same as 0 but would compare as different, so
    // it snaps to 0 too.
    if (std::fabs(r - period) < angleTolerance) {
        r = 0.0f;
    }
    p_rotation = r;
}

void Tess::Tile::Rotate(float angle) {
    p_rotation = p_rotation + angle;
    ConsolidateRotation();
    const float c = floatmath::Cos(angle);
    const float s = floatmath::Sin(angle);
    const Vec2 old = center;
    center = Vec2(c * old.x - s * old.y, c * old.y + s * old.x);
}

void Tess::Tile::RotateAround(Vec2 rotationCenter, float angle) {
    // Rotate turns about the origin, so the centre is made relative to rotationCenter first and
    // moved back afterwards.
    center = center - rotationCenter;
    Rotate(angle);
    center = center + rotationCenter;
}

Tess::TessTile::TessTile(const Tess* tess, Vec2 center, int symetryCount, int type, float weight,
                         float rotation)
    : Tile(tess, center, symetryCount, type, weight, rotation) {}

void Tess::TessTile::SwapXY() {
    Tile::SwapXY();
    for (TileEdge& edge : edges) {
        edge.SwapXY();
    }
}

Tess::TileEdge::TileEdge(int deltaX, int deltaY, int tileNo)
    : deltaX(deltaX), deltaY(deltaY), tileNo(tileNo) {}

void Tess::TileEdge::SwapXY() {
    const int oldX = deltaX;
    deltaX = deltaY;
    deltaY = oldX;
}

}  // namespace tessfall
