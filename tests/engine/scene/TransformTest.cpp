/*
 * Builds small parent-child hierarchies in the fixture's scene and checks how positions pass
 * between local and world space. Setting a local position, rotation or scale on an ancestor must
 * show up when a descendant is asked for its world position, and the inverse path must lead back
 * to the starting point. The parameterized chain test compares the engine with separately computed
 * positions, while the other tests fix the edge cases: exact quarter turns, zero scale,
 * reparenting and refused cycles. Vectors are compared through one shared helper with a small
 * tolerance, except where exactness is the point.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;

// An absolute tolerance per axis, so it suits the small coordinates used here; much larger ones
// would have float rounding errors above it.
constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

using TransformTest = EngineFixture;

TEST_F(TransformTest, AChildFollowsItsParentsTranslationRotationAndScale) {
    SceneObject& parent = scene().CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotationZ(90);
    parent.SetLocalScale({2, 3, 1});
    SceneObject& child = scene().CreateObject("child");
    child.SetParent(&parent);
    child.SetLocalPosition({1, 1, 0.5f});

    // scale (2, 3): (2, 3, 0.5); quarter turn counter-clockwise: (-3, 2, 0.5); then + (10, 0, 0).
    ExpectNear(child.WorldPosition(), {7, 2, 0.5f});
    // The child's own world position is its local origin, so its position, and not only its
    // parent's, has to be undone.
    ExpectNear(child.WorldToLocal({7, 2, 0.5f}), {0, 0, 0});
    ExpectNear(parent.WorldToLocal(child.WorldPosition()), {1, 1, 0.5f});
}

struct ChainCase {
    const char* name;
    Vec3 rootPosition;
    float rootDegrees;
    Vec3 rootScale;
    Vec3 midPosition;
    float midDegrees;
    Vec3 midScale;
    // Given in mid's space: it is both the point mapped through mid and the local position the
    // leaf must end up with.
    Vec3 leafLocalPoint;
};

class TransformChainTest : public EngineFixture, public ::testing::WithParamInterface<ChainCase> {};

// Builds root → mid → leaf and checks the engine against a hand-written composition.
TEST_P(TransformChainTest, WorldToLocalInvertsLocalToWorldThroughTheChain) {
    const ChainCase& c = GetParam();
    SceneObject& root = scene().CreateObject("root");
    root.SetLocalPosition(c.rootPosition);
    root.SetLocalRotationZ(c.rootDegrees);
    root.SetLocalScale(c.rootScale);
    SceneObject& mid = scene().CreateObject("mid");
    mid.SetParent(&root);
    mid.SetLocalPosition(c.midPosition);
    mid.SetLocalRotationZ(c.midDegrees);
    mid.SetLocalScale(c.midScale);

    // Scales first, then turns counter-clockwise, then translates; swapping scale and rotation
    // would change the result for non-uniform scales.
    auto apply = [](Vec3 p, Vec3 t, float deg, Vec3 s) {
        const double r = deg * 3.14159265358979323846 / 180.0;
        const double x = p.x * s.x, y = p.y * s.y;
        return Vec3{static_cast<float>(x * std::cos(r) - y * std::sin(r) + t.x),
                    static_cast<float>(x * std::sin(r) + y * std::cos(r) + t.y), p.z * s.z + t.z};
    };
    // The inner call takes the point from mid's space to root's, the outer one to the world. For
    // the sheared row, (1, 1, 0) becomes about (0, 2.414, 0) and then (1, 3.207, 0).
    const Vec3 expected = apply(apply(c.leafLocalPoint, c.midPosition, c.midDegrees, c.midScale),
                                c.rootPosition, c.rootDegrees, c.rootScale);

    ExpectNear(mid.LocalToWorld(c.leafLocalPoint), expected);
    // Starts from the hand-computed point, not from LocalToWorld's result, so matching errors in
    // both directions cannot cancel out.
    ExpectNear(mid.WorldToLocal(expected), c.leafLocalPoint);

    SceneObject& leaf = scene().CreateObject("leaf");
    // Parenting comes before SetWorldPosition, because a later reparenting would keep the local
    // position and move the leaf in the world.
    leaf.SetParent(&mid);
    leaf.SetWorldPosition(expected);
    ExpectNear(leaf.LocalPosition(), c.leafLocalPoint);
    ExpectNear(leaf.WorldPosition(), expected);
}

// No scale component in these rows is zero, so each chain can be inverted. The name becomes part
// of the test's name and must stay unique, with only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Chains, TransformChainTest,
    ::testing::Values(
        ChainCase{"identity", {}, 0, {1, 1, 1}, {}, 0, {1, 1, 1}, {1, 2, 3}},
        ChainCase{"translated", {5, -2, 1}, 0, {1, 1, 1}, {1, 1, 0}, 0, {1, 1, 1}, {0.5f, 0, 0}},
        ChainCase{"rotatedParents", {0, 0, 0}, 30, {1, 1, 1}, {2, 0, 0}, -75, {1, 1, 1}, {1, 0, 0}},
        // A rotated child of a non-uniformly scaled parent is sheared; the inverse must hold.
        ChainCase{"shearedByNonUniformScale",
                  {1, 2, 0},
                  0,
                  {3, 0.5f, 1},
                  {0, 1, 0},
                  45,
                  {1, 1, 1},
                  {1, 1, 0}},
        ChainCase{"scaledAndRotatedBoth",
                  {-3, 4, -1},
                  120,
                  {0.25f, 2, 1},
                  {2, -1, 0.5f},
                  200,
                  {1.5f, 0.75f, 2},
                  {-0.3f, 0.8f, 0.1f}},
        ChainCase{"mirrored", {0, 0, 0}, 10, {-1, 1, 1}, {1, 0, 0}, 0, {1, -2, 1}, {0.2f, 0.4f, 0}},
        ChainCase{"logicToSceneMapping",
                  {0, -19, 0},
                  0,
                  {0.7f, 0.7f, 1},
                  {3, 4, 0},
                  60,
                  {0.98f, 0.98f, 0.98f},
                  {0.5f, -0.5f, 0}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(TransformTest, QuarterTurnsAreExact) {
    SceneObject& o = scene().CreateObject("o");
    o.SetLocalRotationZ(-270);
    const Vec3 p = o.LocalToWorld({1, 0, 0});
    // Compared exactly: -270 degrees is the same turn as +90, and plain floating-point cosine
    // would leave a tiny non-zero x.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 1.0f);
}

TEST_F(TransformTest, AZeroScaleGivesTheOriginInsteadOfInfinities) {
    SceneObject& parent = scene().CreateObject("parent");
    parent.SetLocalScale({0, 1, 1});
    SceneObject& child = scene().CreateObject("child");
    child.SetParent(&parent);
    child.SetLocalPosition({1, 2, 3});

    // One zero axis makes the whole result the origin, even on y and z, where the scale is 1.
    ExpectNear(parent.WorldToLocal({5, 5, 5}), {0, 0, 0});
    // No local position can reach this point under the flattened parent, so the call must leave
    // the old one in place.
    child.SetWorldPosition({9, 9, 9});
    ExpectNear(child.LocalPosition(), {1, 2, 3});
}

TEST_F(TransformTest, ReparentingKeepsTheLocalTransformAndMovesWithTheNewParent) {
    SceneObject& a = scene().CreateObject("a");
    a.SetLocalPosition({1, 0, 0});
    SceneObject& b = scene().CreateObject("b");
    b.SetLocalPosition({0, 10, 0});
    SceneObject& child = scene().CreateObject("child");
    child.SetLocalPosition({1, 1, 0});
    child.SetParent(&a);
    ExpectNear(child.WorldPosition(), {2, 1, 0});
    // Moving straight from one parent to another must also take the child off the first parent's
    // list, which the child counts below confirm.
    child.SetParent(&b);
    ExpectNear(child.WorldPosition(), {1, 11, 0});
    EXPECT_EQ(a.ChildCount(), 0);
    ASSERT_EQ(b.ChildCount(), 1);
    EXPECT_EQ(&b.GetChild(0), &child);
    child.SetParent(nullptr);
    ExpectNear(child.WorldPosition(), {1, 1, 0});
    EXPECT_EQ(child.GetParent(), nullptr);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    SceneObject& a = scene().CreateObject("a");
    SceneObject& b = scene().CreateObject("b");
    b.SetParent(&a);
    // Would close a loop between a and b; the next call tries the shortest loop, an object under
    // itself. Both must leave the existing links unchanged and log one refusal each.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(backend.Log().CountContaining("SetParent refused"), 2);
}

}  // namespace
}  // namespace tessfall::engine
