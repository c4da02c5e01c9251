// The first game's hints in the whole app on the headless engine: shown on a fresh store and
// never once a game has ended or a best is stored, gone after two landings or ten seconds of
// play (a paused game's time not counted), the text of the kind of input pressed last; laid out
// inside the well on every screen, the text measured against the font the renderer bakes.

#include "AppFixture.h"
#include "SceneFixture.h"
#include "engine/ads/ScriptedAds.h"
#include "engine/gl/GlyphAtlas.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/Hints.h"
#include "scene/Layout.h"
#include "scene/MenuLayout.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tessfall::scenetest {
namespace {

using scene::HintsBehaviour;
using scene::InputKind;
namespace hints = scene::hints;

// The lines joined back at the separators the layout broke them at.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : std::string(hints::kSeparator)) + line;
    }
    return text;
}

// What the panel's labels show, the enabled ones top down.
std::vector<std::string> LabelTexts(const SceneObject& panel) {
    std::vector<std::pair<float, std::string>> shown;
    for (int i = 0; i < panel.ChildCount(); ++i) {
        const SceneObject& line = panel.GetChild(i);
        const TextLabel* label = line.GetTextLabel();
        if (label != nullptr && label->IsEnabled()) {
            shown.emplace_back(-line.LocalPosition().y, label->Text());
        }
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> texts;
    for (auto& [y, text] : shown) {
        texts.push_back(std::move(text));
    }
    return texts;
}

class HintsApp : public AppFixture {
  protected:
    void Build(InputKind first = InputKind::Keys) {
        scene::GameSceneSettings settings;
        settings.firstInput = first;
        BuildWith(settings);
    }

    HintsBehaviour& Hints() { return *session->App().game.hints; }
    bool StatusSaysShown() { return nlohmann::json::parse(session->Status())["hints"]; }
    int Score() { return Game().GetLogic()->score.score; }

    std::vector<std::string> LabelTexts() { return scenetest::LabelTexts(Find("HintsPanel")); }

    void Tap(Key key) {
        backend.PressKey(key);
        Frames(1);
        backend.ReleaseKey(key);
        Frames(1);
    }
    // One shape dropped where it is, and the frames until the next one is in.
    void DropOne() {
        const int before = Score();
        Tap(Key::Space);
        ASSERT_GT(Score(), before) << "the drop landed";
    }
    // Frames until the hints are gone; false when they are still there after `frames`.
    bool FramesUntilGone(int frames) {
        for (int i = 0; i < frames && Hints().IsShown(); ++i) {
            Frames(1);
        }
        return !Hints().IsShown();
    }
};

// A new player's first game: the key hints come at once, fully up within their fade-in, stay
// through the first landing and fade after the second.
TEST_F(HintsApp, ShowOnAFreshStoreAndFadeAfterTheSecondLanding) {
    Build();
    Frames(3);
    ASSERT_TRUE(Hints().IsShown());
    EXPECT_TRUE(StatusSaysShown());
    EXPECT_EQ(Hints().Kind(), InputKind::Keys);
    EXPECT_EQ(Joined(Hints().Lines()), hints::kKeysText);
    EXPECT_EQ(LabelTexts(), Hints().Lines());
    Frames(30);
    EXPECT_EQ(Hints().Opacity(), 1.0f);

    DropOne();
    Frames(90);
    EXPECT_TRUE(Hints().IsShown()) << "one landing";
    EXPECT_EQ(Hints().Opacity(), 1.0f);

    DropOne();
    Frames(5);
    ASSERT_TRUE(Hints().IsShown()) << "fading, not cut";
    EXPECT_LT(Hints().Opacity(), 1.0f);
    EXPECT_GT(Hints().Opacity(), 0.0f);
    ASSERT_TRUE(FramesUntilGone(60));
    EXPECT_FALSE(StatusSaysShown());
    EXPECT_FALSE(Find("HintsPanel").IsActiveSelf());
    Frames(120);
    EXPECT_FALSE(Hints().IsShown()) << "they do not come back";
}

// Ten seconds of the game's own time: frames under the pause menu hide them and do not count.
TEST_F(HintsApp, FadeAfterTenSecondsOfPlayNotCountingAPause) {
    Build();
    Frames(60 * 6);  // the headless frame is 1/60 s
    ASSERT_TRUE(Hints().IsShown());

    Tap(Key::Escape);
    ASSERT_EQ(Manager().TopMenu(), session->App().shell.menus.pause);
    EXPECT_FALSE(Hints().IsShown()) << "hidden under the menu";
    EXPECT_FALSE(StatusSaysShown());
    Frames(60 * 20);
    Tap(Key::Escape);
    ASSERT_EQ(Manager().TopMenu(), nullptr);
    Frames(2);
    ASSERT_TRUE(Hints().IsShown()) << "twenty paused seconds did not count";

    Frames(60 * 3);
    EXPECT_TRUE(Hints().IsShown()) << "nine seconds of play";
    EXPECT_EQ(Hints().Opacity(), 1.0f);
    EXPECT_LT(Score(), 2) << "no two landings came meanwhile";
    ASSERT_TRUE(FramesUntilGone(60 * 2));
    EXPECT_FALSE(StatusSaysShown());
}

// The end of the first game marks them seen in the store: the next game has none, and neither
// has a continued one.
TEST_F(HintsApp, AGameOverStoresThemAsSeen) {
    Build();
    Frames(3);
    ASSERT_TRUE(Hints().IsShown());
    EXPECT_EQ(backend.Preferences().GetInt(hints::kKeySeen, -1), -1);
    DropToTheEnd();
    EXPECT_EQ(backend.Preferences().GetInt(hints::kKeySeen, -1), 1);
    EXPECT_FALSE(Hints().IsShown());

    // No advertisement loaded: no continue offer, the game-over menu.
    ASSERT_EQ(Manager().TopMenu(), session->App().shell.menus.over);
    Manager().InstProcessMessage(MainManager::Action::NewGame);
    Frames(30);
    ASSERT_EQ(Manager().TopMenu(), nullptr);
    EXPECT_FALSE(Hints().IsShown());
    EXPECT_FALSE(StatusSaysShown());
}

TEST_F(HintsApp, AContinuedGameDoesNotBringThemBack) {
    Build();
    Frames(1);
    ads.RewardedAds().at(0)->FinishLoad();
    DropToTheEnd();
    ASSERT_EQ(Manager().TopMenu(), session->App().shell.menus.offer);
    Manager().ContinueWatchAd();
    ads.RewardedAds().at(0)->EarnReward();
    ads.RewardedAds().at(0)->Close();
    ASSERT_EQ(Manager().TopMenu(), nullptr);
    Frames(30);
    ASSERT_FALSE(Game().IsGameOver());
    EXPECT_FALSE(Hints().IsShown());
    EXPECT_EQ(backend.Preferences().GetInt(hints::kKeySeen, -1), 1);
}

// What the store holds at start decides; the kind the app starts with decides the first text.
struct StoreCase {
    const char* name;
    const char* key;  // null: a fresh store
    std::int32_t value;
    bool shown;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class HintsStore : public HintsApp, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(HintsStore, DecidesWhetherTheyComeAtStart) {
    const StoreCase& c = GetParam();
    if (c.key != nullptr) {
        backend.Preferences().SetInt(c.key, c.value);
    }
    Build(InputKind::Touch);
    Frames(60);
    EXPECT_EQ(Hints().IsShown(), c.shown);
    EXPECT_EQ(StatusSaysShown(), c.shown);
    if (c.shown) {
        EXPECT_EQ(Hints().Kind(), InputKind::Touch);
        EXPECT_EQ(Joined(Hints().Lines()), hints::kTouchText);
        EXPECT_EQ(LabelTexts(), Hints().Lines());
    } else {
        EXPECT_FALSE(Find("HintsPanel").IsActiveSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, HintsStore,
                         ::testing::Values(StoreCase{"fresh", nullptr, 0, true},
                                           StoreCase{"seen", hints::kKeySeen, 1, false},
                                           StoreCase{"best", GameBehaviour::KeyBestScore, 250,
                                                     false},
                                           StoreCase{"notSeen", hints::kKeySeen, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A press of the pointer brings the touch text, a key the key text, each as soon as pressed.
TEST_F(HintsApp, ThePressUsedLastChoosesTheText) {
    Build(InputKind::Keys);
    Frames(3);
    const Vec2 well = ScreenOf({0.0f, 0.0f, 0.0f});
    backend.PressPointer(well);
    Frames(1);
    EXPECT_EQ(Hints().Kind(), InputKind::Touch);
    EXPECT_EQ(Joined(LabelTexts()), hints::kTouchText);
    backend.ReleasePointer();
    Frames(10);
    EXPECT_EQ(Hints().Kind(), InputKind::Touch) << "a release changes nothing";

    backend.PressKey(Key::A);
    Frames(1);
    EXPECT_EQ(Hints().Kind(), InputKind::Keys);
    EXPECT_EQ(Joined(LabelTexts()), hints::kKeysText);
    backend.ReleaseKey(Key::A);
    Frames(1);
    EXPECT_TRUE(Hints().IsShown());
}

// The words of a text or of its lines, in order, without the separators' dots.
std::vector<std::string> Words(const std::vector<std::string>& lines) {
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::size_t from = 0;
        while (from < line.size()) {
            const std::size_t at = std::min(line.find(' ', from), line.size());
            const std::string word = line.substr(from, at - from);
            if (!word.empty() && word != "\u00B7") {
                words.push_back(word);
            }
            from = at + 1;
        }
    }
    return words;
}

// On every screen of the layout's tests and both tilings: the plate inside the grid, centred
// across it, every line inside the plate at a legible size, no word of either text lost, and
// where the well is as wide as a portrait phone's every part kept whole.
class HintsPlacement
    : public SceneFixture,
      public ::testing::WithParamInterface<std::tuple<ScreenCase, Tess::TessTypes>> {};

TEST_P(HintsPlacement, LiesInsideTheWellsGridAndFitsItsWidth) {
    const auto& [screen, tess] = GetParam();
    Build(tess, ColorScheme::Scheme::LIGHT, screen.screen);
    Frames(30);
    const scene::SceneLayout& l = game.layout->Current();
    const Box grid = game.layout->Frame().grid.Transformed(l.boardPosition, l.boardScale);
    HintsBehaviour& shown = *game.hints;
    ASSERT_TRUE(shown.IsShown());
    const bool portrait = screen.screen.height > screen.screen.width * 1.5;
    // World units per dp on this screen.
    const float dp = scene::PixelsPerDp(screen.screen) * scene::WorldPerPixel(l, screen.screen);
    const float minHeight = hints::kMinTextDp * dp;

    for (const std::string_view text : {hints::kTouchText, hints::kKeysText}) {
        SCOPED_TRACE(std::string(text));
        const scene::HintsLayout h = scene::LayOutHints(text, grid, minHeight);
        EXPECT_EQ(Words(h.lines), Words({std::string(text)}));
        if (portrait) {
            EXPECT_EQ(Joined(h.lines), text) << "parts broken on a phone";
            EXPECT_EQ(h.textHeight, hints::kTextHeight);
        }
        EXPECT_LE(static_cast<int>(h.lines.size()), hints::kMaxLines);
        EXPECT_GE(h.textHeight / dp, hints::kMinTextDp - 1e-3f) << "dp";
        EXPECT_TRUE(grid.Contains(h.plate, 1e-4f)) << h.plate << " in " << grid;
        EXPECT_NEAR(h.plate.Center().x, grid.Center().x, 1e-4f);
        for (std::size_t i = 0; i < h.lines.size(); ++i) {
            const float width = scene::EstimateTextWidth(h.lines[i], h.textHeight);
            EXPECT_LE(width, h.plate.Width() - 2.0f * hints::kPaddingX * h.textHeight + 1e-4f)
                << h.lines[i];
            const Vec2 c = h.LineCenter(static_cast<int>(i));
            EXPECT_GE(c.y - h.textHeight * 0.5f, h.plate.bottom) << h.lines[i];
            EXPECT_LE(c.y + h.textHeight * 0.5f, h.plate.top) << h.lines[i];
        }
    }
    // What is drawn is the key text's layout (the desktop's first kind) and lies in the grid.
    const Box drawn = DrawnBounds(Find("HintsPanel"));
    EXPECT_TRUE(grid.Contains(drawn, 1e-3f)) << drawn << " in " << grid;
    EXPECT_EQ(shown.Lines(), scene::LayOutHints(hints::kKeysText, grid, minHeight).lines);
    EXPECT_EQ(LabelTexts(Find("HintsPanel")), shown.Lines());
}

// The layout tests' screens, with the pixels per dp their devices have.
ScreenMetrics At(ScreenMetrics screen, float displayScale) {
    screen.displayScale = displayScale;
    return screen;
}

const ScreenCase kScreens[] = {
    {"9x21_phone", At(Screen(1080, 2520, 141, 102), 3.0f)},
    {"9x19_5_phone", At(Screen(1170, 2532, 141, 102), 3.0f)},
    {"9x16_phone", At(Screen(1080, 1920, 72, 48), 3.0f)},
    {"3x4_tablet", At(Screen(1536, 2048, 72, 60), 2.0f)},
    {"1x1_window", Screen(1000, 1000)},
    {"4x3_window", Screen(1024, 768)},
    {"16x9_window", Screen(1920, 1080)},
    {"19_5x9_phone_on_its_side", At(Screen(2532, 1170, 0, 63, 141, 141), 3.0f)},
    {"21x9_window", Screen(2520, 1080)},
};

INSTANTIATE_TEST_SUITE_P(ScreensAndTilings, HintsPlacement,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values(Tess::TessTypes::Tri1,
                                                              Tess::TessTypes::Hexa2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Tess::TessTypes::Tri1 ? "_Tri1"
                                                                                      : "_Hexa2");
                         });

// The layout's estimate against the font the renderer bakes: never narrower for any character
// it bakes (so a line that fits by the estimate fits as drawn), and not far wider for the hints.
TEST(HintsText, TheWidthEstimateBoundsTheFontsFromAboveAndClosely) {
    engine::GlyphAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Bake(engine::ReadFileBytes(TESSFALL_TEST_FONT), 40.0f, 512, 256, error))
        << error;
    std::vector<std::string> characters;
    for (const char c : engine::GlyphAtlas::kCharacters) {
        characters.emplace_back(1, c);
    }
    characters.insert(characters.end(), {"\u00B7", "\u23F8"});
    for (const std::string& c : characters) {
        EXPECT_GE(scene::EstimateTextWidth(c, 1.0f), atlas.MeasureLine(c, 1.0f)) << c;
    }
    for (const std::string_view text : {hints::kTouchText, hints::kKeysText}) {
        const float real = atlas.MeasureLine(text, 1.0f);
        EXPECT_GT(real, 20.0f) << text;  // every character drawn, "·" and "⏸" included
        EXPECT_LE(scene::EstimateTextWidth(text, 1.0f), real * 1.2f) << text;
    }
}

}  // namespace
}  // namespace tessfall::scenetest
