/*
 * Checks which pointer events a collider's object receives as the pointer moves, presses and
 * releases. Each test scripts the backend, runs frames and reads the journal, where a frame's
 * pointer events come before its updates. A press belongs to the object it began on: that object
 * gets the Released wherever the pointer is by then, and a ReleasedOver only if the pointer is on
 * it. The last tests cover which collider is hit, by depth, rotation, scale, active state and
 * camera.
 */
#include "support/EngineFixture.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;
using testsupport::Recorder;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 1 × 1 box collider at the world origin with a recorder; the pointer starts off it.
class PointerTest : public EngineFixture {
  protected:
    // Declared before box, whose initializer calls MakeBox and passes this journal on.
    std::vector<std::string> journal;
    SceneObject& box = MakeBox("box", {0, 0, 0});
    // Both pixels are worked out once, with the camera at its initial place; a test that moves the
    // camera needs other points.
    const Vec2 on = ScreenOf({0.2f, 0.1f, 0});
    const Vec2 off = ScreenOf({2.0f, 2.0f, 0});

    SceneObject& MakeBox(const char* name, Vec3 position) {
        SceneObject& o = scene().CreateObject(name);
        o.SetLocalPosition(position);
        o.AddCollider();
        o.AddComponent<Recorder>(journal, name);
        return o;
    }
    // Starts the box with the pointer off it, so the first move or press on it is seen as an
    // Entered.
    void SetUp() override {
        backend.MovePointer(off);
        Frames(1);
        journal.clear();
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
};

TEST_F(PointerTest, PressDragOffAndReleaseSendsNoReleaseOver) {
    backend.MovePointer(on);
    Frames(1);
    backend.PressPointer(on);
    Frames(1);
    backend.MovePointer(off);
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    // One line of the journal per step: dragging off sends Left at once, but Released waits for
    // the button and still goes to the box, without a ReleasedOver.
    EXPECT_THAT(journal, ElementsAre("box.Entered", "box.Update", "box.Pressed", "box.Update",
                                     "box.Left", "box.Update", "box.Released", "box.Update"));
}

TEST_F(PointerTest, DraggingBackOnBeforeTheReleaseSendsOneReleaseOver) {
    backend.PressPointer(on);
    Frames(1);
    backend.MovePointer(off);
    Frames(1);
    backend.MovePointer(on);
    Frames(1);
    backend.ReleasePointer();
    // Two extra frames show that the release is sent once and not repeated.
    Frames(3);
    EXPECT_EQ(Count("box.Pressed"), 1);
    EXPECT_EQ(Count("box.Released"), 1);
    EXPECT_EQ(Count("box.ReleasedOver"), 1);
    EXPECT_EQ(Count("box.Entered"), 2);
    EXPECT_EQ(Count("box.Left"), 1);
}

TEST_F(PointerTest, AReleaseOverAColliderThePressDidNotBeginOnSendsNothing) {
    // This press begins on no object, so entering the box with the button down and letting go
    // there gives it an Entered and nothing more.
    backend.PressPointer(off);
    Frames(1);
    backend.MovePointer(on);
    Frames(1);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(Count("box.Entered"), 1);
    EXPECT_EQ(Count("box.Pressed"), 0);
    EXPECT_EQ(Count("box.Released"), 0);
    EXPECT_EQ(Count("box.ReleasedOver"), 0);
}

TEST_F(PointerTest, ATapWithinOneFrameIsAPressThenAReleaseOver) {
    backend.PressPointer(on);
    backend.ReleasePointer();
    // Press and release both fall into this frame, yet the box gets the full sequence in order,
    // with Entered ahead of Pressed.
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("box.Entered", "box.Pressed", "box.Released",
                                     "box.ReleasedOver", "box.Update"));
}

TEST_F(PointerTest, ATouchPressesLikeTheMouse) {
    backend.BeginTouch(7, on);
    Frames(1);
    backend.EndTouch(7);
    Frames(1);
    EXPECT_EQ(Count("box.Pressed"), 1);
    EXPECT_EQ(Count("box.ReleasedOver"), 1);
}

TEST_F(PointerTest, TheColliderNearestTheCameraTakesThePointer) {
    // The camera looks from negative z, so z = -1 is nearer than the box and z = 1 farther, while
    // all three lie under the same pixel.
    MakeBox("near", {0, 0, -1});
    MakeBox("far", {0, 0, 1});
    Frames(1);
    journal.clear();
    backend.PressPointer(on);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(Count("near.ReleasedOver"), 1);
    EXPECT_EQ(Count("box.Pressed"), 0);
    EXPECT_EQ(Count("far.Pressed"), 0);
}

TEST_F(PointerTest, TheBoxTurnsAndScalesWithItsObject) {
    box.SetLocalScale({4, 0.5f, 1});  // 4 wide, 0.5 high
    box.SetLocalRotationZ(90);        // now 0.5 wide, 4 high
    // After the turn the box reaches 2 up and down but only 0.25 to each side. A point 1.8 up is
    // therefore inside and one 1.8 to the side outside; without the turn it would be the other way
    // round.
    const Vec2 high = ScreenOf({0, 1.8f, 0});
    const Vec2 wide = ScreenOf({1.8f, 0, 0});
    backend.PressPointer(wide);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(Count("box.Pressed"), 0);
    backend.PressPointer(high);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(Count("box.Pressed"), 1);
}

TEST_F(PointerTest, InactiveObjectsAndDisabledCollidersAreNotHit) {
    box.SetActive(false);
    backend.PressPointer(on);
    backend.ReleasePointer();
    Frames(1);
    box.SetActive(true);
    box.GetCollider()->SetEnabled(false);
    backend.PressPointer(on);
    backend.ReleasePointer();
    Frames(1);
    // The single update comes from the second frame, when the object is active again and only its
    // collider is off.
    EXPECT_THAT(journal, ElementsAre("box.Update"));
}

TEST_F(PointerTest, AnObjectDeactivatedWhilePressedGetsNoRelease) {
    backend.PressPointer(on);
    Frames(1);
    // Deactivating the object drops its press. The release happens meanwhile, and becoming active
    // again must not deliver a late Released or Left.
    box.SetActive(false);
    backend.ReleasePointer();
    Frames(1);
    box.SetActive(true);
    Frames(1);
    EXPECT_EQ(Count("box.Released"), 0);
    EXPECT_EQ(Count("box.Left"), 0);
}

TEST_F(PointerTest, TheCameraPlacementMovesTheHitPoint) {
    loop.GetMainCamera().SetPosition({5, 0, -10});
    // The screen centre now looks at world x = 5, away from the box.
    const Vec2 centre{540, 960};
    backend.PressPointer(centre);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(Count("box.Pressed"), 0);
    // The same pixel hits the box once the camera is back, so the hit test must follow the
    // camera's present place.
    loop.GetMainCamera().SetPosition({0, 0, -10});
    backend.PressPointer(centre);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(Count("box.Pressed"), 1);
}

}  // namespace
}  // namespace tessfall::engine
