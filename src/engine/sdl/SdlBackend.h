#pragma once

// The desktop backend on SDL2. Supports: one resizable, high-DPI-aware window with an OpenGL ES
// 2.0 context drawn by the shared GLES2/WebGL1 renderer (made by RendererMaker); mouse (left
// button as the primary button), touch screens and keys (layout letters, so Q is the key
// labelled Q); injected keys as real SDL keyboard events; focus lost, minimised or hidden as
// leaving the app (IsInForeground false, everything held released); the preference file in
// SDL's per-user preference folder (PrefsFile.h); the debug log on standard error; quitting by
// window close, SIGINT/SIGTERM (SDL turns them into a quit event), SIGHUP/SIGQUIT (passed on as
// SIGTERM by SdlWindow) or Engine::Quit; sound on SDL's default audio device, opened with the
// window (SdlAudio.h: silent, with one log line, without a device). Safe area: the whole
// drawable (desktop windows have no notches).
//
// Pacing (Run): vsync when the driver offers it; when presenting does not wait for the display,
// frames are capped at the display's refresh rate (60 when unknown) by sleeping to deadlines
// (FramePacer.h); a minimised or hidden window draws nothing and blocks on SDL's event queue
// until it is shown again or asked to quit.
//
// Depends on SDL2 (2.0.16 or later, whose event wait blocks instead of polling), GLES2 and
// engine/gl.

#include "engine/gl/GlRenderer.h"
#include "engine/scene/Backend.h"
#include "engine/scene/ForegroundState.h"
#include "engine/sdl/PrefsFile.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        // Where GetLog() writes — the log the scene's components trace to — when set (it must
        // outlive the backend); standard error otherwise. The backend's own warnings always go
        // to standard error.
        DebugLog* sceneLog = nullptr;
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
    DebugLog& GetLog() override { return sceneLog_ != nullptr ? *sceneLog_ : log_; }
    RenderDevice& GetRenderDevice() override { return *renderer_; }
    Audio& GetAudio() override { return *audio_; }
    bool IsInForeground() const override { return foreground_.IsInForeground(); }
    // Pushes an SDL_KEYDOWN / SDL_KEYUP for the key's SDL keycode onto SDL's event queue.
    void InjectKey(Key key, bool down) override;
    void RequestQuit() override { quitRequested_ = true; }
    bool IsQuitRequested() const override { return quitRequested_; }
    void Run(std::function<void()> frame) override;

    // The display's refresh rate in Hz as SDL reports it for the window's display; 0 unknown.
    double DisplayRefreshRate() const;

  private:
    // Reasons for being away (ForegroundState).
    enum AwayReason : unsigned { kFocusLost = 1u, kMinimised = 2u, kHidden = 4u };

    explicit SdlBackend(std::string prefsPath);
    // Window points (origin top-left, y down) to drawable pixels (origin bottom-left, y up).
    Vec2 PointsToPixels(float x, float y) const;
    // What an event changes of the window's state: quit request, focus, minimised, hidden.
    // Noted once per event, as soon as the backend sees it.
    void NoteWindowState(const SDL_Event& event);
    // What an event changes of the input state.
    void ApplyToInput(const SDL_Event& event, InputState& input, int pixelsWide, int pixelsHigh);
    bool IsOutOfSight() const { return foreground_.IsAwayFor(kMinimised | kHidden); }
    // Blocks on SDL's event queue until the window is in sight again or a quit is requested;
    // the events taken meanwhile are kept, in order, for the next PumpEvents.
    void WaitUntilInSight();
    void SleepUntil(double seconds) const;

    StderrLog log_;
    DebugLog* sceneLog_ = nullptr;
    PrefsFile prefs_;
    // Declared before the renderer: the context must outlive the GL objects.
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;  // closed before SDL quits
    ForegroundState foreground_;
    std::vector<SDL_Event> held_;  // taken from SDL while waiting out of sight
    bool quitRequested_ = false;
    bool injectFailureLogged_ = false;
    bool waitFailureLogged_ = false;
};

}  // namespace tessfall::engine
