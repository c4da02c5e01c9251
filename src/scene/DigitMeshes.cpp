/*
 * Builds the mesh of one digit in two steps: Glyph describes the figure as centre lines, and
 * MakeDigitMesh passes these to AppendStrokes with a pen that sets their width and bevel. Each
 * call makes a new mesh, so a caller that wants to share one must keep the pointer.
 */
#include "scene/DigitMeshes.h"

#include "scene/StrokeMesh.h"

#include <numbers>
#include <vector>

namespace tessfall::scene {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
// The centre line's box: the glyph box less half the pen on every side.
constexpr float kX = (kDigitWidth - kDigitStroke) * 0.5f;   // 0.11
constexpr float kY = (kDigitHeight - kDigitStroke) * 0.5f;  // 0.21

Stroke Circle(Vec2 center, float radius) {
    Stroke s;
    s.closed = true;
    s.Arc(center, radius, 0.0f, 2.0f * kPi);
    return s;
}

// Rounded, even-width figures after a geometric sans: bowls are circular arcs, the 6 and 9
// have a curved stem, the 4 and 7 keep their corners (split into strokes with round ends).
std::vector<Stroke> Glyph(int digit) {
    switch (digit) {
        case 0: {
            Stroke s;
            s.closed = true;
            // The half circles are centred at y = 0.10 and y = -0.10; the step from one to the
            // other and the closing join form the straight sides.
            s.Arc({0.0f, kY - kX}, kX, 0.0f, kPi);
            s.Arc({0.0f, kX - kY}, kX, kPi, 2.0f * kPi);
            return {s};
        }
        case 1: {
            Stroke s;
            s.Line({-0.08f, 0.12f}).Line({0.025f, kY}).Line({0.025f, -kY});
            return {s};
        }
        case 2: {
            Stroke s;
            s.Arc({0.0f, kY - kX}, kX, 155.0f * kDegree, -35.0f * kDegree);
            s.Line({-kX, -kY}).Line({kX, -kY});
            return {s};
        }
        case 3: {
            Stroke upper;
            // The two bowls meet at y = 0.02, which is 0.115 - 0.095 from above and -0.095 + 0.115
            // from below.
            upper.Arc({0.0f, 0.115f}, 0.095f, 150.0f * kDegree, -90.0f * kDegree);
            upper.Line({-0.04f, 0.02f});
            Stroke lower;
            lower.Line({-0.04f, 0.02f});
            lower.Arc({0.0f, -0.095f}, 0.115f, 90.0f * kDegree, -150.0f * kDegree);
            return {upper, lower};
        }
        case 4: {
            Stroke stem;
            stem.Line({0.055f, -kY}).Line({0.055f, kY});
            Stroke arm;
            arm.Line({0.055f, kY}).Line({-kX, -0.07f}).Line({kX, -0.07f});
            return {stem, arm};
        }
        case 5: {
            Stroke s;
            s.Line({0.10f, kY}).Line({-0.075f, kY});
            // The arc starts near (-0.074, 0.008), almost straight below the corner at (-0.075,
            // 0.21), so the line joining them is nearly vertical.
            s.Arc({-0.005f, -0.09f}, 0.12f, 125.0f * kDegree, -145.0f * kDegree);
            return {s};
        }
        case 6: {
            Stroke stem;
            // The stem ends at (-0.11, -0.10), the leftmost point of the bowl, so the two strokes
            // join there.
            stem.Curve({0.085f, kY}, {-kX, 0.20f}, {-kX, kX - kY});
            return {stem, Circle({0.0f, kX - kY}, kX)};
        }
        case 7: {
            Stroke s;
            s.Line({-kX, kY}).Line({kX, kY}).Line({-0.03f, -kY});
            return {s};
        }
        case 8:
            return {Circle({0.0f, 0.115f}, 0.095f), Circle({0.0f, -0.095f}, 0.115f)};
        case 9: {
            Stroke stem;
            // This is the 6 after half a turn: every coordinate changes sign.
            stem.Curve({-0.085f, -kY}, {kX, -0.20f}, {kX, kY - kX});
            return {stem, Circle({0.0f, kY - kX}, kX)};
        }
        // Any other value gives no strokes, yet MakeDigitMesh still returns a non-null mesh.
        default:
            return {};
    }
}

}  // namespace

std::shared_ptr<Mesh> MakeDigitMesh(int digit, bool bevel) {
    auto mesh = std::make_shared<Mesh>();
    Pen pen;
    pen.width = kDigitStroke;
    pen.bevel = bevel;
    pen.bevelWidth = kDigitStroke * 0.28f;
    pen.bevelHeight = kDigitStroke * 0.3f;
    AppendStrokes(*mesh, Glyph(digit), pen);
    return mesh;
}

}  // namespace tessfall::scene
