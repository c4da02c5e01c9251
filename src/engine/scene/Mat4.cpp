/*
 * Builds the affine and projection matrices of the scene, and multiplies, applies and inverts
 * them. Objects' matrices come from FromTransform and are chained with operator*, parent on the
 * left; InvertAffine gives the way back from world to local space. The point and vector transforms
 * leave out the last row, so they suit affine matrices.
 */
#include "engine/scene/Mat4.h"

#include <cmath>

namespace tessfall::engine {

namespace {

// cos and sin of an angle in degrees, exact at multiples of 90 so axis-aligned tiles and
// quarter turns carry no rounding residue into positions.
void CosSinDegrees(float degrees, float& c, float& s) {
    const double d = static_cast<double>(degrees);
    const double quarter = d / 90.0;
    // The bound keeps the cast to long long in range and sends an infinite angle, which equals its
    // own floor, to the general path.
    if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e9) {
        const long long q = static_cast<long long>(quarter);
        // In C++ the remainder of a negative number is negative, so 4 is added: -90 degrees gives
        // q = -1, then -1 + 4 = 3, the default case with c = 0 and s = -1.
        switch (((q % 4) + 4) % 4) {
            case 0:
                c = 1.0f, s = 0.0f;
                return;
            case 1:
                c = 0.0f, s = 1.0f;
                return;
            case 2:
                c = -1.0f, s = 0.0f;
                return;
            default:
                c = 0.0f, s = -1.0f;
                return;
        }
    }
    const double r = d * (3.14159265358979323846 / 180.0);
    c = static_cast<float>(std::cos(r));
    s = static_cast<float>(std::sin(r));
}

}  // namespace

Mat4 Mat4::FromTransform(Vec3 position, float rotationDegrees, Vec3 scale) {
    float c = 1.0f;
    float s = 0.0f;
    CosSinDegrees(rotationDegrees, c, s);
    // Starts as the identity, so the last row, which is not written below, stays 0 0 0 1 as
    // InvertAffine expects.
    Mat4 r;
    r.m[0] = c * scale.x;
    r.m[1] = s * scale.x;
    r.m[2] = 0.0f;
    r.m[4] = -s * scale.y;
    r.m[5] = c * scale.y;
    r.m[6] = 0.0f;
    r.m[8] = 0.0f;
    r.m[9] = 0.0f;
    r.m[10] = scale.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// The half sizes and the depth range are divisors, so none may be zero. Depth example: camera z
// -10, near 1 and far 11 give m[10] = 0.2 and m[14] = 0.8, so world z -9 maps to -1 and world z 1
// to 1.
Mat4 Mat4::Orthographic(Vec3 cameraPosition, float halfWidth, float halfHeight, float nearDistance,
                        float farDistance) {
    Mat4 r;
    const float depthRange = farDistance - nearDistance;
    r.m[0] = 1.0f / halfWidth;
    r.m[5] = 1.0f / halfHeight;
    r.m[10] = 2.0f / depthRange;
    r.m[12] = -cameraPosition.x / halfWidth;
    r.m[13] = -cameraPosition.y / halfHeight;
    r.m[14] = -2.0f * (cameraPosition.z + nearDistance) / depthRange - 1.0f;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * o.at(k, col);
            }
            r.at(row, col) = sum;
        }
    }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

bool Mat4::InvertAffine(Mat4& out) const {
    // Inverse of the 3 × 3 linear block by cofactors, in double: chains of small scales would
    // otherwise lose digits the game's pointer mapping needs.
    const double a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const double d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const double g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const double A = e * i - f * h;
    const double B = -(d * i - f * g);
    const double C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    // Compared with exactly zero, not a tolerance, so very small scales still invert; a NaN or
    // infinite determinant is refused too.
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    const double inv = 1.0 / det;
    double r[3][3];
    r[0][0] = A * inv;
    r[0][1] = -(b * i - c * h) * inv;
    r[0][2] = (b * f - c * e) * inv;
    r[1][0] = B * inv;
    r[1][1] = (a * i - c * g) * inv;
    r[1][2] = -(a * f - c * d) * inv;
    r[2][0] = C * inv;
    r[2][1] = -(a * h - b * g) * inv;
    r[2][2] = (a * e - b * d) * inv;
    const double t[3] = {m[12], m[13], m[14]};
    Mat4 res;
    for (int row = 0; row < 3; ++row) {
        double tr = 0.0;
        for (int col = 0; col < 3; ++col) {
            res.at(row, col) = static_cast<float>(r[row][col]);
            // From p' = R p + t follows p = R⁻¹ p' - R⁻¹ t, so the translation is the negated
            // product. Scale 2 with offset 6 inverts to scale 0.5 with offset -3, which takes 10
            // back to 2.
            tr -= r[row][col] * t[col];
        }
        res.at(row, 3) = static_cast<float>(tr);
    }
    // Written last, so `out` may be the very matrix being inverted.
    out = res;
    return true;
}

}  // namespace tessfall::engine
