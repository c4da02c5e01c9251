// The layout measured on the built scene: on every aspect from 9:21 to 21:9, with the safe
// areas of phones, the well, the score, the level, the queue and the shown level picker lie
// inside the safe area and no two of them overlap; and the camera follows a resize.

#include "SceneFixture.h"
#include "platform/SceneObject.h"
#include "scene/Layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

namespace tessfall::scenetest {
namespace {

// Phones with their notch and home bar (3 pixels per point), tablets and desktop windows.
const ScreenCase kScreens[] = {
    {"9x21_phone", Screen(1080, 2520, 141, 102)},
    {"9x19_5_phone", Screen(1170, 2532, 141, 102)},
    {"9x16_phone", Screen(1080, 1920, 72, 48)},
    {"3x4_tablet", Screen(1536, 2048, 72, 60)},
    {"1x1_window", Screen(1000, 1000)},
    {"4x3_window", Screen(1024, 768)},
    {"16x9_window", Screen(1920, 1080)},
    {"19_5x9_phone_on_its_side", Screen(2532, 1170, 0, 63, 141, 141)},
    {"21x9_window", Screen(2520, 1080)},
};

struct Widget {
    const char* name;
    Box box;
};

class Layout : public SceneFixture,
               public ::testing::WithParamInterface<std::tuple<ScreenCase, Tess::TessTypes>> {
  protected:
    // The widgets as drawn, once the first shape has flown in, the queue has glided into place
    // and the level picker has slid in.
    std::array<Widget, 5> Widgets() {
        return {{
            {"well", DrawnBounds(*game.playField.board)},
            {"score", DrawnBounds(*game.hud.score)},
            {"level", DrawnBounds(*game.hud.level)},
            {"queue", DrawnBounds(*game.hud.queue)},
            {"picker", DrawnBounds(*game.hud.picker)},
        }};
    }

    void ExpectInsideAndApart(const std::string& when) {
        const Box safe = SafeAreaInWorld(loop);
        const auto widgets = Widgets();
        for (const Widget& w : widgets) {
            ASSERT_FALSE(w.box.IsEmpty()) << when << ": nothing drawn for the " << w.name;
            EXPECT_TRUE(safe.Contains(w.box, 1e-3f))
                << when << ": the " << w.name << " " << w.box << " leaves the safe area " << safe;
        }
        for (std::size_t a = 0; a < widgets.size(); ++a) {
            for (std::size_t b = a + 1; b < widgets.size(); ++b) {
                EXPECT_FALSE(widgets[a].box.Overlaps(widgets[b].box))
                    << when << ": the " << widgets[a].name << " " << widgets[a].box
                    << " overlaps the " << widgets[b].name << " " << widgets[b].box;
            }
        }
    }
};

TEST_P(Layout, KeepsEveryWidgetInsideTheSafeAreaAndApart) {
    const auto& [screen, tess] = GetParam();
    Build(tess, ColorScheme::Scheme::LIGHT, screen.screen);
    // Just after the queue's refresh its last shape glides in from a fourth place, which the
    // layout keeps for it.
    Frames(2);
    const Box gliding = DrawnBounds(*game.hud.queue);
    EXPECT_TRUE(SafeAreaInWorld(loop).Contains(gliding, 1e-3f)) << gliding;
    EXPECT_FALSE(gliding.Overlaps(DrawnBounds(*game.hud.score))) << gliding;
    EXPECT_FALSE(gliding.Overlaps(DrawnBounds(*game.hud.level))) << gliding;

    Frames(38);
    ASSERT_TRUE(game.hud.picker->GetChild(0).IsActiveSelf()) << "the picker is not shown";
    ExpectInsideAndApart(screen.name);

    // The tap's side test divides the view at world x = 0, and the well stands on that line.
    EXPECT_EQ(loop.GetMainCamera().Position().x, 0.0f);
    const Box well = game.layout->Current().well;
    EXPECT_NEAR(well.Center().x, 0.0f, 1e-4f);
}

// The largest score an int holds (the rules add to it without bound) and the last level: the
// score's digits keep to its slot, shrunk to fit, and still clear of every other widget; the
// level's number keeps left of its bar.
TEST_P(Layout, KeepsTheLargestScoreAndLevelInTheirSlots) {
    const auto& [screen, tess] = GetParam();
    Build(tess, ColorScheme::Scheme::DARK, screen.screen);
    Frames(40);
    ASSERT_TRUE(game.hud.picker->GetChild(0).IsActiveSelf()) << "the picker is not shown";

    // No frame runs after these: the game's next step would show its own score again.
    game.hud.scoreNumber->SetNumber(std::numeric_limits<std::int32_t>::max());
    game.hud.levelBehaviour->SetStatus(12, 0.0f, true);
    const Box slot = game.layout->Current().score;
    const Box digits = DrawnBounds(*game.hud.score);
    EXPECT_TRUE(slot.Contains(digits, 1e-3f)) << digits << " in the slot " << slot;
    // Shrunk only as far as it must: the row spans its slot (the glyphs' ink a little less).
    EXPECT_GT(digits.Width(), slot.Width() * 0.9f) << digits;
    EXPECT_NEAR(digits.Center().x, slot.Center().x, 1e-3f) << digits;
    ExpectInsideAndApart(std::string(screen.name) + " at the largest score");

    const Box number = DrawnBounds(game.hud.level->GetChild(0));
    const Box bar = DrawnBounds(*game.hud.levelBehaviour->levelBackgroundFinal);
    ASSERT_FALSE(number.IsEmpty());
    EXPECT_LT(number.right, bar.left) << number << " and the bar " << bar;
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values(Tess::TessTypes::Tri1,
                                                              Tess::TessTypes::Hexa2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Tess::TessTypes::Tri1 ? "_Tri1"
                                                                                      : "_Hexa2");
                         });

TEST_F(SceneFixture, TurningThePhoneLaysTheSceneOutAgainForTheNewScreen) {
    Build(Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK, Screen(1170, 2532, 141, 102));
    Frames(10);
    const float portraitHalfHeight = loop.GetMainCamera().OrthographicSize();

    const ScreenMetrics sideways = Screen(2532, 1170, 0, 63, 141, 141);
    backend.SetScreenMetrics(sideways);
    Frames(1);
    EXPECT_LT(loop.GetMainCamera().OrthographicSize(), portraitHalfHeight);
    EXPECT_EQ(loop.GetMainCamera().ViewportWidth(), 2532);
    // The picker's column follows the left edge of the new safe area, past the notch.
    const Box safe = SafeAreaInWorld(loop);
    const Vec3 column = game.hud.picker->WorldPosition();
    EXPECT_NEAR(column.x, safe.left + scene::hud::kMargin + scene::hud::kPickerRowWidth * 0.5f,
                1e-3f);

    // A new game shows the picker again, in the new place.
    game.game->NewGame();
    Frames(40);
    const Box well = DrawnBounds(*game.playField.board);
    const Box picker = DrawnBounds(*game.hud.picker);
    EXPECT_TRUE(safe.Contains(picker, 1e-3f)) << picker;
    EXPECT_TRUE(safe.Contains(well, 1e-3f)) << well;
    EXPECT_FALSE(picker.Overlaps(well));
}

}  // namespace
}  // namespace tessfall::scenetest
