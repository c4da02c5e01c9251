#pragma once

// What the reference windows of bench/desktop share (tessfall-bare-window, tessfall-triangle-
// window): a window and GLES2 context opened the way the game opens its own (SdlWindow, the
// same attributes and swap interval), frames drawn, presented and paced the way the game's
// desktop backend does it (FramePacer: the display's rate when presenting does not wait for
// it), and the same wait on events while minimised or hidden. No renderer, font, scene or
// preferences. Quits on window close, SIGINT, SIGTERM, SIGHUP or SIGQUIT.

#include <cstdint>
#include <functional>
#include <string>

namespace tessfall::bench {

struct ReferenceWindow {
    const char* programName = "";  // begins each message on standard error
    const char* title = "";
    // Once the context is current, before the first frame; false with a reason stops the
    // program with status 1.
    std::function<bool(std::string& error)> setUp;
    // One frame into the back buffer: the drawable's pixels and the seconds since the first.
    std::function<void(int width, int height, double seconds)> draw;
    // After the last frame, while the context is still current; may be empty.
    std::function<void()> tearDown;
};

// Runs `window` with the command line `--size WxH` (window points; default 390x844, the game's
// own default). Returns the exit status: 0 done, 1 no window or set-up failed, 2 bad option.
int RunReferenceWindow(const ReferenceWindow& window, int argc, char** argv);

}  // namespace tessfall::bench
