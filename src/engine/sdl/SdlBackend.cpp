#include "engine/sdl/SdlBackend.h"

#include "engine/gl/GlyphAtlas.h"

#include <cstdio>
#include <optional>

namespace tessfall::engine {
namespace {

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_q:
            return Key::Q;
        case SDLK_e:
            return Key::E;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_s:
            return Key::S;
        case SDLK_w:
            return Key::W;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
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
    if (!prefsProblem.empty()) {
        backend->log_.Write(prefsProblem);
    }
    backend->prefs_.Load();

    backend->window_ = SdlWindow::Open(options.window, error);
    if (!backend->window_) {
        error = "no GLES2 window: " + error;
        return nullptr;
    }
    const std::vector<std::uint8_t> font = ReadFileBytes(options.fontPath);
    if (font.empty()) {
        backend->log_.Write("font file could not be read: " + options.fontPath);
    }
    std::string warning;
    backend->renderer_ = GlRenderer::Create(font, error, warning);
    if (!backend->renderer_) {
        error = "renderer: " + error;
        return nullptr;
    }
    if (!warning.empty()) {
        backend->log_.Write("renderer: " + warning);
    }
    return backend;
}

SdlBackend::~SdlBackend() {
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

void SdlBackend::PumpEvents(InputState& input) {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    window_->DrawableSize(pixelsWide, pixelsHigh);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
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
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT) {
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

void SdlBackend::Run(std::function<void()> frame) {
    while (!quitRequested_) {
        frame();
        window_->SwapBuffers();
    }
}

}  // namespace tessfall::engine
