/*
 * Drives a level widget on the headless engine by changing a score and reading back the digits,
 * which background is active, and its material's offset and colour. The score is handed over once,
 * in NewGame; later changes to it show up after a frame has run.
 */
#include "ViewFixture.h"
#include "logic/FallGameScore.h"
#include "view/LevelBehaviour.h"
#include "view/NumberBehaviour.h"

#include <gtest/gtest.h>

namespace tessfall::viewtest {
namespace {

class LevelBehaviourTest : public ViewFixture {
  public:
    LevelBehaviourTest() {
        // Offset and Color dereference the renderer, so both bars need one before a test reads
        // them.
        bar.AddRenderer();
        finalBar.AddRenderer();
        widget.levelBackground = &bar;
        widget.levelBackgroundFinal = &finalBar;
        widget.levelNumberBehaviour = &numberObject.AddComponent<NumberBehaviour>();
    }

    std::string Number() const { return DigitNames(numberObject); }
    static Vec2 Offset(const SceneObject& object) {
        return object.GetRenderer()->GetMaterial().GetTextureOffset("_MainTex");
    }
    static Rgba Color(const SceneObject& object) {
        return object.GetRenderer()->GetMaterial().GetColor("_Color");
    }

    // Members initialise in this order, before the constructor body runs, so object must precede
    // the widget added to it.
    SceneObject& object = scene().CreateObject("level");
    LevelBehaviour& widget = object.AddComponent<LevelBehaviour>();
    SceneObject& bar = scene().CreateObject("bar");
    SceneObject& finalBar = scene().CreateObject("finalBar");
    SceneObject& numberObject = scene().CreateObject("number");
    FallGameScore score;
};

// The widget follows its game's score: the number, the bar filling in the level's colour, and
// the final level's own background with a full bar.
TEST_F(LevelBehaviourTest, FollowsTheScoreUpToTheFinalLevel) {
    // The checks below run with no frame in between, so NewGame itself must set up the display.
    widget.NewGame(score);
    EXPECT_EQ(Number(), "flat1");
    EXPECT_TRUE(bar.IsActiveSelf());
    EXPECT_FALSE(finalBar.IsActiveSelf());
    EXPECT_EQ(Offset(bar), Vec2(0.5f, -0.45f));
    EXPECT_EQ(Color(bar), FallGameScore::GetColor(1));

    score.OnElimanatedRows(1);
    score.OnNextTile();  // a third of level 1's three rows
    Frames(1);
    EXPECT_NEAR(Offset(bar).x, (1.0f - score.GetLevelUpProgress()) * 0.5f, 1e-6f);
    // With progress 1/3, (1 - 1/3) * 0.5 is also 1/3; the literal catches a wrong progress value
    // that the line above would accept.
    EXPECT_NEAR(Offset(bar).x, 1.0f / 3.0f, 1e-4f);

    score.SetLevel_1(5);
    Frames(1);
    EXPECT_EQ(Number(), "flat5");
    EXPECT_EQ(Color(bar), FallGameScore::GetColor(5));

    score.SetLevel_1(12);
    Frames(1);
    EXPECT_EQ(Number(), "flat1 flat2");
    EXPECT_FALSE(bar.IsActiveSelf());
    EXPECT_TRUE(finalBar.IsActiveSelf());
    // Zero is what the filling bar's formula gives at progress 1.
    EXPECT_EQ(Offset(finalBar), Vec2(0.0f, -0.45f));
    EXPECT_EQ(Color(finalBar), FallGameScore::GetColor(12));
}

}  // namespace
}  // namespace tessfall::viewtest
