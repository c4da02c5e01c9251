// The menus on screens from 9:21 to 21:9, phones with notches and home bars, tablets and
// desktop windows: every menu's card inside the safe area (and above the banner where the menu
// shows it), every button at least 9 mm and 44 CSS px tall (and no taller than a phone shows it),
// inside its card, none over another.

#include "SceneFixture.h"
#include "engine/ads/ScriptedAds.h"
#include "engine/gl/GlyphAtlas.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/MenuLayout.h"
#include "shell/MenuGameOverBehaviour.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfall::scenetest {
namespace {

ScreenMetrics Scaled(ScreenMetrics m, float scale) {
    m.displayScale = scale;
    return m;
}

// The world box of a button's collider.
Box ColliderBox(const SceneObject& button) {
    const BoxCollider& c = *button.GetCollider();
    const Vec2 half = c.Size() * 0.5f;
    Box box;
    for (const Vec2 corner : {c.Center() - half, c.Center() + half}) {
        const Vec3 w = button.LocalToWorld(Vec3(corner, 0.0f));
        box.Add(Vec2(w.x, w.y));
    }
    return box;
}

class MenuLayout : public testsupport::EngineFixture,
                   public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        backend.SetScreenMetrics(GetParam().screen);
        scene::GameSceneSettings settings;
        settings.tess = Tess::TessTypes::Hexa2;
        session.emplace(loop, ads, settings);
        Frames(2);
    }
    const scene::GameApp& App() const { return session->App(); }

    engine::ScriptedAds ads;
    std::optional<scene::GameSession> session;
};

TEST_P(MenuLayout, KeepsEveryMenuInsideTheSafeAreaWithButtonsLargeEnoughToTouch) {
    const ScreenMetrics& screen = GetParam().screen;
    const scene::SceneLayout& layout = App().game.layout->Current();
    const float perPixel = scene::WorldPerPixel(layout, screen);
    const float dp = scene::PixelsPerDp(screen);
    const Box safe = SafeAreaInWorld(loop);
    const float heightDp = static_cast<float>(screen.height) / dp;
    const float bannerTop =
        safe.bottom + std::clamp(0.15f * heightDp, 50.0f, 90.0f) * dp * perPixel;

    for (const scene::MenuFrame& frame : App().shell.menus.frames) {
        MainManager& manager = *App().shell.manager;
        manager.ClearMenuStack();
        App().shell.menus.offer->ResetCounter();  // as the manager does before the offer
        manager.PushMenu(frame.menu);
        Frames(1);
        const SceneObject& menu = frame.menu->GetSceneObject();
        SCOPED_TRACE(menu.GetName());
        const Box card = DrawnBounds(menu);
        EXPECT_TRUE(safe.Contains(card, 1e-3f)) << card << " in " << safe;
        if (frame.menu->WithBottomBanner) {
            EXPECT_GE(card.bottom, bannerTop - 1e-3f);
        }
        std::vector<Box> buttons;
        for (int i = 0; i < menu.ChildCount(); ++i) {
            const SceneObject& child = menu.GetChild(i);
            if (child.GetCollider() == nullptr || !child.IsActiveSelf()) {
                continue;
            }
            const Box box = ColliderBox(child);
            const float heightPixels = box.Height() / perPixel;
            EXPECT_GE(heightPixels / dp, scene::menu::kMinButtonDp - 0.01f) << child.GetName();
            EXPECT_GE(heightPixels / dp, 44.0f) << child.GetName();
            EXPECT_LE(heightPixels / dp, scene::menu::kMaxButtonDp + 0.01f) << child.GetName();
            EXPECT_TRUE(card.Contains(box, 1e-3f)) << child.GetName();
            for (const Box& other : buttons) {
                EXPECT_FALSE(other.Overlaps(box)) << child.GetName();
            }
            buttons.push_back(box);
        }
        EXPECT_GE(buttons.size(), 2u);
    }
}

// The game-over card with the largest score and best an int holds, on every screen: each
// number keeps inside the card, clear of its edge and of the other number, centred under its
// caption and no smaller than it must be; six digits, the most that fit at full size, are
// drawn at full size.
TEST_P(MenuLayout, KeepsTheLargestNumbersOnTheGameOverCard) {
    MainManager& manager = *App().shell.manager;
    const scene::Menus& menus = App().shell.menus;
    manager.ClearMenuStack();
    manager.PushMenu(menus.over);
    Frames(1);
    const SceneObject& menu = menus.over->GetSceneObject();
    const float scale = menu.LocalScale().x;
    const auto child = [&](const char* name) -> const SceneObject& {
        for (int i = 0; i < menu.ChildCount(); ++i) {
            if (menu.GetChild(i).GetName() == name) {
                return menu.GetChild(i);
            }
        }
        ADD_FAILURE() << "no " << name;
        return menu;
    };
    const Box card = DrawnBounds(child("Card"));
    // Clear of the card's edge by a fifth of a unit, and of each other by two fifths.
    const float margin = 0.2f * scale;
    const Box inner{card.left + margin, card.bottom, card.right - margin, card.top};

    const auto check = [&](std::int32_t score, std::int32_t best, const char* when) {
        SCOPED_TRACE(when);
        menus.over->SetScore(score);
        menus.over->SetBest(best);
        const Box left = DrawnBounds(child("Score"));
        const Box right = DrawnBounds(child("Best"));
        for (const Box& number : {left, right}) {
            ASSERT_FALSE(number.IsEmpty());
            EXPECT_TRUE(inner.Contains(number, 1e-3f)) << number << " in the card " << card;
        }
        EXPECT_GE(right.left - left.right, 2.0f * margin) << left << " and " << right;
        EXPECT_NEAR(left.Center().x, child("ScoreCaption").WorldPosition().x, 0.05f * scale);
        EXPECT_NEAR(right.Center().x, child("BestCaption").WorldPosition().x, 0.05f * scale);
    };
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    check(largest, largest, "both at the largest int");
    // The digits shrink no further than the room: a ten-digit row still spans most of its half.
    EXPECT_GT(DrawnBounds(child("Best")).Width(), card.Width() * 0.38f);
    check(1234567, largest, "seven digits beside ten");
    check(999999, 999999, "six digits");
    for (const char* name : {"Score", "Best"}) {
        const SceneObject& number = child(name);
        for (int i = 0; i < number.ChildCount(); ++i) {
            const Renderer* digit = number.GetChild(i).GetRenderer();
            if (digit != nullptr && digit->IsEnabled()) {
                EXPECT_EQ(number.GetChild(i).LocalScale().x, 1.0f) << name << " at six digits";
            }
        }
    }
}

// The button table: five buttons and six take the same three rows (RESUME across the top of
// five; two to every row of six), so a sixth button fits the pause card as built, on every
// screen above; every slot keeps inside the width a single button takes, none over another.
TEST(ButtonGrid, TakesFiveOrSixButtonsInThreeRowsOfTheWidthOfOne) {
    using namespace scene::menu;
    for (const int count : {1, 2, 3, 5, 6}) {
        SCOPED_TRACE(count);
        const std::vector<Box> slots = scene::ButtonGrid(count);
        ASSERT_EQ(slots.size(), static_cast<std::size_t>(count));
        const Box row{-kButtonWidth * 0.5f, -100.0f, kButtonWidth * 0.5f, 0.0f};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_TRUE(row.Contains(slots[i], 1e-4f)) << i;
            EXPECT_FLOAT_EQ(slots[i].Height(), kButtonHeight);
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(slots[i].Overlaps(slots[j])) << i << " over " << j;
            }
        }
        // The first of an odd count spans the row; all others are half as wide.
        EXPECT_FLOAT_EQ(slots[0].Width(), count % 2 == 1 ? kButtonWidth : kHalfButtonWidth);
    }
    const auto bottom = [](int count) {
        float b = 0.0f;
        for (const Box& slot : scene::ButtonGrid(count)) {
            b = std::min(b, slot.bottom);
        }
        return b;
    };
    EXPECT_FLOAT_EQ(bottom(6), bottom(5));
    EXPECT_FLOAT_EQ(bottom(5), -(3.0f * kButtonHeight + 2.0f * kButtonGap));
}

// Every label the menus can show, measured with the renderer's font: a button's keeps a
// quarter unit clear of its face's ends (both tilings' and every scheme's names included), and
// the game-over notes fit the card.
TEST(MenuLabels, FitTheirButtonsAndCardsInTheRenderersFont) {
    engine::GlyphAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Bake(engine::ReadFileBytes(TESSFALL_TEST_FONT), 48.0f, 1024, 1024, error))
        << error;
    engine::HeadlessBackend backend;
    engine::FrameLoop loop{backend};
    engine::ScriptedAds ads;
    scene::GameSceneSettings settings;
    scene::GameSession session(loop, ads, settings);
    const scene::Menus& menus = session.App().shell.menus;
    int buttons = 0;
    for (const scene::MenuFrame& frame : menus.frames) {
        const SceneObject& menu = frame.menu->GetSceneObject();
        for (int i = 0; i < menu.ChildCount(); ++i) {
            const SceneObject& child = menu.GetChild(i);
            if (child.GetCollider() == nullptr) {
                continue;
            }
            const TextLabel* label = nullptr;
            for (int j = 0; j < child.ChildCount(); ++j) {
                if (child.GetChild(j).GetTextLabel() != nullptr) {
                    label = child.GetChild(j).GetTextLabel();
                }
            }
            ASSERT_NE(label, nullptr) << child.GetName();
            std::vector<std::string> texts{label->Text()};
            if (child.GetName() == "TilingButton") {
                texts = {std::string(scene::TilingButtonLabel(Tess::TessTypes::Tri1)),
                         std::string(scene::TilingButtonLabel(Tess::TessTypes::Hexa2))};
            } else if (child.GetName() == "SoundButton") {
                texts = {std::string(scene::SoundButtonLabel(false)),
                         std::string(scene::SoundButtonLabel(true))};
            } else if (child.GetName() == "SchemeButton") {
                texts.clear();
                for (const auto& entry : kSchemeNames.Entries()) {
                    texts.emplace_back(scene::SchemeButtonLabel(entry.value));
                }
            }
            for (const std::string& text : texts) {
                EXPECT_LE(atlas.MeasureLine(text, label->Height()),
                          child.GetCollider()->Size().x - 0.5f)
                    << menu.GetName() << ": " << text;
                ++buttons;
            }
        }
    }
    EXPECT_GE(buttons, 13);
    // The note's line lies between the title's and the captions', touching neither.
    const SceneObject& over = menus.over->GetSceneObject();
    const auto line = [&](const char* name) {
        for (int i = 0; i < over.ChildCount(); ++i) {
            const SceneObject& child = over.GetChild(i);
            if (child.GetName() == name && child.GetTextLabel() != nullptr) {
                const float y = child.LocalPosition().y;
                const float h = child.GetTextLabel()->Height() * 0.5f;
                return std::pair<float, float>{y - h, y + h};
            }
        }
        ADD_FAILURE() << "no line " << name;
        return std::pair<float, float>{0.0f, 0.0f};
    };
    EXPECT_LT(line("Note").second, line("Title").first);
    EXPECT_LT(line("ScoreCaption").second, line("Note").first);
    const TextLabel& note = *menus.over->noteText;
    EXPECT_FALSE(note.IsEnabled() && !note.Text().empty());  // none before a game over
    for (const std::string_view text :
         {MenuGameOverBehaviour::kNoteNoAd, MenuGameOverBehaviour::kNoteClosedEarly}) {
        EXPECT_LE(atlas.MeasureLine(text, note.Height()), scene::menu::kPanelWidth - 0.6f) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MenuLayout,
    ::testing::Values(ScreenCase{"phone9x21", Scaled(Screen(1080, 2520, 130, 70), 2.75f)},
                      ScreenCase{"phone9x19_5", Scaled(Screen(1170, 2532, 141, 102), 3.0f)},
                      ScreenCase{"phone9x16", Scaled(Screen(720, 1280), 2.0f)},
                      ScreenCase{"phoneSideways",
                                 Scaled(Screen(2532, 1170, 0, 63, 141, 141), 3.0f)},
                      ScreenCase{"phone21x9", Scaled(Screen(2520, 1080, 0, 0, 130, 0), 2.75f)},
                      ScreenCase{"tablet3x4", Scaled(Screen(1536, 2048), 2.0f)},
                      ScreenCase{"tablet4x3", Scaled(Screen(2048, 1536), 2.0f)},
                      ScreenCase{"desktopPhoneWindow", Screen(390, 844)},
                      ScreenCase{"desktop16x9", Screen(1280, 720)},
                      ScreenCase{"desktopSquare", Screen(800, 800)},
                      ScreenCase{"smallWindow", Screen(320, 480)},
                      ScreenCase{"smallLandscape", Screen(640, 360)}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall::scenetest
