// The first game's hints drawn for real: the whole app in a phone-sized desktop window (SDL2,
// GLES2 under a virtual X server) on a fresh preference file, in both schemes, with the key and
// the touch controls, upright and on its side. Each picture is taken once the hints are fully up
// and checked by regions and colours taken from the scene's own objects: the plate in its
// colour inside the well's grid and centred on it, every line's text drawn in the menus' title
// colour and standing out from the plate (a contrast ratio), the pause sign's two bars. The
// pictures stay in TESSFALL_SCREENSHOT_DIR to be looked at.

#include "bots/ShapeDraws.h"
#include "engine/ads/AdMode.h"
#include "engine/sdl/DesktopApp.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/Hints.h"
#include "scene/Look.h"
#include "support/EngineFixture.h"
#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::scenetest {
namespace {

using scene::InputKind;
using testsupport::ColorNear;
using testsupport::Image;
using testsupport::Pixel;

struct HintsCase {
    const char* name;
    Tess::TessTypes tess;
    ColorScheme::Scheme scheme;
    InputKind kind;
    int width = 390;  // the window, pixels
    int height = 844;
};

void PrintTo(const HintsCase& c, std::ostream* os) {
    *os << c.name;
}

// A screen rectangle in picture pixels, origin top-left.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
    bool Overlaps(const PixelBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& os, const PixelBox& b) {
    return os << "[" << b.left << ", " << b.right << "] x [" << b.top << ", " << b.bottom << "]";
}

PixelBox ToPixels(const Engine& engine, const scene::Box& world) {
    const Camera& camera = engine.GetMainCamera();
    const Vec3 a = camera.WorldToScreen({world.left, world.bottom, 0.0f});
    const Vec3 b = camera.WorldToScreen({world.right, world.top, 0.0f});
    const int height = engine.GetScreen().height;
    return {static_cast<int>(std::floor(a.x)), height - static_cast<int>(std::ceil(b.y)),
            static_cast<int>(std::ceil(b.x)), height - static_cast<int>(std::floor(a.y))};
}

// The world box of every mesh drawn under `root`; empty when nothing is.
scene::Box DrawnWorld(const SceneObject& root) {
    scene::Box box;
    const std::function<void(const SceneObject&)> add = [&](const SceneObject& object) {
        if (!object.IsActiveInHierarchy()) {
            return;
        }
        const Renderer* renderer = object.GetRenderer();
        if (renderer != nullptr && renderer->IsEnabled() && renderer->GetMesh() != nullptr) {
            for (const Vec3& p : renderer->GetMesh()->positions) {
                const Vec3 w = object.LocalToWorld(p);
                box.Add(Vec2(w.x, w.y));
            }
        }
        for (int i = 0; i < object.ChildCount(); ++i) {
            add(object.GetChild(i));
        }
    };
    add(root);
    return box;
}

struct Line {
    std::string text;
    PixelBox box;  // its estimated extent
};

// What the run left on screen, read from the scene before it went.
struct Seen {
    bool shown = false;
    float opacity = 0.0f;
    InputKind kind = InputKind::Keys;
    PixelBox plate;
    PixelBox grid;
    PixelBox shape;  // the falling shape, when one is drawn
    bool shapeDrawn = false;
    float textPixels = 0.0f;  // a line's height
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
};

std::string ShotPath(const std::string& name) {
    std::filesystem::create_directories(TESSFALL_SCREENSHOT_DIR);
    return std::string(TESSFALL_SCREENSHOT_DIR) + "/" + name;
}

// Runs the app on a fresh preference file until the hints have been fully up for a few
// frames; the last frame is written to `path`.
Seen RunTo(const HintsCase& c, const std::string& path) {
    const std::string prefs = testsupport::TempPath(std::string("hints-prefs-") + c.name);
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
    int upFor = 0;
    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        scene::GameSession::Settings settings;
        settings.scene.tess = c.tess;
        settings.scene.scheme = c.scheme;
        settings.scene.firstInput = c.kind;
        settings.scene.newGameRandomSource = [&draws] { return draws.Source(); };
        settings.ads.mode = engine::AdMode::None;
        session.emplace(loop, settings);
    };
    hooks.afterFrame = [&](engine::FrameLoop& loop) {
        const scene::HintsBehaviour& hints = *session->App().game.hints;
        upFor = hints.IsShown() && hints.Opacity() == 1.0f ? upFor + 1 : 0;
        if (upFor >= 5 || ++frame > 600) {
            loop.GetBackend().RequestQuit();
        }
    };
    hooks.beforeTeardown = [&](engine::FrameLoop& loop) {
        const scene::GameScene& game = session->App().game;
        const scene::HintsBehaviour& hints = *game.hints;
        seen.shown = hints.IsShown();
        seen.opacity = hints.Opacity();
        seen.kind = hints.Kind();
        const scene::SceneLayout& l = game.layout->Current();
        seen.grid =
            ToPixels(loop, game.layout->Frame().grid.Transformed(l.boardPosition, l.boardScale));
        const SceneObject* panel = testsupport::FindObject(loop.GetScene(), "HintsPanel");
        seen.plate = ToPixels(loop, DrawnWorld(*panel));
        const scene::Box shape = DrawnWorld(*game.game->fallingShape);
        seen.shapeDrawn = !shape.IsEmpty();
        if (seen.shapeDrawn) {
            seen.shape = ToPixels(loop, shape);
        }
        for (int i = 0; i < panel->ChildCount(); ++i) {
            const SceneObject& object = panel->GetChild(i);
            const TextLabel* label = object.GetTextLabel();
            if (label == nullptr || !label->IsEnabled()) {
                continue;
            }
            const Vec3 at = object.WorldPosition();
            const float width = scene::EstimateTextWidth(label->Text(), label->Height());
            seen.lines.push_back(
                {label->Text(),
                 ToPixels(loop, scene::Box::Around({at.x, at.y}, width, label->Height()))});
            seen.textPixels =
                static_cast<float>(seen.lines.back().box.bottom - seen.lines.back().box.top);
        }
        seen.width = loop.GetScreen().width;
        seen.height = loop.GetScreen().height;
        session.reset();
    };
    EXPECT_EQ(engine::RunDesktopApp(options, hooks), engine::kExitDone);
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs + ".lock");
    return seen;
}

// WCAG's relative luminance of an sRGB colour and the contrast ratio of two.
float Luminance(Pixel p) {
    const auto linear = [](float c) {
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(p.r) + 0.7152f * linear(p.g) + 0.0722f * linear(p.b);
}
float Contrast(Pixel a, Pixel b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class HintsLooks : public ::testing::TestWithParam<HintsCase> {};

TEST_P(HintsLooks, StandOutOnTheirPlateOverTheWell) {
    const HintsCase& c = GetParam();
    const std::string path = ShotPath(std::string("hints-") + c.name + ".png");
    const Seen seen = RunTo(c, path);
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(seen.opacity, 1.0f);
    ASSERT_EQ(seen.kind, c.kind);
    Image image;
    ASSERT_TRUE(image.Load(path)) << path;
    ASSERT_EQ(image.Width(), seen.width);
    ASSERT_FALSE(seen.lines.empty());
    // Nothing of the game's in front of the hints in this picture.
    ASSERT_FALSE(seen.shapeDrawn && seen.shape.Overlaps(seen.plate))
        << "the falling shape " << seen.shape << " is over the plate " << seen.plate;

    // The plate inside the grid, centred across it, on the screen.
    EXPECT_GE(seen.plate.left, seen.grid.left) << seen.plate << " in " << seen.grid;
    EXPECT_LE(seen.plate.right, seen.grid.right) << seen.plate << " in " << seen.grid;
    EXPECT_GE(seen.plate.top, seen.grid.top) << seen.plate << " in " << seen.grid;
    EXPECT_LE(seen.plate.bottom, seen.grid.bottom) << seen.plate << " in " << seen.grid;
    EXPECT_NEAR(seen.plate.CenterX(), seen.grid.CenterX(), 2);

    // The plate's colour beside the text: the menus' card over the grid, a little of the grid
    // showing through.
    const scene::MenuLook look = scene::MenuLookFor(c.scheme);
    const ColorScheme colors(c.scheme);
    const Rgba expected = Rgba::Lerp(colors.BackgroundGridColor(), look.panel, 0.9f);
    const int inside = std::max(2, static_cast<int>(seen.textPixels * 0.3f));
    const Pixel plate = image.At(seen.plate.left + inside, seen.plate.CenterY());
    EXPECT_TRUE(ColorNear(plate, expected, 0.04f)) << "plate";

    // Each line: its text drawn in the title colour, legible against the plate.
    for (const Line& line : seen.lines) {
        SCOPED_TRACE(line.text);
        const PixelBox& b = line.box;
        EXPECT_GT(b.left, seen.plate.left);
        EXPECT_LT(b.right, seen.plate.right);
        const int ink = image.Count(b.left, b.top, b.right, b.bottom,
                                    [&](Pixel p) { return ColorNear(p, look.title, 0.1f); });
        EXPECT_GT(ink, (b.right - b.left) * (b.bottom - b.top) / 25) << "text pixels";
        float contrast = 1.0f;
        image.Count(b.left, b.top, b.right, b.bottom, [&](Pixel p) {
            contrast = std::max(contrast, Contrast(p, plate));
            return false;
        });
        EXPECT_GE(contrast, 7.0f) << "contrast with the plate";
    }

    // The pause sign: ink, a gap, ink, along its middle. A wide well takes "· ⏸ to pause" on
    // the line before; the sign then starts where the text before it ends, as estimated, and
    // the look begins short of that, in the space after the separator.
    if (c.kind == InputKind::Touch) {
        const auto sign = std::find_if(seen.lines.begin(), seen.lines.end(), [](const Line& l) {
            return l.text.find("\u23F8") != std::string::npos;
        });
        ASSERT_NE(sign, seen.lines.end());
        const std::string before = sign->text.substr(0, sign->text.find("\u23F8"));
        const float lineWidth = scene::EstimateTextWidth(sign->text, 1.0f);
        const float beforeWidth = before.empty() ? 0.0f : scene::EstimateTextWidth(before, 1.0f);
        const int y = sign->box.CenterY();
        const Pixel ink{look.title.r, look.title.g, look.title.b};
        const auto isInk = [&](Pixel p) {
            return Contrast(p, plate) > Contrast(ink, plate) * 0.4f;
        };
        int first = sign->box.left;
        if (!before.empty()) {
            first += static_cast<int>(static_cast<float>(sign->box.right - sign->box.left) *
                                          beforeWidth / lineWidth -
                                      seen.textPixels * 0.1f);
        }
        while (first < sign->box.right && !isInk(image.At(first, y))) {
            ++first;
        }
        // Within the sign's own width (about a digit's), short of the next word's first letter.
        const int end = first + static_cast<int>(seen.textPixels * 0.65f);
        std::string runs;
        for (int x = first; x < end; ++x) {
            const char kind = isInk(image.At(x, y)) ? '#' : '.';
            if (runs.empty() || runs.back() != kind) {
                runs += kind;
            }
        }
        EXPECT_EQ(runs, "#.#.") << "two bars at y " << y << " in x " << first << " to " << end;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SchemesAndKinds, HintsLooks,
    ::testing::Values(HintsCase{"keys-Tri1-light", Tess::TessTypes::Tri1,
                                ColorScheme::Scheme::LIGHT, InputKind::Keys},
                      HintsCase{"touch-Tri1-light", Tess::TessTypes::Tri1,
                                ColorScheme::Scheme::LIGHT, InputKind::Touch},
                      HintsCase{"keys-Hexa2-dark", Tess::TessTypes::Hexa2,
                                ColorScheme::Scheme::DARK, InputKind::Keys},
                      HintsCase{"touch-Hexa2-dark", Tess::TessTypes::Hexa2,
                                ColorScheme::Scheme::DARK, InputKind::Touch},
                      HintsCase{"touch-Hexa2-light-landscape", Tess::TessTypes::Hexa2,
                                ColorScheme::Scheme::LIGHT, InputKind::Touch, 844, 390}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
}  // namespace tessfall::scenetest
