/*
 * Reads the command line, opens one window, then draws and presents frames until a quit event
 * arrives. Each pass drains the event queue, calls the caller's draw, swaps buffers and sleeps for
 * as long as the pacer asks. Out of sight, the loop draws nothing and blocks on events instead. A
 * bad option returns before a window exists, and set-up runs only once the window is open.
 */
#include "ReferenceWindow.h"

#include "engine/sdl/FramePacer.h"
#include "engine/sdl/SdlWindow.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace tessfall::bench {
namespace {

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The number must fill the whole text, so "390px" fails although 390 was read. `out` may already
// be overwritten when this returns false, as with 0 or 20000.
bool ParseSide(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 1 && out <= 16384;
}

// Splits at the first x: "540x960" gives 540 and 960, while "1x2x3" fails because "2x3" is not a
// whole number.
bool ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) &&
           ParseSide(text.substr(x + 1), height);
}

// Notes quit requests and whether the window is out of sight (minimised or hidden).
void Note(const SDL_Event& event, bool& quit, bool& outOfSight) {
    if (event.type == SDL_QUIT) {
        quit = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        const Uint8 what = event.window.event;
        if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_HIDDEN) {
            outOfSight = true;
        } else if (what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_SHOWN) {
            outOfSight = false;
        }
    }
}

}  // namespace

int RunReferenceWindow(const ReferenceWindow& window, int argc, char** argv) {
    SdlWindow::Options options;
    options.title = window.title;
    options.width = 390;
    options.height = 844;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--size" && i + 1 < argc &&
            ParseSize(argv[i + 1], options.width, options.height)) {
            ++i;
        } else {
            std::fprintf(stderr, "%s: usage: %s [--size WxH]\n", window.programName,
                         window.programName);
            return 2;
        }
    }
    std::string error;
    const auto sdlWindow = SdlWindow::Open(options, error);
    if (!sdlWindow) {
        std::fprintf(stderr, "%s: %s\n", window.programName, error.c_str());
        return 1;
    }
    if (window.setUp && !window.setUp(error)) {
        std::fprintf(stderr, "%s: %s\n", window.programName, error.c_str());
        return 1;
    }
    SDL_DisplayMode mode{};
    const bool known = SDL_GetWindowDisplayMode(sdlWindow->Handle(), &mode) == 0;
    engine::FramePacer pacer(known ? mode.refresh_rate : 0.0);
    const double start = Now();
    bool quit = false;
    bool outOfSight = false;
    while (!quit) {
        SDL_Event event;
        if (outOfSight) {
            // Handles one event per pass, so a restore or a quit takes effect at the next loop
            // test.
            if (SDL_WaitEvent(&event) != 0) {
                Note(event, quit, outOfSight);
            }
            pacer.Restart();
            continue;
        }
        // A quit or minimise noted here still lets this pass draw and present its frame.
        while (SDL_PollEvent(&event) != 0) {
            Note(event, quit, outOfSight);
        }
        int width = 0;
        int height = 0;
        sdlWindow->DrawableSize(width, height);
        window.draw(width, height, Now() - start);
        // Taken before the swap, so that the pacer receives the times on both sides of it.
        const double begin = Now();
        sdlWindow->SwapBuffers();
        const double wait = pacer.NextFrameTime(begin, Now()) - Now();
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    // Runs while sdlWindow is still alive; it is destroyed on return.
    if (window.tearDown) {
        window.tearDown();
    }
    return 0;
}

}  // namespace tessfall::bench
