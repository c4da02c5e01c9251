#include "ViewFixture.h"
#include "logic/FallGameScore.h"
#include "view/LevelPickerBehaviour.h"
#include "view/NumberBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessfall::viewtest {
namespace {

// Calls the picker's pointer handling once a frame, as the view driver does, and keeps what
// it answered.
class PointerUser final : public Component {
  public:
    void Update() override {
        if (!halted) {
            held = picker->dispatchMouse();
        }
    }
    LevelPickerBehaviour* picker = nullptr;
    bool held = false;
    bool halted = false;  // as the driver while a menu is up or the app away: not called
};

class LevelPickerBehaviourTest : public ViewFixture {
  public:
    LevelPickerBehaviourTest() {
        backend.SetFrameStep(0.05);
        user.picker = &picker;
        picker.background = &Template("row");
        SceneObject& numberTemplate = Template("rowNumber");
        numberTemplate.SetLocalPosition({0.5f, 0.0f, -0.1f});
        auto& templateNumber = numberTemplate.AddComponent<NumberBehaviour>();
        templateNumber.form = TilePrefabFactory::TileForm::Bevel;
        templateNumber.horizontalAlign = NumberBehaviour::HorizontalAlign::Center;
        picker.levelNo = &templateNumber;
        picker.delta = {0.0f, -0.5f, 0.0f};
        picker.fadeDelta = {-2.0f, 0.0f, 0.0f};
        picker.totalTime = 3.0f;
        picker.transitionInTime = 0.3f;
        picker.transitionOutTime = 0.3f;
        object.SetLocalPosition({0.0f, 4.0f, 0.0f});
        Frames(1);  // the picker starts: it moves to the screen's left edge
    }

    SceneObject& Main() const { return object.GetChild(0); }
    // The screen point of level k's row, dx world units right of the column's centre.
    Vec2 RowPoint(int level, float dx = 0.0f) const {
        const Vec3 world = Main().WorldPosition() + picker.delta * static_cast<float>(level - 1);
        return loop.GetMainCamera().WorldToScreen(Vec3(world.x + dx, world.y, 0.0f)).XY();
    }

    SceneObject& userObject = scene().CreateObject("driver");  // before the picker, as in a game
    PointerUser& user = userObject.AddComponent<PointerUser>();
    SceneObject& object = scene().CreateObject("picker");
    LevelPickerBehaviour& picker = object.AddComponent<LevelPickerBehaviour>();
    FallGameScore score;
};

// A game starts: the column slides in, stays, and slides out; every row shows its level.
TEST_F(LevelPickerBehaviourTest, SlidesInStaysAndSlidesOut) {
    // The left edge of a 1080 × 1920 screen under the default camera (5 units above centre).
    const float left = -5.0f * 1080.0f / 1920.0f;
    EXPECT_NEAR(object.LocalPosition().x, left + 1.0f, 1e-5f);
    EXPECT_FALSE(Main().IsActiveSelf());  // hidden before the first game

    picker.NewGame(score);
    ASSERT_EQ(Main().ChildCount(), 24);  // a background and a number per level
    for (int a = 0; a < 12; ++a) {
        SceneObject& row = Main().GetChild(2 * a);
        SceneObject& number = Main().GetChild(2 * a + 1);
        EXPECT_EQ(row.GetName(), "row");
        EXPECT_TRUE(row.IsActiveSelf());
        EXPECT_EQ(row.LocalPosition(), picker.delta * static_cast<float>(a));
        EXPECT_EQ(row.GetRenderer()->GetMaterial().GetTextureOffset("_MainTex"),
                  Vec2(0.0f, -0.35f));
        EXPECT_EQ(row.GetRenderer()->GetMaterial().GetColor("_Color"),
                  FallGameScore::GetColor(a + 1));
        EXPECT_EQ(number.LocalPosition(),
                  picker.delta * static_cast<float>(a) + Vec3(0.5f, 0.0f, -0.1f));
    }
    EXPECT_EQ(DigitNames(Main().GetChild(23)), "bevel1 bevel2");
    EXPECT_NEAR(Shown(Main().GetChild(23))[0]->LocalPosition().x, -0.2f, 1e-5f);  // centred

    Frames(1);  // time 0: hidden place
    EXPECT_EQ(Main().LocalPosition(), picker.fadeDelta);
    Frames(3);  // time 0.15: halfway in
    EXPECT_NEAR(Main().LocalPosition().x, -1.0f, 1e-5f);
    Frames(3);  // time 0.3: in
    EXPECT_NEAR(Main().LocalPosition().x, 0.0f, 1e-5f);
    Frames(48);  // time 2.7: still in
    EXPECT_NEAR(Main().LocalPosition().x, 0.0f, 1e-4f);
    Frames(3);  // time 2.85: halfway out
    EXPECT_NEAR(Main().LocalPosition().x, -1.0f, 1e-4f);
    Frames(4);  // time 3.05: gone
    EXPECT_FALSE(Main().IsActiveSelf());
    EXPECT_FALSE(user.held);
}

// A press on level 3 chooses it at once, dragging along the column follows the pointer, and
// the release on a row starts the slide-out; the picker holds the pointer throughout,
// including the release's frame.
TEST_F(LevelPickerBehaviourTest, APressAndADragChooseTheLevel) {
    picker.NewGame(score);
    Frames(8);
    backend.PressPointer(RowPoint(3));
    Frames(1);
    EXPECT_TRUE(user.held);
    EXPECT_EQ(score.level_0, 2);
    const Vec3 shown = Main().LocalPosition();
    backend.MovePointer(RowPoint(5, 0.5f));
    Frames(60);  // 3 s of holding: the column stays
    EXPECT_TRUE(user.held);
    EXPECT_EQ(score.level_0, 4);
    EXPECT_TRUE(Main().IsActiveSelf());
    EXPECT_EQ(Main().LocalPosition(), shown);
    backend.MovePointer(RowPoint(13));  // beyond the last row: no change
    Frames(1);
    EXPECT_EQ(score.level_0, 4);
    backend.MovePointer(RowPoint(6, -0.5f));
    backend.ReleasePointer();
    Frames(1);
    EXPECT_TRUE(user.held);
    EXPECT_EQ(score.level_0, 5);
    Frames(1);
    EXPECT_FALSE(user.held);
    Frames(6);  // the 0.3 s slide-out
    EXPECT_FALSE(Main().IsActiveSelf());
}

// The driver does not ask the picker while the game is halted: a press let go then still ends,
// at the first frame it asks again, and the column slides out in its time.
TEST_F(LevelPickerBehaviourTest, APressLetGoWhileTheGameWasHaltedEndsTheHold) {
    picker.NewGame(score);
    Frames(8);
    backend.PressPointer(RowPoint(3));
    Frames(1);
    ASSERT_TRUE(user.held);
    user.halted = true;
    backend.ReleasePointer();
    Frames(2);
    user.halted = false;
    Frames(1);
    EXPECT_TRUE(user.held);  // the frame of the release, as for one it saw
    Frames(1);
    EXPECT_FALSE(user.held);
    EXPECT_EQ(score.level_0, 2);
    Frames(6);  // the 0.3 s slide-out
    EXPECT_FALSE(Main().IsActiveSelf());
}

// While pressed, the chosen level's row stands out, brighter and larger, and follows the drag;
// the release puts it back among the others.
TEST_F(LevelPickerBehaviourTest, TheChosenRowStandsOutWhilePressed) {
    picker.NewGame(score);
    Frames(8);
    const auto color = [&](int level) {
        return Main().GetChild(2 * (level - 1)).GetRenderer()->GetMaterial().GetColor("_Color");
    };
    const auto scale = [&](int level) { return Main().GetChild(2 * (level - 1)).LocalScale(); };
    const auto expectPlain = [&](int level) {
        EXPECT_EQ(color(level), FallGameScore::GetColor(level)) << level;
        EXPECT_EQ(scale(level), Vec3(1.0f, 1.0f, 1.0f)) << level;
    };
    const auto expectMarked = [&](int level) {
        const Rgba base = FallGameScore::GetColor(level);
        const Rgba shown = color(level);
        EXPECT_GT(shown.r + shown.g + shown.b, base.r + base.g + base.b + 0.3f) << level;
        EXPECT_GE(shown.r, base.r);
        EXPECT_GE(shown.g, base.g);
        EXPECT_GE(shown.b, base.b);
        EXPECT_GT(scale(level).x, 1.05f) << level;
        EXPECT_EQ(picker.MarkedRow(), level - 1);
    };

    backend.PressPointer(RowPoint(3));
    Frames(1);
    expectMarked(3);
    for (const int level : {1, 2, 4, 12}) {
        expectPlain(level);
    }
    backend.MovePointer(RowPoint(5));
    Frames(1);
    expectMarked(5);
    expectPlain(3);
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(picker.MarkedRow(), -1);
    expectPlain(5);
}

// A game that ends is no game's start: the column slides out from where it stands, ending a
// press on it, whether it was shown or still sliding in.
TEST_F(LevelPickerBehaviourTest, SlidesOutOnRequestFromWhereItStands) {
    picker.NewGame(score);
    Frames(20);  // shown
    backend.PressPointer(RowPoint(2));
    Frames(1);
    ASSERT_EQ(picker.MarkedRow(), 1);
    picker.SlideOut();
    EXPECT_EQ(picker.MarkedRow(), -1);
    backend.ReleasePointer();
    Frames(2);
    EXPECT_FALSE(user.held);
    EXPECT_LT(Main().LocalPosition().x, 0.0f);  // on its way out
    Frames(7);                                  // the 0.3 s slide-out
    EXPECT_FALSE(Main().IsActiveSelf());

    FallGameScore next;
    picker.NewGame(next);
    Frames(3);  // a third of the way in, at time 0.15
    ASSERT_NEAR(Main().LocalPosition().x, -4.0f / 3.0f, 1e-4f);
    picker.SlideOut();
    Frames(1);  // where the slide-in was going next (time 0.15: halfway), not the shown place
    EXPECT_NEAR(Main().LocalPosition().x, -1.0f, 1e-4f);
    Frames(1);
    EXPECT_LT(Main().LocalPosition().x, -1.0f);  // and out from there
    Frames(3);
    EXPECT_FALSE(Main().IsActiveSelf());
    picker.SlideOut();  // hidden: nothing
    Frames(1);
    EXPECT_FALSE(Main().IsActiveSelf());
}

TEST_F(LevelPickerBehaviourTest, AReleaseOffTheRowsKeepsItShownAnotherWhile) {
    picker.NewGame(score);
    Frames(40);  // time 2
    backend.PressPointer(RowPoint(2));
    Frames(1);
    backend.MovePointer(RowPoint(0));  // above the first row
    backend.ReleasePointer();
    Frames(1);
    EXPECT_EQ(score.level_0, 1);
    Frames(45);  // back at time 0.3: 2.4 s more before the slide-out
    EXPECT_TRUE(Main().IsActiveSelf());
    EXPECT_NEAR(Main().LocalPosition().x, 0.0f, 1e-4f);
}

// A drag far past the rows (a pointer flung off a big screen) is off the rows: the level stays.
TEST_F(LevelPickerBehaviourTest, ADragFarPastTheRowsKeepsTheLevel) {
    picker.NewGame(score);
    Frames(8);
    backend.PressPointer(RowPoint(3));
    Frames(1);
    ASSERT_EQ(score.level_0, 2);
    for (const float far : {1e12f, -1e12f}) {
        backend.MovePointer({RowPoint(3).x, far});
        Frames(1);
        EXPECT_EQ(score.level_0, 2) << far;
    }
}

TEST_F(LevelPickerBehaviourTest, APressBesideTheColumnGoesToTheGame) {
    picker.NewGame(score);
    Frames(8);
    backend.PressPointer(RowPoint(3, 1.05f));  // just past half the column's width
    Frames(1);
    EXPECT_FALSE(user.held);
    backend.MovePointer(RowPoint(4));
    Frames(1);
    EXPECT_FALSE(user.held);
    EXPECT_EQ(score.level_0, 0);
}

// Rows are made for the first game and reused by the next.
TEST_F(LevelPickerBehaviourTest, ANewGameReusesTheRowsAndShowsAgain) {
    picker.NewGame(score);
    Frames(70);
    ASSERT_FALSE(Main().IsActiveSelf());
    const int objects = CountObjects();
    FallGameScore next;
    picker.NewGame(next);
    Frames(8);
    EXPECT_TRUE(Main().IsActiveSelf());
    EXPECT_EQ(CountObjects(), objects);
}

// The rows take the template's place: a two-digit level in a place narrower than its row is
// drawn smaller, the one-digit levels at full size.
TEST_F(LevelPickerBehaviourTest, RowsKeepToTheTemplatesPlace) {
    picker.levelNo->digitWidth = 0.3f;
    picker.levelNo->maxWidth = 0.5f;
    picker.NewGame(score);
    const std::vector<SceneObject*> twelve = Shown(Main().GetChild(23));
    ASSERT_EQ(twelve.size(), 2u);
    EXPECT_NEAR(twelve[0]->LocalScale().x, 0.5f / 0.7f, 1e-5f);
    const std::vector<SceneObject*> nine = Shown(Main().GetChild(17));
    ASSERT_EQ(nine.size(), 1u);
    EXPECT_EQ(nine[0]->LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace tessfall::viewtest
