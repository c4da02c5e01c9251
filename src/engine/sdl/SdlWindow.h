#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace tessfall {

// The desktop window with its OpenGL ES 2.0 context: resizable, high-DPI aware (the drawable
// may have more pixels than the window has points), vsync when the driver offers it. Owns SDL's
// video subsystem while it lives; one per process. While it lives, SIGHUP and SIGQUIT end the
// program as SIGTERM does (SDL makes SIGINT and SIGTERM a quit event), unless they were ignored.
class SdlWindow {
  public:
    struct Options {
        std::string title = "Tessfall";
        int width = 540;  // window points
        int height = 960;
        bool vsync = true;
    };

    // Null when no window or no GLES2 context can be made, with the reason in `error` as one
    // line that begins "no display" (no display answers; SDL's windowless drivers are used only
    // when SDL_VIDEODRIVER names them), "no GLES2 window" or "no GLES2 context".
    static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);

    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    SDL_Window* Handle() const { return window_; }
    // Pixels of the drawable, which GL renders into.
    void DrawableSize(int& width, int& height) const;
    // Drawable pixels per window point (2 on a typical high-DPI screen, 1 otherwise).
    float PixelsPerPoint() const;
    void SwapBuffers() const;
    // True when the back buffer still holds the last picture drawn after a swap (the driver
    // was asked to keep it, and agreed), so a frame may redraw only a part of it.
    bool KeepsBackBuffer() const { return backBufferKept_; }

  private:
    SdlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool backBufferKept_ = false;
};

}  // namespace tessfall
