#pragma once

// The desktop backend on SDL2. Supports: one resizable, high-DPI-aware window with an OpenGL ES
// 2.0 context drawn by the shared GLES2/WebGL1 renderer; mouse (left button as the primary
// button), touch screens and keys (layout letters, so Q is the key labelled Q); focus loss as
// "release everything"; the preference file in SDL's per-user preference folder (PrefsFile.h);
// the debug log on standard error; quitting by window close or Engine::Quit. Safe area: the
// whole drawable (desktop windows have no notches). Depends on SDL2, GLES2 and engine/gl.

#include "engine/gl/GlRenderer.h"
#include "engine/scene/Backend.h"
#include "engine/sdl/PrefsFile.h"
#include "engine/sdl/SdlWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessfall::engine {

// Lines to standard error, one per Write.
class StderrLog final : public DebugLog {
  public:
    void Write(std::string_view line) override;
};

class SdlBackend final : public Backend {
  public:
    struct Options {
        SdlWindow::Options window;
        // SDL_GetPrefPath's two names; the file is "prefs.txt" in that folder.
        std::string organisation = "tessfall";
        std::string application = "tessfall";
        // When set, the preference file to use instead (tests, portable installs).
        std::string prefsFileOverride;
        // The TrueType font of the glyph atlas.
        std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    };

    // Null, with the reason in `error`, when no window, GLES2 context or shader can be made.
    static std::unique_ptr<SdlBackend> Create(const Options& options, std::string& error);

    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    SdlWindow& Window() { return *window_; }
    GlRenderer& Gl() { return *renderer_; }

    // Backend
    void PumpEvents(InputState& input) override;
    double NowSeconds() const override;
    ScreenMetrics GetScreenMetrics() const override;
    PreferenceStore& GetPreferences() override { return prefs_; }
    DebugLog& GetLog() override { return log_; }
    RenderDevice& GetRenderDevice() override { return *renderer_; }
    void RequestQuit() override { quitRequested_ = true; }
    bool IsQuitRequested() const override { return quitRequested_; }
    void Run(std::function<void()> frame) override;

  private:
    explicit SdlBackend(std::string prefsPath);
    // Window points (origin top-left, y down) to drawable pixels (origin bottom-left, y up).
    Vec2 PointsToPixels(float x, float y) const;

    StderrLog log_;
    PrefsFile prefs_;
    // Declared before the renderer: the context must outlive the GL objects.
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    bool quitRequested_ = false;
};

}  // namespace tessfall::engine
