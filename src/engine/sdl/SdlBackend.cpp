// The desktop backend (SdlBackend.h says what it supports). Depends on SDL2 2.0.16 or later
// (events, window state, a blocking event wait), GLES2 through engine/gl, and the C++ clock for
// the pacing sleeps.
#include "engine/sdl/SdlBackend.h"

#include "engine/gl/GlyphAtlas.h"
#include "engine/gl/RendererMaker.h"
#include "engine/sdl/FramePacer.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace tessfall::engine {
namespace {

struct KeyBinding {
    SDL_Keycode code;
    Key key;
};

// SDL's keycodes of the engine's keys; an injected key uses the first code of its key.
constexpr KeyBinding kKeyBindings[] = {
    {SDLK_q, Key::Q},          {SDLK_e, Key::E},
    {SDLK_a, Key::A},          {SDLK_d, Key::D},
    {SDLK_s, Key::S},          {SDLK_w, Key::W},
    {SDLK_SPACE, Key::Space},  {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
    {SDLK_LEFT, Key::Left},    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},        {SDLK_DOWN, Key::Down},
};

std::optional<Key> KeyOf(SDL_Keycode code) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.code == code) {
            return binding.key;
        }
    }
    return std::nullopt;
}

SDL_Keycode KeycodeOf(Key key) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.key == key) {
            return binding.code;
        }
    }
    return SDLK_UNKNOWN;
}

// The preference file's path in SDL's per-user folder (created by SDL); empty when there is
// none.
std::string PrefsPathFor(const SdlBackend::Options& options, std::string& problem) {
    if (!options.prefsFileOverride.empty()) {
        return options.prefsFileOverride;
    }
    char* folder = SDL_GetPrefPath(options.organisation.c_str(), options.application.c_str());
    if (folder == nullptr) {
        problem = std::string("prefs: no preference folder: ") + SDL_GetError();
        return {};
    }
    std::string path = std::string(folder) + "prefs.txt";
    SDL_free(folder);
    return path;
}

}  // namespace

void StderrLog::Write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

SdlBackend::SdlBackend(std::string prefsPath)
    : prefs_(std::move(prefsPath), [this](const std::string& line) { log_.Write(line); }) {}

std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& options, std::string& error) {
    std::string prefsProblem;
    std::string prefsPath = PrefsPathFor(options, prefsProblem);
    std::unique_ptr<SdlBackend> backend(new SdlBackend(std::move(prefsPath)));
    backend->sceneLog_ = options.sceneLog;
    if (!prefsProblem.empty()) {
        backend->log_.Write(prefsProblem);
    }
    backend->prefs_.Load();

    // Reading the font and baking the glyphs needs no GL: it is done while the window and its
    // context open (tens of milliseconds in the driver), off the way to the first frame.
    bool fontRead = false;
    GlRenderer::Glyphs glyphs;
    std::jthread baker([&options, &fontRead, &glyphs] {
        const std::vector<std::uint8_t> font = ReadFileBytes(options.fontPath);
        fontRead = !font.empty();
        glyphs = GlRenderer::BakeGlyphs(font);
    });
    backend->window_ = SdlWindow::Open(options.window, error);
    baker.join();
    if (!backend->window_) {
        return nullptr;
    }
    if (!fontRead) {
        backend->log_.Write("font file could not be read: " + options.fontPath);
    }
    RendererMaker maker(std::move(glyphs), backend->log_);
    backend->renderer_ = maker.Make(error);
    if (!backend->renderer_) {
        error = "renderer: " + error;
        return nullptr;
    }
    backend->renderer_->SetPictureKept(backend->window_->KeepsBackBuffer());
    backend->audio_ = std::make_unique<SdlAudio>(backend->log_);
    return backend;
}

SdlBackend::~SdlBackend() {
    audio_.reset();
    renderer_.reset();
    window_.reset();
    SDL_Quit();
}

Vec2 SdlBackend::PointsToPixels(float x, float y) const {
    int pointsWide = 0;
    int pointsHigh = 0;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    SDL_GetWindowSize(window_->Handle(), &pointsWide, &pointsHigh);
    window_->DrawableSize(pixelsWide, pixelsHigh);
    const float sx = pointsWide > 0 ? static_cast<float>(pixelsWide) / pointsWide : 1.0f;
    const float sy = pointsHigh > 0 ? static_cast<float>(pixelsHigh) / pointsHigh : 1.0f;
    return {x * sx, (static_cast<float>(pointsHigh) - y) * sy};
}

void SdlBackend::NoteWindowState(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quitRequested_ = true;
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            foreground_.SetAway(kFocusLost, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            foreground_.SetAway(kFocusLost, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            foreground_.SetAway(kMinimised, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            foreground_.SetAway(kMinimised, false);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            foreground_.SetAway(kHidden, true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            foreground_.SetAway(kHidden, false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Uncovered: the window system may have lost the picture it showed.
            if (renderer_) {
                renderer_->ForgetPicture();
            }
            break;
        default:
            break;
    }
}

void SdlBackend::ApplyToInput(const SDL_Event& event, InputState& input, int pixelsWide,
                              int pixelsHigh) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            // Whatever was held when the player left is let go; its release may never come.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                input.ReleaseAll();
            }
            break;
        // SDL also reports each touch as a mouse event from SDL_TOUCH_MOUSEID (and, when
        // asked, each click as a touch from SDL_MOUSE_TOUCHID); only the originals count,
        // so one finger is never two presses.
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input.SetPointerPosition(PointsToPixels(static_cast<float>(event.motion.x),
                                                        static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                input.SetPointerPosition(PointsToPixels(static_cast<float>(event.button.x),
                                                        static_cast<float>(event.button.y)));
                input.SetMouseButton(event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                break;
            }
            // Finger positions are 0..1 of the window, y down.
            const Vec2 pixels{event.tfinger.x * static_cast<float>(pixelsWide),
                              (1.0f - event.tfinger.y) * static_cast<float>(pixelsHigh)};
            const auto id = static_cast<std::int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                input.BeginTouch(id, pixels);
            } else if (event.type == SDL_FINGERMOTION) {
                input.MoveTouch(id, pixels);
            } else {
                input.MoveTouch(id, pixels);
                input.EndTouch(id);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const std::optional<Key> key = KeyOf(event.key.keysym.sym)) {
                input.SetKey(*key, event.type == SDL_KEYDOWN);
            }
            break;
        default:
            break;
    }
}

void SdlBackend::PumpEvents(InputState& input) {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    window_->DrawableSize(pixelsWide, pixelsHigh);
    // Events taken while the window was out of sight come first; their window state is noted.
    for (const SDL_Event& event : held_) {
        ApplyToInput(event, input, pixelsWide, pixelsHigh);
    }
    held_.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        NoteWindowState(event);
        ApplyToInput(event, input, pixelsWide, pixelsHigh);
    }
    foreground_.EndPump();
}

void SdlBackend::InjectKey(Key key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SDL_GetWindowID(window_->Handle());
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = KeycodeOf(key);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (SDL_PushEvent(&event) < 0 && !injectFailureLogged_) {
        injectFailureLogged_ = true;
        log_.Write(std::string("input: an injected key could not be queued: ") + SDL_GetError());
    }
}

double SdlBackend::NowSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

ScreenMetrics SdlBackend::GetScreenMetrics() const {
    ScreenMetrics metrics;
    window_->DrawableSize(metrics.width, metrics.height);
    metrics.safeArea = {0.0f, 0.0f, static_cast<float>(metrics.width),
                        static_cast<float>(metrics.height)};
    metrics.displayScale = window_->PixelsPerPoint();
    return metrics;
}

double SdlBackend::DisplayRefreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_->Handle(), &mode) != 0) {
        return 0.0;
    }
    return mode.refresh_rate;
}

void SdlBackend::WaitUntilInSight() {
    while (!quitRequested_ && IsOutOfSight()) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            if (!waitFailureLogged_) {
                waitFailureLogged_ = true;
                log_.Write(std::string("window: waiting for events failed (") + SDL_GetError() +
                           "); checking ten times a second instead");
            }
            SDL_Delay(100);
            SDL_PumpEvents();
            continue;
        }
        NoteWindowState(event);
        held_.push_back(event);
    }
}

void SdlBackend::WaitForEventsUntil(double seconds) {
    for (;;) {
        // Whole milliseconds, rounded down, so the wait does not end late; the rest is slept.
        const double wait = seconds - NowSeconds();
        const int millis = wait > 0.0 ? static_cast<int>(wait * 1000.0) : 0;
        if (millis < 1) {
            break;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, millis) == 0) {
            break;  // timed out (or failed: what is left of the wait is slept below)
        }
        // An event ends the wait: the next frame begins at once and takes it.
        NoteWindowState(event);
        held_.push_back(event);
        return;
    }
    SleepUntil(seconds);
}

void SdlBackend::SleepUntil(double seconds) const {
    const double wait = seconds - NowSeconds();
    if (wait > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

void SdlBackend::Run(std::function<void()> frame) {
    FramePacer pacer(DisplayRefreshRate());
    while (!quitRequested_) {
        if (IsOutOfSight()) {
            WaitUntilInSight();
            pacer.Restart();
            renderer_->ForgetPicture();
            continue;
        }
        frame();
        if (!renderer_->LastFrameStats().drew) {
            // Nothing changed on screen: no present, and the loop waits for input until the
            // next frame is due instead of spinning (a present would have waited for vsync).
            if (!quitRequested_) {
                WaitForEventsUntil(pacer.NextFrameTimeUnpresented(NowSeconds()));
            }
            continue;
        }
        const double presentBegin = NowSeconds();
        window_->SwapBuffers();
        const double presentEnd = NowSeconds();
        if (!quitRequested_) {
            SleepUntil(pacer.NextFrameTime(presentBegin, presentEnd));
        }
    }
}

}  // namespace tessfall::engine
