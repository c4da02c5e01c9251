// The desktop entry in a real window (run under xvfb-run in CI): the app's scene is built once,
// its hook sees every frame, the frame limit ends the run and the last frame is written as a
// picture; a screenshot path that cannot be written stops it before any window opens.

#include "engine/sdl/DesktopApp.h"
#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

constexpr Rgba kClear{0.8f, 0.3f, 0.1f, 1.0f};

DesktopAppOptions SmallWindow() {
    DesktopAppOptions options;
    options.programName = "desktop-app-test";
    options.backend.window.width = 120;
    options.backend.window.height = 80;
    options.backend.prefsFileOverride = testsupport::TempPath("desktop-app-prefs.txt");
    return options;
}

TEST(DesktopApp, RunsTheAppsFramesUpToTheLimitAndWritesTheLastOneAsAPicture) {
    DesktopAppOptions options = SmallWindow();
    options.frameLimit = 3;
    options.screenshotPath = testsupport::TempPath("desktop-app.png");
    int builds = 0;
    std::vector<bool> quitSeen;  // per frame, in the hook
    AppHooks hooks;
    hooks.buildScene = [&](FrameLoop& loop) {
        ++builds;
        EXPECT_EQ(loop.FrameCount(), -1);  // before the first frame
        loop.GetMainCamera().SetClearColor(kClear);
    };
    hooks.afterFrame = [&](FrameLoop& loop) {
        quitSeen.push_back(loop.GetBackend().IsQuitRequested());
    };
    ASSERT_EQ(RunDesktopApp(options, hooks), kExitDone);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(quitSeen, (std::vector<bool>{false, false, true}));

    testsupport::Image shot;
    ASSERT_TRUE(shot.Load(options.screenshotPath));
    std::filesystem::remove(options.screenshotPath);
    EXPECT_EQ(shot.Width(), 120);  // the virtual server has no high-DPI scaling
    EXPECT_EQ(shot.Height(), 80);
    EXPECT_TRUE(testsupport::ColorNear(shot.At(60, 40), kClear));
}

TEST(DesktopApp, AScreenshotPathThatCannotBeWrittenStopsItBeforeAnyWindowOpens) {
    const std::string folder = testsupport::TempPath("desktop-app-folder");
    std::filesystem::create_directories(folder);
    for (const std::string& path : {folder + "/no such folder/shot.png", folder}) {
        DesktopAppOptions options = SmallWindow();
        options.screenshotPath = path;
        bool built = false;
        AppHooks hooks;
        hooks.buildScene = [&](FrameLoop&) { built = true; };
        EXPECT_EQ(RunDesktopApp(options, hooks), kExitBadOption) << path;
        EXPECT_FALSE(built) << path;
    }
    // The check leaves nothing behind where nothing was.
    std::string reason;
    EXPECT_TRUE(CanWriteFile(folder + "/shot.png", reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(folder + "/shot.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessfall::engine
