// The play field drawn for real: the whole app in a desktop window (SDL2, GLES2 under a virtual X
// server) on a phone's portrait screen and on its side, both tilings in both schemes, pictured
// once the first shape has flown in and the level picker has gone. Each picture is checked by
// regions and colours taken from the scene's own layout: the pause button's plate and two bars
// in the top-right corner, the water mark's line across the grid's top, a well that takes most
// of a portrait screen, and on a landscape screen the HUD in one column beside the well. The
// pictures stay in TESSFALL_SCREENSHOT_DIR to be looked at.

#include "bots/ShapeDraws.h"
#include "engine/sdl/DesktopApp.h"
#include "logic/FallGameLogic.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/Hints.h"
#include "scene/Layout.h"
#include "scene/Look.h"
#include "scene/WellFrame.h"
#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace tessfall::scenetest {
namespace {

using scene::Box;
using testsupport::ColorNear;
using testsupport::Image;
using testsupport::Pixel;

struct FieldCase {
    const char* name;
    Tess::TessTypes tess;
    ColorScheme::Scheme scheme;
    int width;  // the window, pixels
    int height;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

// A rectangle in picture pixels, origin top-left.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
};

// What the run left on screen, read from the scene before it went.
struct Seen {
    scene::SceneLayout layout;
    ScreenMetrics screen;
    bool pauseShown = false;
    bool pickerShown = true;
    bool menuShown = true;
};

PixelBox ToPixels(const Seen& seen, const Box& world) {
    const ScreenRect r = scene::ToScreen(seen.layout, seen.screen, world);
    const int height = seen.screen.height;
    return {
        static_cast<int>(std::lround(r.x)), height - static_cast<int>(std::lround(r.y + r.height)),
        static_cast<int>(std::lround(r.x + r.width)), height - static_cast<int>(std::lround(r.y))};
}

int PixelRow(const Seen& seen, float worldY) {
    return ToPixels(seen, {0.0f, worldY, 0.0f, worldY}).top;
}

std::string ShotPath(const std::string& name) {
    std::filesystem::create_directories(TESSFALL_SCREENSHOT_DIR);
    return std::string(TESSFALL_SCREENSHOT_DIR) + "/" + name;
}

// Runs the app in the case's window until the first shape has flown in and the level picker
// has slid out; that frame is written to `path`.
Seen RunTo(const FieldCase& c, const std::string& path) {
    const std::string prefs = testsupport::TempPath(std::string("field-prefs-") + c.name);
    std::filesystem::remove(prefs);
    engine::DesktopAppOptions options;
    options.backend.window.width = c.width;
    options.backend.window.height = c.height;
    options.backend.prefsFileOverride = prefs;
    options.screenshotPath = path;

    bots::ShapeDraws draws(3, {});
    std::optional<scene::GameSession> session;
    Seen seen;
    int frame = 0;
    int settled = 0;

    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        // The play field as a returning player sees it: no first game's hints over the well.
        loop.GetPreferences().SetInt(scene::hints::kKeySeen, 1);
        scene::GameSession::Settings settings;
        settings.scene.tess = c.tess;
        settings.scene.scheme = c.scheme;
        settings.scene.newGameRandomSource = [&draws] { return draws.Source(); };
        session.emplace(loop, settings);
    };
    hooks.afterFrame = [&](engine::FrameLoop& loop) {
        ++frame;
        const scene::GameScene& game = session->App().game;
        const SceneObject& falling = *game.game->fallingShape;
        const bool flownIn = game.game->GetLastOutput() != nullptr && falling.ChildCount() > 0 &&
                             falling.LocalScale().x == 1.0f;
        const bool pickerGone = !game.hud.picker->GetChild(0).IsActiveSelf();
        settled = flownIn && pickerGone ? settled + 1 : 0;
        if (settled >= 2 || frame > 3000) {
            loop.GetBackend().RequestQuit();
        }
    };
    hooks.beforeTeardown = [&](engine::FrameLoop& loop) {
        const scene::GameApp& app = session->App();
        seen.layout = app.game.layout->Current();
        seen.screen = loop.GetScreen();
        seen.pauseShown = app.game.hud.pause->IsActiveInHierarchy();
        seen.pickerShown = app.game.hud.picker->GetChild(0).IsActiveSelf();
        seen.menuShown = app.shell.manager->TopMenu() != nullptr;
        session.reset();
    };
    EXPECT_EQ(engine::RunDesktopApp(options, hooks), engine::kExitDone);
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs + ".lock");
    return seen;
}

float Saturation(Pixel p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
}

class PlayFieldLooks : public ::testing::TestWithParam<FieldCase> {};

TEST_P(PlayFieldLooks, ShowThePauseButtonTheWaterMarkAndABigWell) {
    const FieldCase& c = GetParam();
    const std::string path = ShotPath(std::string("field-") + c.name + ".png");
    const Seen seen = RunTo(c, path);
    ASSERT_FALSE(seen.pickerShown) << "the picture is of the play field without the picker";
    ASSERT_FALSE(seen.menuShown);
    ASSERT_TRUE(seen.pauseShown);
    Image image;
    ASSERT_TRUE(image.Load(path)) << path;
    ASSERT_EQ(image.Width(), seen.screen.width);
    ASSERT_EQ(image.Height(), seen.screen.height);
    const scene::Look look = scene::LookFor(c.scheme);
    const scene::SceneLayout& layout = seen.layout;

    // The pause button in the top-right corner, 57 pixels across at the least (a plain
    // desktop's pixel is a dp): its plate left of, between and right of its two bars, and the
    // bars in their own colour.
    const PixelBox pause = ToPixels(seen, layout.pause);
    EXPECT_GE(pause.Width(), 56);
    EXPECT_GT(pause.right, image.Width() - image.Width() / 12) << "x " << pause.right;
    EXPECT_LT(pause.top, image.Height() / 12) << "y " << pause.top;
    const int barOffset = pause.Width() / 8;  // the bars' centres, an eighth of its side out
    const int y = pause.CenterY();
    for (const int x :
         {pause.left + pause.Width() / 5, pause.CenterX(), pause.right - pause.Width() / 5}) {
        EXPECT_TRUE(ColorNear(image.At(x, y), look.pausePlate, 0.02f)) << "plate at x " << x;
    }
    for (const int x : {pause.CenterX() - barOffset, pause.CenterX() + barOffset}) {
        EXPECT_TRUE(ColorNear(image.At(x, y), look.pauseBars, 0.02f)) << "bar at x " << x;
    }
    EXPECT_FALSE(ColorNear(image.At(pause.left - 4, y), look.pausePlate, 0.02f)) << "beside";

    // The water mark: a thin line in its colour across the grid's top (the falling shape may
    // hide a little of it), and nothing of it a few pixels below.
    const scene::WellFrame frame = scene::MeasureWell(FallGameLogic(c.tess, 1u));
    const Box grid = frame.grid.Transformed(layout.boardPosition, layout.boardScale);
    const PixelBox g = ToPixels(seen, grid);
    const int mark = PixelRow(seen, layout.waterMarkY);
    EXPECT_NEAR(mark, g.top, 2);
    const auto isMark = [&](Pixel p) { return ColorNear(p, look.waterMark, 0.03f); };
    int across = 0;
    for (int x = g.left + 2; x < g.right - 2; ++x) {
        across += image.Count(x, mark - 2, x + 1, mark + 3, isMark) > 0 ? 1 : 0;
    }
    EXPECT_GT(across, (g.Width() - 4) * 7 / 10) << "columns with the line";
    EXPECT_LT(image.Count(g.left, mark + 6, g.right, mark + 10, isMark), g.Width() / 20);

    // The well: its plate's rim where the layout put it, its grid's cells in the scheme's
    // colour filling most of its left third (the shape comes in in the middle).
    const PixelBox plate = ToPixels(seen, layout.plate);
    const int rim = std::max(1, (g.left - plate.left) / 2);
    EXPECT_TRUE(ColorNear(image.At(plate.left + rim, plate.CenterY()), look.wellPlate, 0.02f));
    EXPECT_TRUE(ColorNear(image.At(plate.right - rim, plate.CenterY()), look.wellPlate, 0.02f));
    const ColorScheme colors(c.scheme);
    const int third = g.Width() / 3;
    const int cells = image.Count(g.left, mark + 4, g.left + third, g.bottom, [&](Pixel p) {
        return ColorNear(p, colors.BackgroundGridColor(), 0.02f);
    });
    EXPECT_GT(cells, third * (g.bottom - mark - 4) * 6 / 10) << "grid pixels";
    const bool portrait = image.Height() > image.Width();
    if (portrait) {
        // At least 88 % of the width or 62 % of the height, whichever comes first.
        EXPECT_TRUE(plate.Width() >= image.Width() * 88 / 100 ||
                    plate.Height() >= image.Height() * 62 / 100)
            << plate.Width() << " × " << plate.Height();
    }

    // The HUD: the score's digits stand out from the backdrop, the queue's shapes are in
    // colour; on a landscape screen both, with the level, in one column right of the well.
    const float backdrop = (look.backdropTop.r + look.backdropBottom.r) * 0.5f;
    const PixelBox score = ToPixels(seen, layout.score);
    const int ink = image.Count(score.left, score.top, score.right, score.bottom,
                                [&](Pixel p) { return std::fabs(p.r - backdrop) > 0.35f; });
    EXPECT_GT(ink, score.Width() * score.Height() / 30) << "score digit pixels";
    const PixelBox queue = ToPixels(seen, layout.queue);
    const int shapes = image.Count(queue.left, queue.top, queue.right, queue.bottom,
                                   [](Pixel p) { return Saturation(p) > 0.4f; });
    EXPECT_GT(shapes, 200) << "queue pixels";
    if (!portrait) {
        const PixelBox well = ToPixels(seen, layout.well);
        const PixelBox level = ToPixels(seen, layout.level);
        for (const PixelBox* widget : {&score, &level, &queue, &pause}) {
            EXPECT_GT(widget->left, well.right) << "left " << widget->left;
        }
        EXPECT_LT(std::abs(score.CenterX() - queue.CenterX()), 2) << "one column";
        EXPECT_LT(std::abs(level.CenterX() - queue.CenterX()), 2) << "one column";
    }
}

INSTANTIATE_TEST_SUITE_P(
    TilingsSchemesAndSides, PlayFieldLooks,
    ::testing::Values(
        FieldCase{"Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT, 390, 844},
        FieldCase{"Tri1-dark", Tess::TessTypes::Tri1, ColorScheme::Scheme::DARK, 390, 844},
        FieldCase{"Hexa2-light", Tess::TessTypes::Hexa2, ColorScheme::Scheme::LIGHT, 390, 844},
        FieldCase{"Hexa2-dark", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK, 390, 844},
        FieldCase{"Tri1-light-landscape", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT, 844,
                  390},
        FieldCase{"Tri1-dark-landscape", Tess::TessTypes::Tri1, ColorScheme::Scheme::DARK, 844,
                  390},
        FieldCase{"Hexa2-light-landscape", Tess::TessTypes::Hexa2, ColorScheme::Scheme::LIGHT, 844,
                  390},
        FieldCase{"Hexa2-dark-landscape", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK, 844,
                  390}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
}  // namespace tessfall::scenetest
