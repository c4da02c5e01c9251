#include "engine/sdl/SdlWindow.h"

#include <string>
#include <string_view>

// Capabilities of this build, decided once.
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#define TESSFALL_KEEP_DRIVER_MODULES 1
#include <dlfcn.h>
#include <link.h>
#else
#define TESSFALL_KEEP_DRIVER_MODULES 0
#endif
// POSIX signals, to end on SIGHUP and SIGQUIT as on SIGTERM.
#if defined(__unix__)
#define TESSFALL_POSIX_SIGNALS 1
#include <csignal>
#else
#define TESSFALL_POSIX_SIGNALS 0
#endif
// Xlib (linked when the build found it) to catch X errors while the window and its context are
// made.
#if defined(TESSFALL_HAVE_XLIB) && defined(SDL_VIDEO_DRIVER_X11)
#define TESSFALL_TRAP_X_ERRORS 1
#include <SDL_syswm.h>

#include <X11/Xlib.h>
#else
#define TESSFALL_TRAP_X_ERRORS 0
#endif
// EGL (linked when the build found it), to ask an EGL context's driver to keep the back buffer.
#if defined(TESSFALL_HAVE_EGL)
#include <EGL/egl.h>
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

// The vendor libraries the GL dispatch loads are unloaded again inside SDL's call when a driver
// fails, before KeepLoadedModulesUntilExit can keep them. Loaded here first, never to be
// unloaded, their leaks can be named then too.
void PinGlVendorModules() {
    for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
        dlopen(name, RTLD_NOW | RTLD_NODELETE);
    }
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

// SDL's video drivers that show nothing: used only when SDL_VIDEODRIVER names them.
bool IsWindowless(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Whether a Wayland client could find a compositor's socket at all. Without one, trying the
// driver only adds the Wayland library's own complaint to standard error.
bool CouldReachWayland() {
    const char* socket = SDL_getenv("WAYLAND_SOCKET");
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return (socket != nullptr && socket[0] != '\0') || (name != nullptr && name[0] == '/') ||
           (runtime != nullptr && runtime[0] != '\0');
}

// `refusals`: what the drivers tried said.
std::string NoDisplayReason(const std::string& refusals) {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string where;
    if (x != nullptr && x[0] != '\0') {
        where = std::string("none answers at DISPLAY=") + x;
    }
    if (wayland != nullptr && wayland[0] != '\0') {
        where += (where.empty() ? "none answers at " : " or ") + std::string("WAYLAND_DISPLAY=") +
                 wayland;
    }
    if (where.empty()) {
        where = "DISPLAY is not set";
    }
    return "no display (" + where + (refusals.empty() ? "" : "; " + refusals) +
           "); run it under xvfb-run -a, or with SDL_VIDEODRIVER=offscreen to run unseen";
}

// Starts SDL's video on the driver SDL_VIDEODRIVER names, or else on the first in SDL's own order
// that starts and shows windows. Left to itself SDL would fall back to its offscreen driver, and
// a game would run where nobody can see it.
bool StartVideo(std::string& error) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        error = std::string("no display: SDL_VIDEODRIVER=") + asked + ": " + SDL_GetError();
        return false;
    }
    std::string refusals;  // "x11: ..., KMSDRM: ..."
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || IsWindowless(driver) ||
            (std::string_view(driver) == "wayland" && !CouldReachWayland())) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        refusals += std::string(refusals.empty() ? "" : ", ") + driver + ": " + SDL_GetError();
    }
    error = NoDisplayReason(refusals);
    return false;
}

#if TESSFALL_TRAP_X_ERRORS
// The first X error noted while a trap was set, described as it came (the handler's display is
// closed by the time anyone asks). One window is made at a time, on one thread.
struct NotedXError {
    bool seen = false;
    std::string text;
};
NotedXError notedXError;

int NoteXError(Display* display, XErrorEvent* event) {
    if (!notedXError.seen) {
        // Looks the name up locally: no request goes to the server from inside the handler.
        char name[160] = "";
        XGetErrorText(display, event->error_code, name, sizeof name);
        notedXError.seen = true;
        notedXError.text = std::string("X error ") + name + ", request " +
                           std::to_string(event->request_code) + "." +
                           std::to_string(event->minor_code);
    }
    return 0;
}

// While it lives, X errors are noted instead of ending the process through Xlib's default
// handler, to which SDL's own passes them. A GL context the X server refuses (GLX without a
// driver) is reported by SDL as a plain failure or even as made, and the server's error comes
// later, whenever Xlib next reads the connection: SDL destroying a window, or closing it.
class XErrorTrap {
  public:
    XErrorTrap() : previous_(XSetErrorHandler(NoteXError)) { notedXError = {}; }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    ~XErrorTrap() { XSetErrorHandler(previous_); }

    // Waits for the server's answer to every request made so far on the window's connection,
    // so that its errors are noted here.
    static void Sync(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            XSync(info.info.x11.display, False);
        }
    }
    static bool Seen() { return notedXError.seen; }
    // "X error BadValue (integer parameter out of range for operation), request 150.3".
    static const std::string& Describe() { return notedXError.text; }

  private:
    XErrorHandler previous_;
};
#else
// Without Xlib, X errors (if any) go where SDL sends them.
class XErrorTrap {
  public:
    static void Sync(SDL_Window*) {}
    static bool Seen() { return false; }
    static std::string Describe() { return {}; }
};
#endif

// How far one attempt at a window and a context came.
enum class Opening { kNoDisplay, kNoWindow, kNoContext, kOpened };

// One attempt at a window and a context; on failure everything made is released and `error`
// says why (SDL's reason).
Opening TryOpen(const SdlWindow::Options& options, SDL_Window*& window, SDL_GLContext& context,
                std::string& error) {
    if (!StartVideo(error)) {
        return Opening::kNoDisplay;
    }
#if TESSFALL_KEEP_DRIVER_MODULES
    PinGlVendorModules();
#endif
    RequestGles2();
    // Set once SDL's video has started (SDL sets its own handler then) and, after a failure,
    // kept until it has stopped: its last errors may come while the connection closes.
    XErrorTrap trap;
    std::string sdlError;
    Opening result = Opening::kNoContext;
    // The GL library first, so that a driver that cannot give a context is told apart from a
    // window that cannot be made.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        sdlError = SDL_GetError();
    } else {
        window = SDL_CreateWindow(
            options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
            options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr) {
            sdlError = SDL_GetError();
            result = Opening::kNoWindow;
        }
        SDL_GL_UnloadLibrary();  // a window holds the library while it lives
    }
    if (window != nullptr) {
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            sdlError = SDL_GetError();
        }
        XErrorTrap::Sync(window);
        if (context != nullptr && !XErrorTrap::Seen()) {
#if TESSFALL_KEEP_DRIVER_MODULES
            KeepLoadedModulesUntilExit();
#endif
            return Opening::kOpened;
        }
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        SDL_DestroyWindow(window);
        window = nullptr;
    }
#if TESSFALL_KEEP_DRIVER_MODULES
    KeepLoadedModulesUntilExit();  // what a failed driver leaks, named too
#endif
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = sdlError;
    if (XErrorTrap::Seen()) {
        error += (error.empty() ? "" : "; ") + XErrorTrap::Describe();
    }
    return result;
}

#if TESSFALL_POSIX_SIGNALS
// SDL turns SIGINT and SIGTERM into a quit event (and wakes its event wait for them); the
// hang-up of the terminal and SIGQUIT are passed on as SIGTERM, so that they end the program the
// same way. raise() may be called in a handler.
extern "C" void EndAsTerminated(int) {
    std::raise(SIGTERM);
}

constexpr int kSignalsEndingAsTerminated[] = {SIGHUP, SIGQUIT};

// Only where the default would apply: a signal the program was started with ignored (nohup)
// stays ignored.
void PassEndingSignalsOnAsTerminated() {
    for (const int signal : kSignalsEndingAsTerminated) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            struct sigaction action {};
            action.sa_handler = EndAsTerminated;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    }
}

void RestoreEndingSignals() {
    for (const int signal : kSignalsEndingAsTerminated) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == EndAsTerminated) {
            std::signal(signal, SIG_DFL);
        }
    }
}
#else
void PassEndingSignalsOnAsTerminated() {}
void RestoreEndingSignals() {}
#endif

// Asks the driver to keep the back buffer's picture through each swap, where the context is an
// EGL one whose surface can (EGL_SWAP_BEHAVIOR_PRESERVED_BIT), and says whether it will. A GLX
// context gives no such promise: its frames are drawn whole.
bool KeepBackBuffer() {
#if defined(TESSFALL_HAVE_EGL)
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) {
        return false;
    }
    EGLint behaviour = 0;
    if (eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) != EGL_TRUE ||
        eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) != EGL_TRUE) {
        eglGetError();  // a surface that cannot keep it: clear the error, draw whole frames
        return false;
    }
    return behaviour == EGL_BUFFER_PRESERVED;
#else
    return false;
#endif
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // On X11, EGL first: its surfaces can keep the back buffer through a swap (KeepBackBuffer),
    // GLX ones cannot promise it. Some servers offer no EGL path to an ES context; GLX then.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    const Opening first = TryOpen(options, window, context, error);
    if (first == Opening::kNoDisplay) {
        return nullptr;
    }
    if (first != Opening::kOpened) {
        const std::string firstError = error;
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        const Opening second = TryOpen(options, window, context, error);
        if (second != Opening::kOpened) {
            const bool windowMade = first == Opening::kNoContext || second == Opening::kNoContext;
            error = (windowMade ? "no GLES2 context: " : "no GLES2 window: ") + firstError +
                    "; with GLX: " + error;
            return nullptr;
        }
    }
    // Adaptive vsync first, then plain vsync; without either the frame loop runs free.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    }
    PassEndingSignalsOnAsTerminated();
    auto opened = std::unique_ptr<SdlWindow>(new SdlWindow(window, context));
    opened->backBufferKept_ = KeepBackBuffer();
    return opened;
}

SdlWindow::~SdlWindow() {
    RestoreEndingSignals();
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
