#include "GameFixture.h"
#include "view/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace tessfall::viewtest {
namespace {

// A pause button over the play field, right of the view's centre (a tap there would turn the
// shape clockwise), in world units.
constexpr Vec2 kButton{4.0f, -6.0f};
constexpr float kButtonSide = 1.6f;

// The player's pointer and keys on a Tri1 game whose shape falls freely in the middle of the
// well, well after it came in (the level picker, at the left edge, is out of the way), with a
// pause button beside it.
class GestureTest : public GameFixture {
  public:
    void SetUp() override {
        BuildGame(Tess::TessTypes::Tri1);
        button = &scene().CreateObject("pause");
        button->SetLocalPosition({kButton.x, kButton.y, -1.0f});
        button->SetLocalScale({kButtonSide, kButtonSide, 1.0f});
        button->AddCollider();
        game->pauseButton = button;
        Frames(45);
    }
    void TearDown() override { Settings::Instance() = Settings{}; }

    // The pointer in logic coordinates, from a world point beside the shape.
    void PressAtWorld(Vec2 world) {
        at = gameObject->WorldToLocal(Vec3(world, 0.0f)).XY();
        backend.PressPointer(ScreenOfLogic(at));
    }
    void MoveBy(Vec2 logic) {
        at += logic;
        backend.MovePointer(ScreenOfLogic(at));
    }
    void Tap(Key key) {
        backend.PressKey(key);
        backend.ReleaseKey(key);
    }

    Vec2 at;
    SceneObject* button = nullptr;
};

// What the frame measured did to the shape.
struct Outcome {
    int turn = 0;          // sign of the turn applied
    int side = 0;          // sign of the sideways move (without a turn)
    bool fast = false;     // fell more than twice the level's fall (without a turn)
    bool dropped = false;  // landed, a new shape came in
};

struct GestureCase {
    const char* name;
    // Plays the gesture up to its last frame, whose events it queues; that frame is measured.
    void (*play)(GestureTest&);
    Outcome expected;
    bool dropGestureEnabled = true;
};

void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr Vec2 kLeft{-2.0f, -4.0f};
constexpr Vec2 kRight{2.0f, -4.0f};
constexpr Vec2 kOrigin{0.0f, -4.0f};  // world x = 0 exactly
constexpr Vec2 kDown{0.0f, -1.2f};    // a swipe, past 0.3 of the cell size's length

// Press, hold still `hold` frames, swipe down in one frame, hold still `after` frames, and
// queue the release.
void Swipe(GestureTest& t, int hold, Vec2 down, int after) {
    t.PressAtWorld(kRight);
    t.Frames(1 + hold);
    t.MoveBy(down);
    t.Frames(1 + after);
    t.backend.ReleasePointer();
}

class Gestures : public GestureTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gestures, BecomeTheRulesInput) {
    const GestureCase& c = GetParam();
    Settings::Instance().dropGestureEnabled = c.dropGestureEnabled;
    c.play(*this);
    const StepOutput before = Out();
    const float baseFall = Logic().score.GetSpeed() / 60.0f;
    Frames(1);
    Outcome got;
    got.turn = Out().rotationDelta > 0.0f ? 1 : Out().rotationDelta < 0.0f ? -1 : 0;
    got.dropped = Out().newShapeCreated;
    // A turn may shift the shape's centre to fit it; sideways moves and falls are measured
    // without one.
    if (!got.dropped && got.turn == 0) {
        const float dx = Out().shapePosition.x - before.shapePosition.x;
        got.side = dx > 0.001f ? 1 : dx < -0.001f ? -1 : 0;
        got.fast = before.shapePosition.y - Out().shapePosition.y > 2.0f * baseFall;
    }
    EXPECT_EQ(got.turn, c.expected.turn);
    EXPECT_EQ(got.side, c.expected.side);
    EXPECT_EQ(got.fast, c.expected.fast);
    EXPECT_EQ(got.dropped, c.expected.dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gestures,
    ::testing::Values(
        GestureCase{"TapLeftOfTheOriginTurnsPositive",
                    [](GestureTest& t) {
                        t.PressAtWorld(kLeft);
                        t.Frames(2);
                        t.backend.ReleasePointer();
                    },
                    {1, 0, false, false}},
        GestureCase{"TapRightOfTheOriginTurnsNegative",
                    [](GestureTest& t) {
                        t.PressAtWorld(kRight);
                        t.Frames(2);
                        t.backend.ReleasePointer();
                    },
                    {-1, 0, false, false}},
        GestureCase{"TapAtTheOriginTurnsNegative",
                    [](GestureTest& t) {
                        t.PressAtWorld(kOrigin);
                        t.Frames(2);
                        t.backend.ReleasePointer();
                    },
                    {-1, 0, false, false}},
        GestureCase{"PressAndReleaseInOneFrameIsATap",
                    [](GestureTest& t) {
                        t.PressAtWorld(kLeft);
                        t.backend.ReleasePointer();
                    },
                    {1, 0, false, false}},
        GestureCase{"APressOfAFifthOfASecondIsNoTap",
                    [](GestureTest& t) {
                        t.PressAtWorld(kLeft);
                        t.Frames(14);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"APressThatTravelledAUnitIsNoTap",
                    [](GestureTest& t) {
                        t.PressAtWorld(kLeft);
                        t.Frames(1);
                        t.MoveBy({0.0f, 0.6f});
                        t.Frames(1);
                        t.MoveBy({0.0f, 0.6f});
                        t.Frames(1);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"AHorizontalDragMovesTheShape",
                    [](GestureTest& t) {
                        t.PressAtWorld(kRight);
                        t.Frames(2);
                        t.MoveBy({1.5f, 0.0f});
                    },
                    {0, 1, false, false}},
        GestureCase{"ADownwardDragSpeedsTheFall",
                    [](GestureTest& t) {
                        t.PressAtWorld(kRight);
                        t.Frames(2);
                        t.MoveBy({0.0f, -0.5f});
                    },
                    {0, 0, true, false}},
        GestureCase{"AQuickSwipeReleasedSoonDrops",
                    [](GestureTest& t) { Swipe(t, 4, kDown, 0); },
                    {0, 0, false, true}},
        GestureCase{"ASwipeReleased50MillisecondsAfterItsCrossingDrops",
                    [](GestureTest& t) { Swipe(t, 4, kDown, 2); },
                    {0, 0, false, true}},
        GestureCase{"ASwipeReleased150MillisecondsAfterItsCrossingDoesNot",
                    [](GestureTest& t) { Swipe(t, 4, kDown, 8); },
                    {0, 0, false, false}},
        GestureCase{"ASwipeOfAPressUnder70MillisecondsDoesNotDrop",
                    [](GestureTest& t) { Swipe(t, 2, kDown, 0); },
                    {0, 0, false, false}},
        GestureCase{"ASwipeOfAPressOverHalfASecondDoesNotDrop",
                    [](GestureTest& t) { Swipe(t, 30, kDown, 0); },
                    {0, 0, false, false}},
        GestureCase{"ASwipeJustAfterTheShapeCameInDoesNotDrop",
                    [](GestureTest& t) {
                        t.Tap(Key::Space);
                        t.Frames(2);  // a press in the frame after the arrival would be locked
                        Swipe(t, 4, kDown, 0);
                    },
                    {0, 0, false, false}},
        GestureCase{"ASwipeAfterASidewaysMoveInThePressDoesNotDrop",
                    [](GestureTest& t) {
                        t.PressAtWorld(kRight);
                        t.Frames(1);
                        t.MoveBy({1.5f, 0.0f});
                        t.Frames(4);
                        t.MoveBy(kDown);
                        t.Frames(1);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"WithoutTheDropGestureASwipeDoesNotDrop",
                    [](GestureTest& t) { Swipe(t, 4, kDown, 0); },
                    {0, 0, false, false},
                    false},
        GestureCase{"WithoutTheDropGestureAShortSwipeIsStillATap",
                    [](GestureTest& t) {
                        Swipe(t, 4, {0.0f, -0.9f}, 0);
                    },
                    {-1, 0, false, false},
                    false},
        GestureCase{"LiftingTheFirstOfTwoFingersMovesNothing",
                    [](GestureTest& t) {
                        t.at = t.gameObject->WorldToLocal(Vec3(kRight, 0.0f)).XY();
                        t.backend.BeginTouch(1, t.ScreenOfLogic(t.at));
                        t.Frames(2);
                        t.backend.BeginTouch(2, t.ScreenOfLogic(t.at + Vec2(3.0f, 0.0f)));
                        t.Frames(2);
                        t.backend.EndTouch(1);  // the pointer jumps to the second finger
                    },
                    {0, 0, false, false}},
        GestureCase{"APressHeldWhileANewShapeCameInIsIgnoredToItsRelease",
                    [](GestureTest& t) {
                        t.PressAtWorld(kLeft);
                        t.Frames(1);
                        t.Tap(Key::Space);
                        t.Frames(2);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"APressOnThePauseButtonIsNoTap",
                    [](GestureTest& t) {
                        t.PressAtWorld(kButton);
                        t.Frames(2);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"APressFromThePauseButtonReleasedBesideItIsNoTap",
                    [](GestureTest& t) {
                        // Inside its right edge, then a few pixels out: a tap's travel.
                        t.PressAtWorld(kButton + Vec2(kButtonSide * 0.45f, 0.0f));
                        t.Frames(1);
                        t.MoveBy({kButtonSide * 0.15f, 0.0f});
                        t.Frames(1);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"ADragFromThePauseButtonMovesNothing",
                    [](GestureTest& t) {
                        t.PressAtWorld(kButton);
                        t.Frames(2);
                        t.MoveBy({-1.5f, 0.0f});
                    },
                    {0, 0, false, false}},
        GestureCase{"ASwipeFromThePauseButtonDropsNothing",
                    [](GestureTest& t) {
                        t.PressAtWorld(kButton);
                        t.Frames(5);
                        t.MoveBy(kDown * 2.0f);
                        t.Frames(1);
                        t.backend.ReleasePointer();
                    },
                    {0, 0, false, false}},
        GestureCase{"ATapWhereAHiddenPauseButtonStandsTurns",
                    [](GestureTest& t) {
                        t.button->SetActive(false);
                        t.PressAtWorld(kButton);
                        t.Frames(2);
                        t.backend.ReleasePointer();
                    },
                    {-1, 0, false, false}},
        GestureCase{"QAndETogetherTurnNegative",
                    [](GestureTest& t) {
                        t.Tap(Key::Q);
                        t.Tap(Key::E);
                    },
                    {-1, 0, false, false}},
        GestureCase{"AAndDTogetherMoveRight",
                    [](GestureTest& t) {
                        t.Tap(Key::A);
                        t.Tap(Key::D);
                    },
                    {0, 1, false, false}},
        GestureCase{"SHeldFallsFaster",
                    [](GestureTest& t) { t.backend.PressKey(Key::S); },
                    {0, 0, true, false}},
        GestureCase{"SpaceWithSHeldDrops",
                    [](GestureTest& t) {
                        t.backend.PressKey(Key::S);
                        t.Frames(1);
                        t.Tap(Key::Space);
                    },
                    {0, 0, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pause button's release pauses the game, so the play field never sees it; once the game
// goes on, the next tap is a tap again.
TEST_F(GestureTest, AfterAPauseByTheButtonTheNextTapTurns) {
    PressAtWorld(kButton);
    Frames(2);
    game->SetPaused(true);
    backend.ReleasePointer();
    Frames(3);
    game->SetPaused(false);
    Frames(2);  // the frame after a resume is skipped
    const float rotation = game->GetShapeRotation();
    PressAtWorld(kRight);
    Frames(2);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_LT(game->GetShapeRotation(), rotation);
}

// Just above its landing place the shape is brought exactly there, however fast the player
// asks it to fall, and sinks slowly from there; a drop still lands it at once.
TEST_F(GestureTest, JustAboveItsPlaceTheShapeStopsThereFirst) {
    backend.PressKey(Key::S);
    const float fastFall = 15.0f * Logic().score.GetSpeed() / 60.0f;
    int frames = 0;
    while (Out().shapePosition.y - Out().ghostPosition.y >= fastFall && frames++ < 2000) {
        Frames(1);
    }
    ASSERT_FALSE(Out().newShapeCreated);
    ASSERT_GT(Out().shapePosition.y - Out().ghostPosition.y, 0.0f);
    Frames(1);
    EXPECT_FALSE(Out().newShapeCreated) << "landed instead of stopping at its place";
    EXPECT_NEAR(Out().shapePosition.y, Out().ghostPosition.y, 1e-4f);
    Tap(Key::Space);
    Frames(1);
    EXPECT_TRUE(Out().newShapeCreated);
}

}  // namespace
}  // namespace tessfall::viewtest
