// The menus drawn for real: the whole app in a desktop window (SDL2, GLES2 under a virtual X
// server), each menu reached as a player reaches it — Escape for the pause menu, shapes dropped
// to a game over for the continue offer, Escape released on it for the game-over menu with the
// banner below, in the scheme's colours — on both tilings, Tri1 in the light scheme and Hexa2
// in the dark one, and the pause and game-over menus in the contrast scheme. Each
// picture is checked by regions and colours taken from the scene's own objects and kept in
// TESSFALL_SCREENSHOT_DIR to be looked at.

#include "bots/ShapeDraws.h"
#include "engine/sdl/DesktopApp.h"
#include "platform/SceneObject.h"
#include "scene/GameSession.h"
#include "scene/Layout.h"
#include "scene/Look.h"
#include "shell/AdManager.h"
#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace tessfall::scenetest {
namespace {

using testsupport::ColorNear;
using testsupport::Image;
using testsupport::Pixel;

enum class Shown { Main, Pause, Continue, GameOver };

struct LookCase {
    const char* name;
    Tess::TessTypes tess;
    ColorScheme::Scheme scheme;
    Shown menu;
    // The window, pixels.
    int width = 390;
    int height = 844;
    // The game-over card with ten-digit numbers: the best as stored before the run (the
    // largest int), the score set on the menu once it shows.
    bool largestNumbers = false;
};

constexpr std::int32_t kLargestBest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kTenDigitScore = 1234567890;

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

// A screen rectangle in picture pixels (origin top-left), from a world box under the camera.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
};

// What the run left on screen, read from the scene before it went.
struct Seen {
    std::string menu;  // the top menu's object name; empty for none
    PixelBox card;
    PixelBox title;
    PixelBox firstFace;    // the first button's face
    PixelBox ring;         // the continue countdown's ring
    PixelBox score;        // the game-over menu's score digits
    PixelBox scoreDigits;  // the ink of the game-over menu's two numbers, as drawn
    PixelBox bestDigits;
    PixelBox hudScore;  // the HUD's score digits
    std::int32_t hudScoreShown = 0;
    std::int32_t scoreShown = 0;
    std::int32_t bestShown = 0;
    bool bannerShown = false;
    ScreenRect banner;
    ScreenRect pause;  // where the pause button stands while no menu is (pixels, y up)
    bool pauseShown = true;
    int width = 0;
    int height = 0;
};

PixelBox ToPixels(const Engine& engine, const SceneObject& object) {
    const Renderer* renderer = object.GetRenderer();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const auto add = [&](Vec3 local) {
        const Vec3 s = engine.GetMainCamera().WorldToScreen(object.LocalToWorld(local));
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    };
    if (renderer != nullptr && renderer->GetMesh() != nullptr) {
        for (const Vec3& p : renderer->GetMesh()->positions) {
            add(p);
        }
    } else {
        add({0.0f, 0.0f, 0.0f});
    }
    const int height = engine.GetScreen().height;
    return {static_cast<int>(minX), height - static_cast<int>(maxY), static_cast<int>(maxX),
            height - static_cast<int>(minY)};
}

// The screen box of every mesh drawn under `root` (root included).
PixelBox DrawnPixels(const Engine& engine, const SceneObject& root) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const std::function<void(const SceneObject&)> add = [&](const SceneObject& object) {
        if (!object.IsActiveInHierarchy()) {
            return;
        }
        const Renderer* renderer = object.GetRenderer();
        if (renderer != nullptr && renderer->IsEnabled() && renderer->GetMesh() != nullptr) {
            for (const Vec3& p : renderer->GetMesh()->positions) {
                const Vec3 s = engine.GetMainCamera().WorldToScreen(object.LocalToWorld(p));
                minX = std::min(minX, s.x);
                maxX = std::max(maxX, s.x);
                minY = std::min(minY, s.y);
                maxY = std::max(maxY, s.y);
            }
        }
        for (int i = 0; i < object.ChildCount(); ++i) {
            add(object.GetChild(i));
        }
    };
    add(root);
    const int height = engine.GetScreen().height;
    return {static_cast<int>(std::floor(minX)), height - static_cast<int>(std::ceil(maxY)),
            static_cast<int>(std::ceil(maxX)), height - static_cast<int>(std::floor(minY))};
}

SceneObject* ChildNamed(const SceneObject& parent, const std::string& name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (parent.GetChild(i).GetName() == name) {
            return &parent.GetChild(i);
        }
    }
    return nullptr;
}

std::string ShotPath(const std::string& name) {
    std::filesystem::create_directories(TESSFALL_SCREENSHOT_DIR);
    return std::string(TESSFALL_SCREENSHOT_DIR) + "/" + name;
}

// Runs the app in a 390 × 844 window until the case's menu has been up for a moment; the last
// frame is written to `path`.
Seen RunTo(const LookCase& c, const std::string& path) {
    const std::string prefs = testsupport::TempPath(std::string("menu-prefs-") + c.name);
    std::filesystem::remove(prefs);
    if (c.largestNumbers) {
        std::ofstream(prefs) << FallGameBehaviour::BestScoreKeyFor(c.tess) << "=" << kLargestBest
                             << "\n";
    }
    engine::DesktopAppOptions options;
    options.backend.window.width = c.width;
    options.backend.window.height = c.height;
    options.backend.prefsFileOverride = prefs;
    options.screenshotPath = path;

    bots::ShapeDraws draws(3, {});
    std::optional<scene::GameSession> session;
    Seen seen;
    int frame = 0;
    int shownFor = 0;
    bool scoreSet = false;

    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        scene::GameSession::Settings settings;
        settings.scene.tess = c.tess;
        settings.scene.scheme = c.scheme;
        settings.scene.newGameRandomSource = [&draws] { return draws.Source(); };
        session.emplace(loop, settings);
    };
    hooks.afterFrame = [&](engine::FrameLoop& loop) {
        engine::Backend& backend = loop.GetBackend();
        const scene::GameApp& app = session->App();
        const engine::SimulatedAds& ads = *session->Simulated();
        MainManager& manager = *app.shell.manager;
        const scene::Menus& menus = app.shell.menus;
        const auto tap = [&](Key key) {
            backend.InjectKey(key, true);
            backend.InjectKey(key, false);
        };
        ++frame;
        MenuBehaviour* wanted = nullptr;
        switch (c.menu) {
            case Shown::Main:
                wanted = menus.main;
                if (frame == 20) {
                    manager.PushMenu(menus.main);
                }
                break;
            case Shown::Pause:
                wanted = menus.pause;
                if (frame == 20) {
                    tap(Key::Escape);
                }
                break;
            case Shown::Continue:
            case Shown::GameOver:
                wanted = c.menu == Shown::Continue ? static_cast<MenuBehaviour*>(menus.offer)
                                                   : menus.over;
                if (manager.TopMenu() == nullptr && AdManager::IsRewardedReady()) {
                    tap(Key::Space);  // drop to the game over once a continue can be offered
                } else if (c.menu == Shown::GameOver && manager.TopMenu() == menus.offer) {
                    tap(Key::Escape);  // released on the offer: given up
                }
                break;
        }
        if (c.largestNumbers && !scoreSet && manager.TopMenu() == menus.over) {
            // A score the rules would take an endless game to reach; the best came from the
            // preference file.
            menus.over->SetScore(kTenDigitScore);
            // And the same score in the HUD behind the card (the game stands still under it).
            app.game.hud.scoreNumber->SetNumber(kTenDigitScore);
            scoreSet = true;
        }
        const bool waitForBanner = c.menu == Shown::GameOver && !ads.IsBannerShowing();
        const bool waitForScore = c.largestNumbers && !scoreSet;
        shownFor =
            manager.TopMenu() == wanted && !waitForBanner && !waitForScore ? shownFor + 1 : 0;
        // Long enough for the menu's pulse to come round and a banner to settle.
        if (shownFor >= 45 || frame > 3000) {
            backend.RequestQuit();
        }
    };
    hooks.beforeTeardown = [&](engine::FrameLoop& loop) {
        const scene::GameApp& app = session->App();
        const engine::SimulatedAds& ads = *session->Simulated();
        const MainManager& manager = *app.shell.manager;
        if (const MenuBehaviour* top = manager.TopMenu()) {
            const SceneObject& menu = top->GetSceneObject();
            seen.menu = menu.GetName();
            seen.card = ToPixels(loop, *ChildNamed(menu, "Card"));
            seen.title = ToPixels(loop, *ChildNamed(menu, "Title"));
            for (int i = 0; i < menu.ChildCount(); ++i) {
                if (menu.GetChild(i).GetCollider() != nullptr) {
                    seen.firstFace = ToPixels(loop, *ChildNamed(menu.GetChild(i), "Face"));
                    break;
                }
            }
            if (SceneObject* ring = ChildNamed(menu, "Ring")) {
                seen.ring = ToPixels(loop, *ring);
            }
            if (SceneObject* score = ChildNamed(menu, "Score")) {
                seen.score = ToPixels(loop, *score);
                seen.score.left -= 60;  // around the digits' row
                seen.score.right += 60;
                seen.score.top -= 25;
                seen.score.bottom += 25;
                seen.scoreDigits = DrawnPixels(loop, *score);
            }
            if (SceneObject* best = ChildNamed(menu, "Best")) {
                seen.bestDigits = DrawnPixels(loop, *best);
            }
            seen.hudScore = DrawnPixels(loop, *app.game.hud.score);
            seen.hudScoreShown = app.game.hud.scoreNumber->number;
            if (top == app.shell.menus.over) {
                seen.scoreShown = app.shell.menus.over->scoreNumberBehaviour->number;
                seen.bestShown = app.shell.menus.over->bestNumberBehaviour->number;
            }
        }
        seen.pause = scene::ToScreen(app.game.layout->Current(), loop.GetScreen(),
                                     app.game.layout->Current().pause);
        seen.pauseShown = app.game.hud.pause->IsActiveInHierarchy();
        seen.bannerShown = ads.IsBannerShowing();
        seen.banner = ads.BannerRect();
        seen.width = loop.GetScreen().width;
        seen.height = loop.GetScreen().height;
        session.reset();
    };
    EXPECT_EQ(engine::RunDesktopApp(options, hooks), engine::kExitDone);
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs + ".lock");
    return seen;
}

class MenuLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(MenuLooks, ShowTheCardTitleAndButtonsInTheSchemesColours) {
    const LookCase& c = GetParam();
    const std::string path = ShotPath(std::string("menu-") + c.name + ".png");
    const Seen seen = RunTo(c, path);
    const char* expected[] = {"mainMenu", "pause", "continue", "gameOver"};
    ASSERT_EQ(seen.menu, expected[static_cast<int>(c.menu)]);
    Image image;
    ASSERT_TRUE(image.Load(path)) << path;
    ASSERT_EQ(image.Width(), seen.width);

    const scene::MenuLook look = scene::MenuLookFor(c.scheme);
    // The card: its own colour in its left margin, beside the buttons.
    const Pixel card = image.At(seen.card.left + 8, seen.card.CenterY());
    EXPECT_TRUE(ColorNear(card, look.panel, 0.02f));
    // The title: its text in the title colour, on the card.
    const int title = image.Count(seen.title.left - 150, seen.title.top - 25,
                                  seen.title.right + 150, seen.title.bottom + 25,
                                  [&](Pixel p) { return ColorNear(p, look.title, 0.12f); });
    EXPECT_GT(title, 150) << "title pixels";
    // The first button's face in its style's colour, shaded: sampled left of its label.
    const int style = c.menu == Shown::Continue ? static_cast<int>(scene::ButtonStyle::Reward)
                                                : static_cast<int>(scene::ButtonStyle::Primary);
    const Rgba face = look.faces[style];
    const Pixel sample =
        image.At(seen.firstFace.left + (seen.firstFace.right - seen.firstFace.left) / 8,
                 seen.firstFace.CenterY());
    EXPECT_TRUE(ColorNear(sample, face, 0.09f)) << "face";
    // The veil dims what lies outside the card: the top left corner, darker than the backdrop.
    const scene::Look around = scene::LookFor(c.scheme);
    const Pixel corner = image.At(3, 3);
    EXPECT_LT(testsupport::Brightness(corner),
              (around.backdropTop.r + around.backdropTop.g + around.backdropTop.b) / 3.0f - 0.04f)
        << "veil";

    // The pause button is hidden under every menu: where it stands, only the veiled backdrop.
    EXPECT_FALSE(seen.pauseShown);
    const int pauseTop = seen.height - static_cast<int>(seen.pause.y + seen.pause.height);
    const int pauseLeft = static_cast<int>(seen.pause.x);
    float darkest = 1.0f;
    float brightest = 0.0f;
    image.Count(pauseLeft, pauseTop, pauseLeft + static_cast<int>(seen.pause.width),
                pauseTop + static_cast<int>(seen.pause.height), [&](Pixel p) {
                    darkest = std::min(darkest, testsupport::Brightness(p));
                    brightest = std::max(brightest, testsupport::Brightness(p));
                    return true;
                });
    EXPECT_LT(brightest - darkest, 0.05f) << "something drawn where the pause button stands";

    switch (c.menu) {
        case Shown::Continue: {
            // The ring in its colour at its edge, the countdown's digit inside.
            const Pixel ring = image.At(seen.ring.left + 4, seen.ring.CenterY());
            EXPECT_TRUE(ColorNear(ring, look.ring, 0.05f)) << "ring";
            const int digit = image.Count(seen.ring.left + 15, seen.ring.top + 15,
                                          seen.ring.right - 15, seen.ring.bottom - 15,
                                          [&](Pixel p) { return ColorNear(p, look.title, 0.15f); });
            EXPECT_GT(digit, 40) << "countdown digit pixels";
            break;
        }
        case Shown::GameOver: {
            const scene::Look digits = scene::LookFor(c.scheme);
            const int ink =
                image.Count(seen.score.left, seen.score.top, seen.score.right, seen.score.bottom,
                            [&](Pixel p) { return std::fabs(p.r - look.panel.r) > 0.3f; });
            EXPECT_GT(ink, 60) << "score digit pixels";
            (void)digits;
            // The banner across the bottom of the screen, below the card.
            ASSERT_TRUE(seen.bannerShown);
            EXPECT_LT(seen.card.bottom,
                      seen.height - static_cast<int>(seen.banner.y + seen.banner.height));
            // It follows the scheme: a light bar under the light game, a dark one (dark on
            // dark) under the others. Most of it is its bare surface.
            const bool dark = c.scheme != ColorScheme::Scheme::LIGHT;
            const int bannerTop =
                seen.height - static_cast<int>(seen.banner.y + seen.banner.height);
            const int bannerBottom = seen.height - static_cast<int>(seen.banner.y);
            const int left = static_cast<int>(seen.banner.x);
            const int right = static_cast<int>(seen.banner.x + seen.banner.width);
            const int surface =
                image.Count(left, bannerTop + 2, right, bannerBottom - 2, [&](Pixel p) {
                    const float b = testsupport::Brightness(p);
                    return dark ? b < 0.22f : b > 0.95f;
                });
            EXPECT_GT(surface, (right - left) * (bannerBottom - bannerTop - 4) / 2)
                << (dark ? "a dark banner" : "a light banner");
            break;
        }
        default:
            break;
    }

    if (c.largestNumbers) {
        // The picture is of the card with both ten-digit numbers.
        ASSERT_EQ(seen.scoreShown, kTenDigitScore);
        ASSERT_EQ(seen.bestShown, kLargestBest);
        ASSERT_EQ(seen.hudScoreShown, kTenDigitScore);
        // The HUD's score stays on the screen too (its slot keeps it clear of the rest, as the
        // layout tests measure).
        EXPECT_GE(seen.hudScore.left, 0);
        EXPECT_LE(seen.hudScore.right, seen.width);
        EXPECT_GT(seen.hudScore.right - seen.hudScore.left, 40);
        const PixelBox& score = seen.scoreDigits;
        const PixelBox& best = seen.bestDigits;
        // Both rows on the card, clear of its edges and of each other, side by side.
        EXPECT_GT(score.left, seen.card.left + 4) << "score";
        EXPECT_LT(best.right, seen.card.right - 4) << "best";
        EXPECT_LT(score.right, best.left - 4);
        EXPECT_NEAR(score.CenterY(), best.CenterY(), 2);
        const auto ink = [&](Pixel p) { return !ColorNear(p, look.panel, 0.12f); };
        const auto area = [](int left, int right, int top, int bottom) {
            return std::max(0, right - left) * std::max(0, bottom - top);
        };
        // Ink in each row: the digits are drawn, not lost off the card.
        for (const PixelBox* row : {&score, &best}) {
            const int drawn = image.Count(row->left, row->top, row->right, row->bottom, ink);
            EXPECT_GT(drawn, area(row->left, row->right, row->top, row->bottom) / 6)
                << "digit pixels in [" << row->left << ", " << row->right << "]";
        }
        // Beside the rows only the card: its margins and the gap between the two numbers.
        const int top = std::min(score.top, best.top);
        const int bottom = std::max(score.bottom, best.bottom);
        const struct {
            const char* what;
            int left;
            int right;
        } clear[] = {{"the card's left margin", seen.card.left + 3, score.left - 3},
                     {"between the numbers", score.right + 3, best.left - 3},
                     {"the card's right margin", best.right + 3, seen.card.right - 3}};
        for (const auto& strip : clear) {
            ASSERT_GT(strip.right, strip.left) << strip.what;
            EXPECT_EQ(image.Count(strip.left, top, strip.right, bottom, ink), 0) << strip.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    MenusAndTilings, MenuLooks,
    ::testing::Values(
        LookCase{"main-Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT, Shown::Main},
        LookCase{"pause-Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT,
                 Shown::Pause},
        LookCase{"continue-Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT,
                 Shown::Continue},
        LookCase{"gameOver-Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT,
                 Shown::GameOver},
        LookCase{"main-Hexa2-dark", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK, Shown::Main},
        LookCase{"pause-Hexa2-dark", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK,
                 Shown::Pause},
        LookCase{"continue-Hexa2-dark", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK,
                 Shown::Continue},
        LookCase{"gameOver-Hexa2-dark", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK,
                 Shown::GameOver},
        LookCase{"pause-Tri1-contrast", Tess::TessTypes::Tri1, ColorScheme::Scheme::CONTRAST,
                 Shown::Pause},
        LookCase{"gameOver-Hexa2-contrast", Tess::TessTypes::Hexa2, ColorScheme::Scheme::CONTRAST,
                 Shown::GameOver},
        LookCase{"gameOver-largest-Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT,
                 Shown::GameOver, 390, 844, true},
        LookCase{"gameOver-largest-Hexa2-dark-landscape", Tess::TessTypes::Hexa2,
                 ColorScheme::Scheme::DARK, Shown::GameOver, 844, 390, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
}  // namespace tessfall::scenetest
