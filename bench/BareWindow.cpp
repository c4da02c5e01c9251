// tessfall-bare-window: the floor bench/desktop compares a desktop program with. An SDL2 window
// with a GLES2 context made the same way as the game's (SdlWindow), cleared and presented every
// frame with the same pacing (FramePacer: the display's rate when presenting does not wait for
// it) and the same wait on events while minimised or hidden; no renderer, font, scene or
// preferences. Quits on window close, SIGINT, SIGTERM, SIGHUP or SIGQUIT.

#include "engine/gl/GlApi.h"
#include "engine/sdl/FramePacer.h"
#include "engine/sdl/SdlWindow.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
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

int main() {
    tessfall::SdlWindow::Options options;
    options.title = "Tessfall bare window";
    std::string error;
    const auto window = tessfall::SdlWindow::Open(options, error);
    if (!window) {
        std::fprintf(stderr, "tessfall-bare-window: %s\n", error.c_str());
        return 1;
    }
    SDL_DisplayMode mode{};
    const bool known = SDL_GetWindowDisplayMode(window->Handle(), &mode) == 0;
    tessfall::engine::FramePacer pacer(known ? mode.refresh_rate : 0.0);
    bool quit = false;
    bool outOfSight = false;
    while (!quit) {
        SDL_Event event;
        if (outOfSight) {
            if (SDL_WaitEvent(&event) != 0) {
                Note(event, quit, outOfSight);
            }
            pacer.Restart();
            continue;
        }
        while (SDL_PollEvent(&event) != 0) {
            Note(event, quit, outOfSight);
        }
        glClearColor(0.1f, 0.12f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const double begin = Now();
        window->SwapBuffers();
        const double wait = pacer.NextFrameTime(begin, Now()) - Now();
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    return 0;
}
