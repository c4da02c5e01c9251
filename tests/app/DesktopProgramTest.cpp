// The desktop programs (the game, the sandbox, the benchmark's bare window) where no window can
// open: without a display each says so in one line and ends with status 1, instead of running
// unseen on SDL's offscreen driver; that driver runs only when it is asked for by name. And the
// sandbox's numbers: what does not fit is refused before any display is looked for.

#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessfall {
namespace {

struct Program {
    const char* name;
    const char* path;
    const char* arguments;
};

// Each runs a few frames when a window opens; the bare window takes no options and runs until it
// is closed.
const Program kPrograms[] = {
    {"tessfall", TESSFALL_GAME, "--frames 30"},
    {"tessfall-sandbox", TESSFALL_SANDBOX, "--frames 30"},
    {"tessfall-bare-window", TESSFALL_BARE_WINDOW, ""},
};

// A program that found no display but ran anyway would never end: the guard ends it, so that the
// case fails instead of hanging the suite.
const std::string kGuard = "timeout -s KILL 120 ";

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Without a display the way the environment says it: none named, or one where no server answers
// (with a runtime folder that holds no Wayland socket either).
std::vector<std::string> NoDisplayEnvironments() {
    const std::string runtime = testsupport::TempPath("empty-runtime");
    std::filesystem::create_directories(runtime);
    return {
        "env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER",
        "env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER DISPLAY=:99999 "
        "XDG_RUNTIME_DIR=" +
            testsupport::ShellQuote(runtime),
    };
}

TEST(NoDisplay, EveryDesktopProgramSaysSoInOneLineAndEndsWithStatus1) {
    for (const std::string& environment : NoDisplayEnvironments()) {
        for (const Program& program : kPrograms) {
            SCOPED_TRACE(environment + " " + program.name);
            std::string output;
            const int status = testsupport::RunCapturingOutput(
                kGuard + environment + " " + testsupport::ShellQuote(program.path) + " " +
                    program.arguments,
                output);
            EXPECT_EQ(status, 1) << output;
            EXPECT_EQ(CountLines(output), 1) << output;
            EXPECT_EQ(output.rfind(std::string(program.name) + ": no display", 0), 0u) << output;
        }
    }
}

TEST(NoDisplay, TheOffscreenDriverRunsTheGameUnseenWhenAskedForByName) {
    const std::string shot = testsupport::TempPath("offscreen.png");
    std::filesystem::remove(shot);
    std::string output;
    ASSERT_EQ(
        testsupport::RunCapturingOutput(
            kGuard + "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " +
                testsupport::ShellQuote(TESSFALL_GAME) +
                " --seed 1 --frames 3 --size 120x200 --screenshot " + testsupport::ShellQuote(shot),
            output),
        0)
        << output;
    testsupport::Image image;
    ASSERT_TRUE(image.Load(shot)) << output;
    EXPECT_EQ(image.Width(), 120);
    EXPECT_EQ(image.Height(), 200);
    std::filesystem::remove(shot);
}

// The sandbox's one number: a whole decimal frame count from 1 to the largest 64-bit one. A
// refused one ends it with status 2 before it looks for a display; an accepted one goes on to
// find there is none (status 1).
TEST(SandboxCommandLine, TakesOnlyFrameCountsThatFit) {
    struct Case {
        const char* frames;
        int status;
    };
    const Case cases[] = {
        {"1", 1},
        {"9223372036854775807", 1},
        {"0", 2},
        {"-1", 2},
        {"9223372036854775808", 2},
        {"18446744073709551616", 2},
        {"''", 2},
        {"0x10", 2},
        {"+5", 2},
        {"' 5'", 2},
        {"1e3", 2},
        {"12abc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        std::string output;
        EXPECT_EQ(testsupport::RunCapturingOutput(kGuard + "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                                      testsupport::ShellQuote(TESSFALL_SANDBOX) +
                                                      " --frames " + c.frames,
                                                  output),
                  c.status)
            << output;
        if (c.status == 2) {
            EXPECT_NE(output.find("--frames"), std::string::npos) << output;
        }
    }
}

}  // namespace
}  // namespace tessfall
