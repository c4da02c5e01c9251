#pragma once

// The desktop entry: every desktop program starts here. Owns the SDL backend (window, GLES2
// context, the renderer made by RendererMaker) and the frame loop, builds the app's scene once,
// runs paced frames until the window closes, the app quits or the frame limit is reached, and
// writes the last frame as a PNG file when asked. Depends on engine/sdl and stb_image_write.

#include "engine/scene/AppHooks.h"
#include "engine/sdl/SdlBackend.h"

#include <cstdint>
#include <string>

namespace tessfall::engine {

struct DesktopAppOptions {
    // Begins each message of the entry on standard error ("tessfall: no display (...)...").
    std::string programName = "tessfall";
    SdlBackend::Options backend;
    // Quits after this many frames; 0 runs until the window is closed or the app quits.
    std::int64_t frameLimit = 0;
    // When set, the last frame drawn is written there as a PNG file, read back from the
    // drawable before it is presented (with a frame limit, the limit's frame). Checked before
    // any window opens; a write that fails later (a full disk) is said in one line and leaves
    // no part of the file.
    std::string screenshotPath;
};

// Exit statuses of RunDesktopApp.
inline constexpr int kExitDone = 0;
// No display, window, GLES2 context or renderer; or the screenshot could not be written.
inline constexpr int kExitFailed = 1;
// An option the entry checks is unusable (a screenshot path that cannot be written); said in
// one line before any window opens.
inline constexpr int kExitBadOption = 2;

// Runs the app as above and returns its exit status. hooks.buildScene runs once before the
// first frame; hooks.afterFrame after each frame's drawing, before the screenshot and the
// present; hooks.beforeTeardown once the frames have stopped, however they stopped.
int RunDesktopApp(const DesktopAppOptions& options, const AppHooks& hooks);

// Whether a file can be written at `path` (its folder exists and takes files, an existing file
// there is writable); otherwise false with the reason. Leaves no file behind that was not there.
bool CanWriteFile(const std::string& path, std::string& reason);

}  // namespace tessfall::engine
