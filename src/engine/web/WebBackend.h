#pragma once

#include "engine/scene/Backend.h"
#include "engine/scene/ForegroundState.h"
#include "engine/web/ConsoleLog.h"
#include "engine/web/LocalStoragePreferences.h"
#include "engine/web/WebAudio.h"
#include "engine/web/WebMapping.h"

#include <emscripten/html5.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::engine::web {

// The browser backend: emscripten's html5.h and a WebGL 1 context on one canvas of the page.
//
// Supports: a canvas that fills the page (the page's CSS sizes it; the drawing buffer follows
// its CSS size × devicePixelRatio every frame, so resizes, orientation changes and zoom are
// followed); touch (first finger is the pointer, real finger count), mouse (left button) and
// keys (taken on the window, physical key codes) into the engine's input state, with pointer and
// touch scaled by the drawing buffer's own factor; a cap on the drawing buffer's pixel ratio; the
// safe area from the page's env(safe-area-inset-*), read through the #safe-area-probe element's
// padding; the display scale from devicePixelRatio; preferences on localStorage; the debug log on
// the console; sound on Web Audio from the page's first gesture on (WebAudio.h); a
// requestAnimationFrame loop that stops while the page is hidden or the WebGL
// context is lost and resumes when it is back (the frame loop's frame-time cap keeps the first
// frame after sane). Input that arrives while frames are stopped is dropped, and whatever was held
// when they stopped is released in the first frame after, so nothing done meanwhile is replayed. A
// lost context is rebuilt on restore: the render device is made anew and uploads again; until then
// the backend's render device draws nothing. A context that stays lost for
// kContextRestoreTimeoutSeconds while the page is visible, or that comes back but cannot be drawn
// on, ends in the page's message (the game stops there). A hidden or blurred page is an app the
// player has left (IsInForeground false). Injected keys join the event queue as keys from the page
// do.
//
// Does not support: quitting (a page cannot close itself: the frame loop stops and the page
// shows that the game has ended), more than one canvas, multi-button mice (other buttons are
// ignored).
//
// Depends on emscripten (html5.h, EM_JS) and a page that provides the canvas; web/shell.js is
// told of every drawn frame through window.tessfallShell when that exists.
class WebBackend final : public Backend {
  public:
    // Makes the renderer for the current WebGL context; called at creation and after every
    // restore of a lost context.
    using RenderDeviceFactory = std::function<std::unique_ptr<RenderDevice>()>;

    struct Options {
        std::string canvasSelector = "#canvas";
        std::string preferencePrefix = "tessfall.";
        // Multisampling of the drawing buffer; costly with software WebGL, and at phone pixel
        // ratios the edges are fine without it.
        bool antialias = false;
        // The highest pixel ratio the drawing buffer is made at (CappedPixelRatio); 0: the
        // device's own devicePixelRatio, whatever it is.
        double maxPixelRatio = 0.0;
        // Where GetLog() writes when set (a program's own filter of the scene's traces); the
        // backend's warnings and the preferences' lines always go to the console.
        DebugLog* sceneLog = nullptr;
    };

    // Null, with the reason in error, when the page has no WebGL 1.
    static std::unique_ptr<WebBackend> Create(RenderDeviceFactory makeRenderDevice,
                                              std::string& error);
    static std::unique_ptr<WebBackend> Create(RenderDeviceFactory makeRenderDevice,
                                              std::string& error, const Options& options);

    // Replaces the page with a message for the player (web/shell.js), e.g. when Create fails.
    static void ShowPageMessage(std::string_view title, std::string_view text);

    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Backend
    void PumpEvents(InputState& input) override;
    double NowSeconds() const override;
    ScreenMetrics GetScreenMetrics() const override { return metrics_; }
    PreferenceStore& GetPreferences() override { return preferences_; }
    DebugLog& GetLog() override { return options_.sceneLog != nullptr ? *options_.sceneLog : log_; }
    // While the context is lost (no renderer), a device that draws nothing.
    RenderDevice& GetRenderDevice() override;
    Audio& GetAudio() override { return audio_; }
    bool IsInForeground() const override { return foreground_.IsInForeground(); }
    void InjectKey(Key key, bool down) override;
    void RequestQuit() override;
    bool IsQuitRequested() const override { return quitRequested_; }
    // Hands the loop to the browser and does not return (emscripten unwinds the caller's stack
    // without running its destructors).
    void Run(std::function<void()> frame) override;

    // How long a lost context may stay away while the page is visible before the page says the
    // game has stopped: a browser that can give it back does so within a second or two, and
    // without a word the player would face a frozen picture.
    static constexpr int kContextRestoreTimeoutSeconds = 8;

  private:
    // Frames stop while any of these holds.
    enum PauseReason : unsigned { kHidden = 1u, kContextLost = 2u };
    // Reasons for being away (ForegroundState).
    enum AwayReason : unsigned { kPageHidden = 1u, kBlurred = 2u };

    // What GetRenderDevice gives while there is no renderer.
    class NoRenderDevice final : public RenderDevice {
      public:
        bool Render(const DrawList&, const FrameView&) override { return false; }
    };

    // Browser events are queued as they arrive (between frames) and applied in PumpEvents, in
    // CSS pixels of the canvas, converted with the geometry of the frame that applies them.
    struct Event {
        enum class Type : std::uint8_t {
            MouseMove,
            MouseButton,
            TouchBegin,
            TouchMove,
            TouchEnd,
            Key,
            ReleaseAll
        };
        Type type;
        bool down = false;
        Key key = Key::Count;
        std::int64_t touchId = 0;
        double cssX = 0.0;
        double cssY = 0.0;
    };

    WebBackend(const Options& options, RenderDeviceFactory makeRenderDevice,
               EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
    void RegisterCallbacks();
    // Makes the renderer for the current context, told that the canvas keeps its picture.
    void MakeRenderDevice();
    // Re-reads the canvas's CSS box, devicePixelRatio and safe area; resizes the drawing
    // buffer when they changed.
    void UpdateGeometry();
    void Pause(PauseReason reason);
    void Resume(PauseReason reason);
    // Browser input is taken only while frames run.
    bool IsTakingInput() const { return pauseReasons_ == 0; }
    void Queue(const Event& event);
    void Tick();
    // The wait for a lost context's return counts only while the page is visible.
    void StartRestoreTimer();
    void StopRestoreTimer();

    static void TickThunk(void* self);
    static void OnRestoreTimeout(void* self);
    static EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnBlur(int eventType, const EmscriptenFocusEvent* event, void* self);
    static EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent* event, void* self);
    static EM_BOOL OnVisibility(int eventType, const EmscriptenVisibilityChangeEvent* event,
                                void* self);
    static EM_BOOL OnContextLost(int eventType, const void* reserved, void* self);
    static EM_BOOL OnContextRestored(int eventType, const void* reserved, void* self);

    Options options_;
    RenderDeviceFactory makeRenderDevice_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    ConsoleLog log_;
    LocalStoragePreferences preferences_;
    WebAudio audio_;
    std::unique_ptr<RenderDevice> renderDevice_;
    NoRenderDevice noRenderDevice_;
    ForegroundState foreground_;
    std::function<void()> frame_;
    std::vector<Event> events_;
    CanvasGeometry geometry_;
    CssInsets safeInsets_;
    double canvasLeft_ = 0.0;  // CSS pixels of the canvas's top-left corner in the viewport
    double canvasTop_ = 0.0;
    ScreenMetrics metrics_;
    unsigned pauseReasons_ = 0;
    bool loopStarted_ = false;
    bool loopPaused_ = false;  // emscripten's loop is paused (by us)
    bool quitRequested_ = false;
    long restoreTimer_ = 0;        // emscripten_set_timeout's id while it runs, else 0
    bool contextGivenUp_ = false;  // the page says the game stopped; a late restore is ignored
};

}  // namespace tessfall::engine::web
