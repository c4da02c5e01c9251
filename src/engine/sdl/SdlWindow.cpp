#include "engine/sdl/SdlWindow.h"

// Capabilities of this build, decided once.
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#define TESSFALL_KEEP_DRIVER_MODULES 1
#include <dlfcn.h>
#include <link.h>
#else
#define TESSFALL_KEEP_DRIVER_MODULES 0
#endif

namespace tessfall {
namespace {

#if TESSFALL_KEEP_DRIVER_MODULES
// The GL driver's modules, loaded by SDL and the EGL/GLX loader while the context is made,
// are normally unloaded at shutdown, before the leak check at exit: the memory they still hold
// then looks leaked and its stacks cannot be named. Taking one more reference to every loaded
// module keeps them mapped until exit, so the check sees that memory as reachable and can
// attribute what the system libraries really leak to them (suppressed by name in the tests).
void KeepLoadedModulesUntilExit() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#endif

void RequestGles2() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// One attempt at a window and a context; on failure everything made is released.
bool TryOpen(const SdlWindow::Options& options, SDL_Window*& window, SDL_GLContext& context,
             std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    RequestGles2();
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window != nullptr) {
        context = SDL_GL_CreateContext(window);
        if (context != nullptr) {
#if TESSFALL_KEEP_DRIVER_MODULES
            KeepLoadedModulesUntilExit();
#endif
            return true;
        }
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!TryOpen(options, window, context, error)) {
        // Some X11 servers offer no GLX path to an ES context; EGL on X11 usually has one.
        const std::string firstError = error;
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (!TryOpen(options, window, context, error)) {
            error = firstError + "; with EGL: " + error;
            return nullptr;
        }
    }
    // Adaptive vsync first, then plain vsync; without either the frame loop runs free.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, context));
}

SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

float SdlWindow::PixelsPerPoint() const {
    int points = 0;
    int ignored = 0;
    int pixels = 0;
    SDL_GetWindowSize(window_, &points, &ignored);
    SDL_GL_GetDrawableSize(window_, &pixels, &ignored);
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points)
                                    : 1.0f;
}

void SdlWindow::SwapBuffers() const {
    SDL_GL_SwapWindow(window_);
}

}  // namespace tessfall
