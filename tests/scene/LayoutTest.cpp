// The layout measured on the built scene: on every aspect from 9:21 to 21:9, with the safe
// areas and display scales of phones, the well, the score, the level, the queue, the pause
// button and the shown level picker lie inside the safe area and no two of them overlap (the
// picker, shown for a moment at a game's start, may lie over the well), none covers where a
// new shape comes in; the pause button is in the safe area's top-right corner and large enough
// to touch; on a portrait screen the well takes most of the safe area; the preview's tiles keep
// to their share of the well's; and the camera follows a resize.

#include "SceneFixture.h"
#include "platform/SceneObject.h"
#include "scene/Layout.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

namespace tessfall::scenetest {
namespace {

using testsupport::FindObject;

ScreenMetrics Scaled(ScreenMetrics m, float pixelsPerDp) {
    m.displayScale = pixelsPerDp;
    return m;
}

// Phones with their notch and home bar (3 pixels per point), tablets (2) and desktop windows.
const ScreenCase kScreens[] = {
    {"9x21_phone", Scaled(Screen(1080, 2520, 141, 102), 3.0f)},
    {"9x19_5_phone", Scaled(Screen(1170, 2532, 141, 102), 3.0f)},
    {"9x16_phone", Scaled(Screen(1080, 1920, 72, 48), 3.0f)},
    {"3x4_tablet", Scaled(Screen(1536, 2048, 72, 60), 2.0f)},
    {"1x1_window", Screen(1000, 1000)},
    {"4x3_window", Screen(1024, 768)},
    {"16x9_window", Screen(1920, 1080)},
    {"19_5x9_phone_on_its_side", Scaled(Screen(2532, 1170, 0, 63, 141, 141), 3.0f)},
    {"21x9_window", Screen(2520, 1080)},
};

// The world box of the pause button's touch area.
Box ColliderBox(const SceneObject& object) {
    const BoxCollider& c = *object.GetCollider();
    const Vec2 half = c.Size() * 0.5f;
    Box box;
    for (const Vec2 corner : {c.Center() - half, c.Center() + half}) {
        const Vec3 w = object.LocalToWorld(Vec3(corner, 0.0f));
        box.Add(Vec2(w.x, w.y));
    }
    return box;
}

struct Widget {
    const char* name;
    Box box;
};

class Layout : public SceneFixture,
               public ::testing::WithParamInterface<std::tuple<ScreenCase, Tess::TessTypes>> {
  protected:
    // The widgets as drawn, once the first shape has flown in, the queue has glided into place
    // and the level picker has slid in; the well first, the picker last.
    std::array<Widget, 6> Widgets() {
        return {{
            {"well", DrawnBounds(*FindObject(loop.GetScene(), "WellShadow"))},
            {"score", DrawnBounds(*game.hud.score)},
            {"level", DrawnBounds(*game.hud.level)},
            {"queue", DrawnBounds(*game.hud.queue)},
            {"pause button", DrawnBounds(*game.hud.pause)},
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
                // The picker comes in over the well for a moment at a game's start.
                if (a == 0 && b == widgets.size() - 1) {
                    continue;
                }
                EXPECT_FALSE(widgets[a].box.Overlaps(widgets[b].box))
                    << when << ": the " << widgets[a].name << " " << widgets[a].box
                    << " overlaps the " << widgets[b].name << " " << widgets[b].box;
            }
        }
        // Where a new shape comes in, turned any way, stays clear of every widget.
        const Box entry = game.layout->Current().entry;
        for (std::size_t a = 1; a < widgets.size(); ++a) {
            EXPECT_FALSE(entry.Overlaps(widgets[a].box))
                << when << ": the " << widgets[a].name << " " << widgets[a].box
                << " covers where a new shape comes in " << entry;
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
    for (const SceneObject* other : {game.hud.score, game.hud.level, game.hud.pause}) {
        EXPECT_FALSE(gliding.Overlaps(DrawnBounds(*other)))
            << gliding << " and " << other->GetName();
    }

    // Once it has flown in from the queue, the first shape shows where the layout keeps clear.
    const SceneObject& falling = *FindObject(loop.GetScene(), "FallingShape");
    int frames = 2;
    while (falling.LocalScale().x != 1.0f && frames < 200) {
        Frames(1);
        ++frames;
    }
    const Box shape = DrawnBounds(falling);
    ASSERT_FALSE(shape.IsEmpty());
    EXPECT_TRUE(game.layout->Current().entry.Contains(shape, 1e-3f)) << shape;

    Frames(std::max(0, 40 - frames));
    ASSERT_TRUE(game.hud.picker->GetChild(0).IsActiveSelf()) << "the picker is not shown";
    ExpectInsideAndApart(screen.name);

    // The tap's side test divides the view at world x = 0, and the well stands on that line.
    EXPECT_EQ(loop.GetMainCamera().Position().x, 0.0f);
    const Box well = game.layout->Current().well;
    EXPECT_NEAR(well.Center().x, 0.0f, 1e-4f);

    // The water mark's line lies where the layout says.
    const Box waterMark = DrawnBounds(*FindObject(loop.GetScene(), "WaterMark"));
    EXPECT_NEAR(waterMark.Center().y, game.layout->Current().waterMarkY, 1e-3f);
}

// The pause button: in the top-right corner of the safe area (less the margin every widget
// keeps), a square at least 57 dp across (9 mm at 160 dp to the inch, and so more than 44 CSS
// px), its touch area where it is drawn.
TEST_P(Layout, PutsThePauseButtonInTheSafeAreasTopRightCornerLargeEnoughToTouch) {
    const auto& [screen, tess] = GetParam();
    Build(tess, ColorScheme::Scheme::LIGHT, screen.screen);
    Frames(2);
    const Box safe = SafeAreaInWorld(loop);
    const Box button = ColliderBox(*game.hud.pause);
    EXPECT_NEAR(button.right, safe.right - scene::hud::kMargin, 1e-3f) << button;
    EXPECT_NEAR(button.top, safe.top - scene::hud::kMargin, 1e-3f) << button;
    const scene::SceneLayout& layout = game.layout->Current();
    const float pixelsPerUnit =
        static_cast<float>(screen.screen.height) / (2.0f * layout.cameraHalfHeight);
    const float dp = screen.screen.displayScale;
    EXPECT_GE(button.Width() * pixelsPerUnit, 57.0f * dp - 0.5f) << button;
    EXPECT_NEAR(button.Width(), button.Height(), 1e-4f);
    const Box drawn = DrawnBounds(*game.hud.pause);
    EXPECT_TRUE(button.Contains(drawn, 1e-3f) && drawn.Contains(button, 1e-3f))
        << "drawn " << drawn << ", touched " << button;
}

// The well as large as the safe area allows once the HUD is placed: on a portrait screen it
// reaches 88 % of the safe area's width or 62 % of its height, for either tiling; the preview's
// tiles are 60 % of the well's at the least.
TEST_P(Layout, GivesTheWellMostOfThePortraitSafeAreaAndThePreviewItsShare) {
    const auto& [screen, tess] = GetParam();
    Build(tess, ColorScheme::Scheme::LIGHT, screen.screen);
    Frames(40);
    const Box safe = SafeAreaInWorld(loop);
    const Box plate = DrawnBounds(*FindObject(loop.GetScene(), "WellPlate"));
    const float width = plate.Width() / safe.Width();
    const float height = plate.Height() / safe.Height();
    std::printf("figure: %s %s: the well %.0f %% of the safe area's width, %.0f %% of its height\n",
                screen.name, tess == Tess::TessTypes::Tri1 ? "Tri1" : "Hexa2", width * 100.0f,
                height * 100.0f);
    if (safe.Width() < safe.Height()) {
        EXPECT_TRUE(width >= 0.88f || height >= 0.62f)
            << "the well " << plate << " takes " << width << " of the width and " << height
            << " of the height of the safe area " << safe;
    }

    const SceneObject& driver = *game.playField.driver;
    const SceneObject* cell = nullptr;
    for (int i = 0; i < driver.ChildCount() && cell == nullptr; ++i) {
        const std::string& name = driver.GetChild(i).GetName();
        if (name == "triFlat" || name == "hexaFlat") {
            cell = &driver.GetChild(i);
        }
    }
    const SceneObject* place = FindObject(loop.GetScene(), "QueItem_0");
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_GT(place->ChildCount(), 0);
    // A tile's outline is the same at every place in the lattice: compare the boxes' widths.
    const float preview = DrawnBounds(place->GetChild(0)).Width();
    const float tile = DrawnBounds(*cell).Width();
    EXPECT_GE(preview, 0.6f * tile - 1e-4f) << preview << " against " << tile;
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
