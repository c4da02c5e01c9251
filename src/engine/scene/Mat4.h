#pragma once

#include "core/Vec3.h"

namespace tessfall::engine {

// A 4 × 4 float matrix, column-major as GLES2 uniforms take it: m[column * 4 + row]. Points
// are columns (p' = M p), so A * B applies B first.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static Mat4 Identity() { return {}; }
    // translate(position) × rotate-z(degrees) × scale(scale): a scene object's local matrix.
    static Mat4 FromTransform(Vec3 position, float rotationDegrees, Vec3 scale);
    // The main camera's view and projection: world x, y in [centre ± halfWidth/halfHeight]
    // and view distance z − camera z in [nearDistance, farDistance] map to clip -1..1.
    static Mat4 Orthographic(Vec3 cameraPosition, float halfWidth, float halfHeight,
                             float nearDistance, float farDistance);

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;   // affine part only (w = 1, no divide)
    Vec3 TransformVector(Vec3 v) const;  // linear part only
    Vec3 Translation() const { return {m[12], m[13], m[14]}; }
    // Inverse of an affine matrix (last row 0 0 0 1); false and `out` untouched when singular.
    bool InvertAffine(Mat4& out) const;
};

}  // namespace tessfall::engine
