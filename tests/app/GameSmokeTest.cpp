// The desktop program under a virtual X server: a screenshot per tiling and colour scheme
// showing the well's grid, the falling shape and its ghost in the scheme's colours, the score
// and the queue; windows of extreme shapes; a long game played by the autoplay; the scene's
// traces kept off the terminal unless asked for; and bad options refused before any window
// opens. Regions come from the scene's own layout for the
// window's size; checks count colours in them, never compare whole pictures. The pictures
// stay in TESSFALL_SCREENSHOT_DIR (build/<preset>/tests/app/screenshots/).

#include "bots/ShapeDraws.h"
#include "logic/FallGameLogic.h"
#include "scene/GameScene.h"
#include "scene/Layout.h"
#include "scene/Look.h"
#include "scene/Menus.h"
#include "scene/WellFrame.h"
#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace tessfall::game {
namespace {

using scene::Box;
using testsupport::ColorNear;
using testsupport::Image;
using testsupport::Pixel;

// The lit shader's factor on a face looking at the camera, for the scene's light.
constexpr float kTopFaceLight = 0.5f + 0.5f / 1.27475488f;  // ambient + (1 − ambient) × cos

std::string ShotPath(const std::string& name) {
    std::filesystem::create_directories(TESSFALL_SCREENSHOT_DIR);
    return std::string(TESSFALL_SCREENSHOT_DIR) + "/" + name;
}

int RunGame(const std::string& arguments) {
    return testsupport::RunUnderXvfb(testsupport::ShellQuote(TESSFALL_GAME) + " " + arguments);
}

float Saturation(Pixel p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
}

// A picture of the game with the layout its window had.
struct Shot {
    Image image;
    scene::SceneLayout layout;

    bool Load(const std::string& path, Tess::TessTypes tess) {
        if (!image.Load(path)) {
            return false;
        }
        ScreenMetrics screen;
        screen.width = image.Width();
        screen.height = image.Height();
        screen.safeArea = {0.0f, 0.0f, static_cast<float>(screen.width),
                           static_cast<float>(screen.height)};
        const scene::WellFrame frame = scene::MeasureWell(FallGameLogic(tess, 1u));
        layout = scene::ComputeLayout(screen, frame, scene::QueueScaleFor(tess));
        grid = frame.grid.Transformed(layout.boardPosition, layout.boardScale);
        return true;
    }

    // Pixels of a world box (shrunk by `inset` world units) that pass the test.
    int Count(const Box& world, const std::function<bool(Pixel)>& test, float inset = 0.0f) const {
        const float h = layout.cameraHalfHeight;
        const float perUnit = static_cast<float>(image.Height()) / (2.0f * h);
        const auto column = [&](float x) {
            return static_cast<int>(std::lround(image.Width() * 0.5f + x * perUnit));
        };
        const auto row = [&](float y) {
            return static_cast<int>(std::lround(image.Height() * 0.5f - y * perUnit));
        };
        return image.Count(column(world.left + inset), row(world.top - inset),
                           column(world.right - inset), row(world.bottom + inset), test);
    }

    Box grid;  // world
};

struct LookCase {
    const char* name;
    Tess::TessTypes tess;
    ColorScheme::Scheme scheme;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class GameLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(GameLooks, ShowTheGridTheFallingShapeItsGhostTheScoreAndTheQueue) {
    const LookCase& c = GetParam();
    const std::string path = ShotPath(std::string("tessfall-") + c.name + ".png");
    constexpr std::uint32_t kSeed = 3;
    ASSERT_EQ(
        RunGame(std::string("--tess ") + (c.tess == Tess::TessTypes::Tri1 ? "Tri1" : "Hexa2") +
                " --scheme " + std::string(kSchemeNames.Name(c.scheme)) + " --seed " +
                std::to_string(kSeed) + " --frames 90 --screenshot " +
                testsupport::ShellQuote(path)),
        0);
    Shot shot;
    ASSERT_TRUE(shot.Load(path, c.tess)) << path;
    EXPECT_EQ(shot.image.Width(), 390);
    EXPECT_EQ(shot.image.Height(), 844);

    ColorScheme colors(c.scheme);
    // The first shape of the seeded game, as the program draws it.
    bots::ShapeDraws draws(kSeed, {});
    FallGameLogic logic(c.tess, draws.Source());
    FallGameLogic::StepInput none;
    const int shapeId = logic.step(none).newShapeId;
    colors.InitShapes(logic.ShapeCount());
    const Rgba shape = colors.ShapeColor(shapeId);
    const Rgba lit{shape.r * kTopFaceLight, shape.g * kTopFaceLight, shape.b * kTopFaceLight};

    // The grid's cells in the scheme's colour fill most of its left third (the first shape
    // and its ghost are in the middle).
    Box leftThird = shot.grid;
    leftThird.right = shot.grid.left + shot.grid.Width() / 3.0f;
    const int gridPixels = shot.Count(
        leftThird, [&](Pixel p) { return ColorNear(p, colors.BackgroundGridColor(), 0.02f); });
    const int leftThirdPixels = shot.Count(leftThird, [](Pixel) { return true; });
    EXPECT_GT(gridPixels, leftThirdPixels * 6 / 10) << gridPixels << " of " << leftThirdPixels;

    // The ghost, flat in the scheme's ghost grey, on the grid.
    const int ghost = shot.Count(
        shot.grid, [&](Pixel p) { return ColorNear(p, colors.GhostShapeColor(shapeId), 0.02f); });
    EXPECT_GT(ghost, 400) << "ghost pixels";

    // The falling shape in its colour, lit, somewhere in the well (nothing else there has it).
    const int falling =
        shot.Count(shot.layout.well, [&](Pixel p) { return ColorNear(p, lit, 0.04f); });
    EXPECT_GT(falling, 200) << "shape pixels";

    // The score's digit stands out from the backdrop; the queue shows coloured shapes.
    const scene::Look look = scene::LookFor(c.scheme);
    const float backdrop = (look.backdropTop.r + look.backdropBottom.r) * 0.5f;
    const int ink =
        shot.Count(shot.layout.score, [&](Pixel p) { return std::fabs(p.r - backdrop) > 0.35f; });
    EXPECT_GT(ink, 150) << "score digit pixels";
    const int queue = shot.Count(shot.layout.queue, [](Pixel p) { return Saturation(p) > 0.5f; });
    EXPECT_GT(queue, 300) << "queue pixels";
}

INSTANTIATE_TEST_SUITE_P(
    TilingsAndSchemes, GameLooks,
    ::testing::Values(
        LookCase{"Tri1-light", Tess::TessTypes::Tri1, ColorScheme::Scheme::LIGHT},
        LookCase{"Tri1-dark", Tess::TessTypes::Tri1, ColorScheme::Scheme::DARK},
        LookCase{"Hexa2-light", Tess::TessTypes::Hexa2, ColorScheme::Scheme::LIGHT},
        LookCase{"Hexa2-dark", Tess::TessTypes::Hexa2, ColorScheme::Scheme::DARK},
        LookCase{"Tri1-contrast", Tess::TessTypes::Tri1, ColorScheme::Scheme::CONTRAST},
        LookCase{"Hexa2-contrast", Tess::TessTypes::Hexa2, ColorScheme::Scheme::CONTRAST}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

struct WindowCase {
    const char* name;
    const char* size;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.size;
}

class ExtremeWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ExtremeWindows, RunAndKeepTheWellVisible) {
    const std::string path = ShotPath(std::string("tessfall-") + GetParam().name + ".png");
    ASSERT_EQ(
        RunGame(std::string("--size ") + GetParam().size +
                " --tess Hexa2 --seed 1 --frames 30 --screenshot " + testsupport::ShellQuote(path)),
        0);
    Shot shot;
    ASSERT_TRUE(shot.Load(path, Tess::TessTypes::Hexa2)) << path;
    const ColorScheme colors(ColorScheme::Scheme::LIGHT);
    const int grid = shot.Count(
        shot.grid, [&](Pixel p) { return ColorNear(p, colors.BackgroundGridColor(), 0.02f); });
    const int all = shot.Count(shot.grid, [](Pixel) { return true; });
    EXPECT_GT(all, 200) << "the well is too small to see";
    EXPECT_GT(grid, all / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtremeWindows,
                         ::testing::Values(WindowCase{"tiny", "100x100"},
                                           WindowCase{"letterbox", "3000x400"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Autoplay, PlaysALongGameThroughTheKeys) {
    const std::string path = ShotPath("tessfall-autoplay.png");
    ASSERT_EQ(
        RunGame("--autoplay --seed 9 --frames 3000 --screenshot " + testsupport::ShellQuote(path)),
        0);
    Shot shot;
    ASSERT_TRUE(shot.Load(path, Tess::TessTypes::Tri1)) << path;
    // Landed blocks in the well: a game in progress.
    const int blocks = shot.Count(shot.grid, [](Pixel p) { return Saturation(p) > 0.5f; });
    EXPECT_GT(blocks, 2000);
}

// The file's text; empty when it cannot be read.
std::string ReadText(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    return text;
}

TEST(DebugLog, ShowsTheScenesTracesOnlyWithLog) {
    const std::string quiet = testsupport::TempPath("quiet.txt");
    const std::string traced = testsupport::TempPath("traced.txt");
    ASSERT_EQ(RunGame("--seed 1 --frames 30 2>" + testsupport::ShellQuote(quiet)), 0);
    ASSERT_EQ(RunGame("--seed 1 --frames 30 --log 2>" + testsupport::ShellQuote(traced)), 0);
    // The tile factory's first trace, written when the scene starts.
    EXPECT_EQ(ReadText(quiet).find("cnt:"), std::string::npos) << ReadText(quiet);
    EXPECT_NE(ReadText(traced).find("cnt:"), std::string::npos) << ReadText(traced);
    std::filesystem::remove(quiet);
    std::filesystem::remove(traced);
}

// The status record a run wrote on exit.
nlohmann::json ReadStatus(const std::string& path) {
    return nlohmann::json::parse(ReadText(path), nullptr, false);
}

// Pure white, the light scheme's menu card, which nothing else under the veil is.
int CardPixels(const Image& image) {
    return image.Count(0, 0, image.Width(), image.Height(), [](Pixel p) {
        return ColorNear(p, scene::MenuLookFor(ColorScheme::Scheme::LIGHT).panel, 0.01f);
    });
}

// Two real runs on one preference file, each played by the dropping autoplay to its game
// over (no advertisement loads, so the game-over menu comes at once): the first game's score is
// saved as the best; the second, lower, game's menu shows the first one's best, which the file
// still holds.
TEST(BestScore, SurvivesARealRestart) {
    const std::string prefs = testsupport::TempPath("best-prefs.txt");
    const std::string status = testsupport::TempPath("best-status.json");
    std::filesystem::remove(prefs);
    const std::string common = "--bot drop --ads none --frames 300 --prefs " +
                               testsupport::ShellQuote(prefs) + " --status " +
                               testsupport::ShellQuote(status);

    ASSERT_EQ(RunGame(common + " --seed 1"), 0);
    const nlohmann::json first = ReadStatus(status);
    ASSERT_EQ(first["menu"], "gameOver") << first;
    const int best = first["score"];
    EXPECT_GT(best, 0);
    EXPECT_EQ(first["best"], best);
    EXPECT_NE(ReadText(prefs).find("bestScore=" + std::to_string(best) + "\n"), std::string::npos)
        << ReadText(prefs);

    const std::string path = ShotPath("tessfall-best-after-restart.png");
    ASSERT_EQ(RunGame(common + " --seed 2 --screenshot " + testsupport::ShellQuote(path)), 0);
    const nlohmann::json second = ReadStatus(status);
    ASSERT_EQ(second["menu"], "gameOver") << second;
    ASSERT_LT(second["score"].get<int>(), best) << "the second seed no longer ends lower";
    EXPECT_EQ(second["best"], best);
    EXPECT_NE(ReadText(prefs).find("bestScore=" + std::to_string(best) + "\n"), std::string::npos)
        << ReadText(prefs);
    Image image;
    ASSERT_TRUE(image.Load(path)) << path;
    EXPECT_GT(CardPixels(image), 20000) << "the game-over menu's card";
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs + ".lock");
    std::filesystem::remove(status);
}

// The tiling and colours a player chose (stored as the game session stores them) are those of the
// next start; --tess and --scheme choose for one run and store nothing; each tiling's best is
// its own.
TEST(Choices, TheStoredTilingAndSchemeStartTheNextRunUnlessTheCommandLineNamesOthers) {
    const std::string prefs = testsupport::TempPath("choices-prefs.txt");
    const std::string status = testsupport::TempPath("choices-status.json");
    const std::string stored = "tess=4\nscheme=2\nbestScore=700\nbestScoreHexa2=300\n";
    std::ofstream(prefs) << stored;
    const std::string common = "--ads none --frames 5 --prefs " + testsupport::ShellQuote(prefs) +
                               " --status " + testsupport::ShellQuote(status);

    ASSERT_EQ(RunGame(common), 0);
    nlohmann::json run = ReadStatus(status);
    EXPECT_EQ(run["tess"], "Hexa2") << run;
    EXPECT_EQ(run["scheme"], "contrast") << run;
    EXPECT_EQ(run["best"], 300) << run;

    ASSERT_EQ(RunGame(common + " --tess Tri1 --scheme light"), 0);
    run = ReadStatus(status);
    EXPECT_EQ(run["tess"], "Tri1") << run;
    EXPECT_EQ(run["scheme"], "light") << run;
    EXPECT_EQ(run["best"], 700) << run;
    EXPECT_EQ(ReadText(prefs), stored);  // nothing stored by the options
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs + ".lock");
    std::filesystem::remove(status);
}

int CountLines(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A preference file the game cannot use never stops it: a damaged one reads as what it still
// holds, an unwritable one keeps the best in memory; each is said once on standard error.
TEST(BestScore, ADamagedPreferenceFileIsReadAroundAndSaidOnce) {
    const std::string prefs = testsupport::TempPath("damaged-prefs.txt");
    const std::string status = testsupport::TempPath("damaged-status.json");
    const std::string errors = testsupport::TempPath("damaged-stderr.txt");
    {
        std::FILE* file = std::fopen(prefs.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const char damaged[] = "bestScore=\x01\x02\xff\n=3\nbest\n\0\0\0";
        std::fwrite(damaged, 1, sizeof damaged, file);
        std::fclose(file);
    }
    ASSERT_EQ(RunGame("--bot drop --ads none --seed 1 --frames 300 --prefs " +
                      testsupport::ShellQuote(prefs) + " --status " +
                      testsupport::ShellQuote(status) + " 2>" + testsupport::ShellQuote(errors)),
              0);
    const nlohmann::json run = ReadStatus(status);
    EXPECT_EQ(run["menu"], "gameOver") << run;
    EXPECT_EQ(run["best"], run["score"]);
    EXPECT_EQ(CountLines(ReadText(errors), "prefs:"), 1) << ReadText(errors);
    // Saved over: the file reads cleanly now.
    EXPECT_NE(ReadText(prefs).find("bestScore=" + std::to_string(run["score"].get<int>())),
              std::string::npos);
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs + ".bad");
    std::filesystem::remove(prefs + ".lock");
    std::filesystem::remove(status);
    std::filesystem::remove(errors);
}

TEST(BestScore, AnUnwritablePreferenceFileLeavesTheGamePlayingAndIsSaidOnce) {
    // A "folder" that is a plain file: nothing can be written under it.
    const std::string blocker = testsupport::TempPath("not-a-folder");
    const std::string status = testsupport::TempPath("unwritable-status.json");
    const std::string errors = testsupport::TempPath("unwritable-stderr.txt");
    {
        std::FILE* file = std::fopen(blocker.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    ASSERT_EQ(RunGame("--bot drop --ads none --seed 1 --frames 300 --prefs " +
                      testsupport::ShellQuote(blocker + "/prefs.txt") + " --status " +
                      testsupport::ShellQuote(status) + " 2>" + testsupport::ShellQuote(errors)),
              0);
    const nlohmann::json run = ReadStatus(status);
    EXPECT_EQ(run["menu"], "gameOver") << run;
    EXPECT_GT(run["frames"].get<int>(), 200);
    EXPECT_EQ(run["best"], run["score"]);  // kept for the run
    const std::string text = ReadText(errors);
    EXPECT_EQ(CountLines(text, "prefs:"), 1) << text;
    std::filesystem::remove(blocker);
    std::filesystem::remove(status);
    std::filesystem::remove(errors);
}

// A FIFO as the preference file would hold the game before its window opens if it were read as
// a file: the game plays to its end, keeps the best for the run, says why once, and leaves the
// FIFO as it was.
TEST(BestScore, AFifoAsThePreferenceFileIsRefusedAndTheGamePlays) {
    const std::string fifo = testsupport::TempPath("fifo-prefs");
    const std::string status = testsupport::TempPath("fifo-status.json");
    const std::string errors = testsupport::TempPath("fifo-stderr.txt");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(RunGame("--bot drop --ads none --seed 1 --frames 300 --prefs " +
                      testsupport::ShellQuote(fifo) + " --status " +
                      testsupport::ShellQuote(status) + " 2>" + testsupport::ShellQuote(errors)),
              0);
    const nlohmann::json run = ReadStatus(status);
    EXPECT_EQ(run["menu"], "gameOver") << run;
    EXPECT_GT(run["score"].get<int>(), 0);
    EXPECT_EQ(run["best"], run["score"]);
    const std::string text = ReadText(errors);
    EXPECT_EQ(CountLines(text, "prefs:"), 1) << text;
    EXPECT_EQ(CountLines(text, "not a regular file"), 1) << text;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::filesystem::remove(fifo);
    std::filesystem::remove(status);
    std::filesystem::remove(errors);
}

// A screenshot that cannot be written in full ends the program with status 1 and one line
// saying why, whether the disk is full at once (/dev/full: every write fails) or after the
// first few kilobytes (a file size limit stands in for a file system that fills up); a partly
// written picture is removed, a device is left alone.
TEST(Screenshot, AWriteThatFailsIsReportedInOneLineAndLeavesNoPartOfTheFile) {
    struct Case {
        const char* name;
        std::string path;
        std::string limits;  // shell commands run before the game
        const char* reason;  // strerror's text
    };
    const Case cases[] = {
        {"a full device", "/dev/full", "", "No space left on device"},
        // 8 blocks of 512 bytes: the start of the picture is written, the rest refused.
        {"a file that cannot grow", testsupport::TempPath("truncated.png"),
         "trap '' XFSZ; ulimit -f 8; ", "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string errors = testsupport::TempPath("screenshot-stderr.txt");
        std::filesystem::remove(errors);
        const int status = testsupport::RunUnderXvfb(
            "sh -c " +
            testsupport::ShellQuote(c.limits + "exec " + testsupport::ShellQuote(TESSFALL_GAME) +
                                    " --seed 1 --frames 5 --screenshot " +
                                    testsupport::ShellQuote(c.path)) +
            " 2>" + testsupport::ShellQuote(errors));
        const std::string text = ReadText(errors);
        EXPECT_EQ(status, 1) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(
            text.rfind("tessfall: cannot write the screenshot " + c.path + ": " + c.reason, 0), 0u)
            << text;
        if (c.path == "/dev/full") {
            EXPECT_TRUE(std::filesystem::is_character_file(c.path));
        } else {
            EXPECT_FALSE(std::filesystem::exists(c.path)) << "a partial picture was left";
            std::filesystem::remove(c.path);
        }
        std::filesystem::remove(errors);
    }
}

// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP when its terminal goes,
// SIGQUIT) end the game as closing its window does: the status record is written, the best
// stays stored. Each run plays to its game over (the best is then stored), is stopped and
// continued once on the way (SIGSTOP, SIGCONT), then gets the signal.
TEST(Signals, EndTheGameAsClosingItsWindowDoes) {
    for (const char* signal : {"TERM", "INT", "HUP", "QUIT"}) {
        SCOPED_TRACE(signal);
        const std::string prefs = testsupport::TempPath(std::string("signal-prefs-") + signal);
        const std::string status = testsupport::TempPath(std::string("signal-status-") + signal);
        std::filesystem::remove(prefs);
        std::filesystem::remove(status);
        // A shell starts background jobs with SIGINT and SIGQUIT ignored: the game gets them
        // as a program started from a terminal does.
        const std::string script =
            "env --default-signal=INT,QUIT " + testsupport::ShellQuote(TESSFALL_GAME) +
            " --bot drop --ads none --seed 1 --prefs " + testsupport::ShellQuote(prefs) +
            " --status " + testsupport::ShellQuote(status) +
            " & game=$!\n"
            "while ! grep -q bestScore= " +
            testsupport::ShellQuote(prefs) +
            " 2>/dev/null; do\n"
            "  kill -0 $game 2>/dev/null || break\n"
            "  sleep 0.1\n"
            "done\n"
            "kill -STOP $game; sleep 0.5; kill -CONT $game\n"
            "kill -" +
            signal +
            " $game\n"
            "wait $game\n";
        const int exitStatus =
            testsupport::RunUnderXvfb("sh -c " + testsupport::ShellQuote(script));
        EXPECT_EQ(exitStatus, 0);
        const nlohmann::json run = ReadStatus(status);
        EXPECT_EQ(run["menu"], "gameOver") << run;
        if (exitStatus != 0 || !run.is_object()) {
            continue;
        }
        EXPECT_GT(run["best"].get<int>(), 0) << run;
        EXPECT_EQ(run["best"], run["score"]) << run;
        EXPECT_NE(
            ReadText(prefs).find("bestScore=" + std::to_string(run["best"].get<int>()) + "\n"),
            std::string::npos)
            << ReadText(prefs);
        std::filesystem::remove(prefs);
        std::filesystem::remove(status);
    }
}

// Without a GL driver the X server refuses the GLX context; the program says so in its own
// line and ends with status 1, instead of being ended by Xlib's default error handler. (The
// driver loader's own complaints may come before it.)
TEST(NoGlDriver, IsSaidInTheProgramsOwnLineWithStatus1) {
    const std::string errors = testsupport::TempPath("no-driver-stderr.txt");
    const int status = testsupport::RunUnderXvfb(
        "env LIBGL_DRIVERS_PATH=/nonexistent " + testsupport::ShellQuote(TESSFALL_GAME) +
        " --frames 5 2>" + testsupport::ShellQuote(errors));
    const std::string text = ReadText(errors);
    EXPECT_EQ(status, 1) << text;
    EXPECT_EQ(CountLines(text, "tessfall: no GLES2 context: "), 1) << text;
    EXPECT_EQ(text.find("X Error"), std::string::npos) << text;
    std::filesystem::remove(errors);
}

// The command line of the program itself, outside any X server: a refused option must not
// need a window.
int RunWithoutDisplay(const std::string& arguments, std::string& output) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                testsupport::ShellQuote(TESSFALL_GAME) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BadOptions, EndTheProgramWithStatus2AndOneLineBeforeAnyWindowOpens) {
    for (const char* arguments :
         {"--tess Hexa1", "--scheme sepia", "--size 300", "--screenshot /no/such/folder/shot.png",
          "--frames -3", "--frames 9223372036854775808", "--seed ''", "--seed 0x10", "--ads always",
          "--bot random", "--status /no/such/folder/status.json"}) {
        std::string output;
        EXPECT_EQ(RunWithoutDisplay(arguments, output), 2) << arguments << ": " << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << arguments << ": " << output;
        EXPECT_EQ(output.rfind("tessfall: ", 0), 0u) << arguments << ": " << output;
    }
}

}  // namespace
}  // namespace tessfall::game
