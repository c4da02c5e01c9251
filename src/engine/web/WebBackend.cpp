// The browser backend (see WebBackend.h for what it supports). Depends on emscripten 3.1:
// html5.h for events, canvas size and the WebGL 1 context; emscripten.h for the main loop and
// EM_JS; the page's #canvas and #safe-area-probe (web/shell.css).
#include "engine/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cstring>
#include <string>
#include <utility>

// JavaScript inside EM_JS is kept as written: the formatter would split its operators.
// clang-format off
// The canvas's box in CSS pixels and devicePixelRatio: out[0..4] = left, top, width, height,
// ratio. 0 when the page has no element for the selector.
EM_JS(int, tessfall_read_canvas_box, (const char* selector, double* out), {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas)
        return 0;
    var box = canvas.getBoundingClientRect();
    var at = out >> 3;
    HEAPF64[at] = box.left;
    HEAPF64[at + 1] = box.top;
    HEAPF64[at + 2] = box.width;
    HEAPF64[at + 3] = box.height;
    HEAPF64[at + 4] = window.devicePixelRatio || 1;
    return 1;
});

// The safe-area insets in CSS pixels, out[0..3] = top, right, bottom, left: the padding that
// web/shell.css gives #safe-area-probe from env(safe-area-inset-*). Zeros without the probe.
EM_JS(void, tessfall_read_safe_insets, (double* out), {
    var at = out >> 3;
    var probe = document.getElementById("safe-area-probe");
    var style = probe ? getComputedStyle(probe) : null;
    HEAPF64[at] = style ? parseFloat(style.paddingTop) || 0 : 0;
    HEAPF64[at + 1] = style ? parseFloat(style.paddingRight) || 0 : 0;
    HEAPF64[at + 2] = style ? parseFloat(style.paddingBottom) || 0 : 0;
    HEAPF64[at + 3] = style ? parseFloat(style.paddingLeft) || 0 : 0;
});

// Asked once, from the constructor: visibilitychange reports changes alone, so a page opened in a
// background tab would otherwise count as visible until the player came to it.
EM_JS(int, tessfall_page_hidden, (), { return document.hidden ? 1 : 0; });

// workMs is the time Tick spent inside the frame callback, without the wait for the next animation
// frame. A page without tessfallShell or its onFrame is left alone.
EM_JS(void, tessfall_shell_frame, (double workMs), {
    var shell = window.tessfallShell;
    if (shell && shell.onFrame)
        shell.onFrame(workMs);
});

// The texts come as pointer and length because the callers hold string_views, which need not end
// in a zero byte; UTF8ToString reads at most that many bytes. Without a shell on the page the
// message is dropped silently, so the callers log the reason themselves.
EM_JS(void, tessfall_shell_fail,
      (const char* title, int titleLength, const char* text, int textLength), {
          var shell = window.tessfallShell;
          if (shell && shell.fail)
              shell.fail(UTF8ToString(title, titleLength), UTF8ToString(text, textLength));
      });

EM_JS(void, tessfall_shell_end,
      (const char* title, int titleLength, const char* text, int textLength), {
          var shell = window.tessfallShell;
          if (shell && shell.end)
              shell.end(UTF8ToString(title, titleLength), UTF8ToString(text, textLength));
      });
// clang-format on

namespace tessfall::engine::web {

std::unique_ptr<WebBackend> WebBackend::Create(RenderDeviceFactory makeRenderDevice,
                                               std::string& error) {
    return Create(std::move(makeRenderDevice), error, Options{});
}

// Gets the context first and makes it current, because the constructor already runs
// makeRenderDevice, whose renderer needs a current context. On each failure it fills error and
// returns null, and no context is left behind: before the backend exists it is destroyed by hand,
// afterwards by the backend's destructor.
std::unique_ptr<WebBackend> WebBackend::Create(RenderDeviceFactory makeRenderDevice,
                                               std::string& error, const Options& options) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // an opaque canvas composites faster
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = options.antialias ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Kept, so a frame redraws only what changed; a frame that changes nothing draws nothing,
    // and the browser shows the canvas as it is.
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(options.canvasSelector.c_str(), &attributes);
    // Emscripten gives a positive handle on success; zero and the negative result codes mean that
    // there is no context, so nothing has to be destroyed here.
    if (context <= 0) {
        error = "no WebGL 1 context on " + options.canvasSelector + " (emscripten result " +
                std::to_string(context) + ")";
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(context);
        error = "the WebGL context on " + options.canvasSelector + " cannot be made current";
        return nullptr;
    }
    auto backend =
        std::unique_ptr<WebBackend>(new WebBackend(options, std::move(makeRenderDevice), context));
    // The constructor cannot return a failure, so a missing renderer is looked for afterwards.
    // Returning null destroys the backend, which takes its callbacks off the page again and
    // destroys the context.
    if (!backend->renderDevice_) {
        error = "the renderer could not start on WebGL 1";
        return nullptr;
    }
    return backend;
}

// Geometry comes before the renderer, so the canvas has its drawing size and metrics_ is filled
// when the factory runs. A page that starts hidden gets its pause reason set directly instead of
// through Pause, since there is no loop to stop and no input to let go yet; the first Tick then
// pauses the loop.
WebBackend::WebBackend(const Options& options, RenderDeviceFactory makeRenderDevice,
                       EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
    : options_(options),
      makeRenderDevice_(std::move(makeRenderDevice)),
      context_(context),
      preferences_(log_, options.preferencePrefix) {
    UpdateGeometry();
    MakeRenderDevice();
    if (tessfall_page_hidden() != 0) {
        pauseReasons_ |= kHidden;
        foreground_.SetAway(kPageHidden, true);
    }
    RegisterCallbacks();
}

// Everything the browser could still call with this object's address is taken away first: the
// event handlers (a null callback removes one), the restore timer and the main loop. A handler
// left registered would run on a destroyed object. The targets must match those in
// RegisterCallbacks, so a callback added there needs its line here.
WebBackend::~WebBackend() {
    const char* canvas = options_.canvasSelector.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, nullptr);
    StopRestoreTimer();
    if (loopStarted_) {
        emscripten_cancel_main_loop();
    }
    // Reset by hand because members are destroyed after this body, when the context would already
    // be gone; the renderer has to let go of its GL objects while the context still exists.
    renderDevice_.reset();
    emscripten_webgl_destroy_context(context_);
}

// Each handler gets this as its user data, a raw pointer, so the backend must stay at one address
// until the destructor has removed them. EM_FALSE asks for the bubbling phase, not capture.
void WebBackend::RegisterCallbacks() {
    const char* canvas = options_.canvasSelector.c_str();
    // A press starts on the canvas; moves and the release are followed on the whole window so
    // a drag that leaves the canvas still ends.
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, &WebBackend::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                      &WebBackend::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                    &WebBackend::OnMouse);
    // Unlike the mouse, touch needs no window handlers: the browser sends a finger's moves and its
    // end to the element where the touch began, even when the finger has left the canvas.
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, &WebBackend::OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, &WebBackend::OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, &WebBackend::OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, &WebBackend::OnTouch);
    // A canvas takes no keyboard focus: keys are taken on the window.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                    &WebBackend::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                  &WebBackend::OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                 &WebBackend::OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                  &WebBackend::OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebBackend::OnVisibility);
    emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, &WebBackend::OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE,
                                                 &WebBackend::OnContextRestored);
}

// Shared by the first start and by the restart after a lost context. The factory may return null;
// Create and OnContextRestored each check renderDevice_ afterwards and report it in their own way.
void WebBackend::MakeRenderDevice() {
    renderDevice_ = makeRenderDevice_();
    if (renderDevice_) {
        renderDevice_->SetPictureKept(true);  // the drawing buffer is preserved
    }
}

// Runs in the constructor and at the start of each PumpEvents, so a resize, a zoom or a move to
// another screen is noticed by polling, without a resize event. If the canvas element is not
// found, the last known geometry stays in use.
void WebBackend::UpdateGeometry() {
    double box[5] = {0.0, 0.0, 0.0, 0.0, 1.0};
    if (tessfall_read_canvas_box(options_.canvasSelector.c_str(), box) == 0) {
        return;
    }
    // The corner is stored before the early return below, because the canvas can move on the page,
    // by scrolling for example, while its size and ratio stay equal, and the mouse and touch
    // handlers subtract it.
    canvasLeft_ = box[0];
    canvasTop_ = box[1];
    const CanvasGeometry geometry(box[2], box[3], CappedPixelRatio(box[4], options_.maxPixelRatio));
    // An unchanged canvas must stop here: setting its size again would clear it in each frame and
    // lose the preserved picture. The width test lets the work go on while metrics_ is still
    // unfilled, even if the measured box happens to equal the initial geometry_.
    if (geometry == geometry_ && metrics_.width != 0) {
        return;
    }
    geometry_ = geometry;
    double insets[4] = {0.0, 0.0, 0.0, 0.0};
    tessfall_read_safe_insets(insets);
    safeInsets_ = CssInsets{insets[0], insets[1], insets[2], insets[3]};
    emscripten_set_canvas_element_size(options_.canvasSelector.c_str(), geometry_.PixelWidth(),
                                       geometry_.PixelHeight());
    // Sizing the canvas clears it, even to the size it had.
    if (renderDevice_) {
        renderDevice_->ForgetPicture();
    }
    metrics_ = geometry_.Metrics(safeInsets_);
}

// Applies the queued browser events to input in the order they arrived, so a press and a release
// between two frames both reach it. Geometry is refreshed first, so that CSS positions are turned
// into drawable ones with the size this frame is drawn at. EndPump comes last, once the whole
// queue has been applied.
void WebBackend::PumpEvents(InputState& input) {
    UpdateGeometry();
    for (const Event& event : events_) {
        const Vec2 at = geometry_.ToDrawable(event.cssX, event.cssY);
        switch (event.type) {
            case Event::Type::MouseMove:
                input.SetPointerPosition(at);
                break;
            case Event::Type::MouseButton:
                // The position goes in before the button, so a press counts where it happened and
                // not where the last move left the pointer.
                input.SetPointerPosition(at);
                input.SetMouseButton(event.down);
                break;
            case Event::Type::TouchBegin:
                input.BeginTouch(event.touchId, at);
                break;
            case Event::Type::TouchMove:
                input.MoveTouch(event.touchId, at);
                break;
            case Event::Type::TouchEnd:
                input.EndTouch(event.touchId);
                break;
            case Event::Type::Key:
                input.SetKey(event.key, event.down);
                break;
            case Event::Type::ReleaseAll:
                input.ReleaseAll();
                break;
        }
    }
    events_.clear();
    foreground_.EndPump();
}

// The renderer is missing from the loss of the context until its restore, and callers still get a
// valid reference then. Ask again instead of keeping the result: OnContextLost destroys the device
// and OnContextRestored makes another.
RenderDevice& WebBackend::GetRenderDevice() {
    if (renderDevice_) {
        return *renderDevice_;
    }
    return noRenderDevice_;
}

// The gate for browser input and InjectKey alike: whatever arrives while input is not taken is
// dropped, not kept for later. Pause puts its ReleaseAll into events_ directly, so that one does
// not depend on this check.
void WebBackend::Queue(const Event& event) {
    if (IsTakingInput()) {
        events_.push_back(event);
    }
}

// Takes the same queue as a real key, so it takes effect at the next PumpEvents and in order with
// other input. A caller that injects a press must inject the release too.
void WebBackend::InjectKey(Key key, bool down) {
    Event queued{};
    queued.type = Event::Type::Key;
    queued.key = key;
    queued.down = down;
    Queue(queued);
}

double WebBackend::NowSeconds() const {
    return emscripten_get_now() / 1000.0;
}

// Sets a flag and leaves the loop alone, so a frame that asks to quit still runs to its end; the
// next Tick cancels the loop. The flag also keeps a second request from logging and showing the
// message again.
void WebBackend::RequestQuit() {
    if (!quitRequested_) {
        quitRequested_ = true;
        log_.Write("web: quit requested; the frame loop stops (a page cannot close itself)");
        constexpr std::string_view title = "Thanks for playing";
        constexpr std::string_view text = "Tessfall has ended. Reload the page to play again.";
        tessfall_shell_end(title.data(), static_cast<int>(title.size()), text.data(),
                           static_cast<int>(text.size()));
    }
}

void WebBackend::Run(std::function<void()> frame) {
    // Both members must be set before the loop is: with EM_TRUE emscripten leaves this function by
    // throwing, so a statement after the call would not run. Tick needs frame_, and Pause and the
    // destructor need loopStarted_ to know that there is a loop.
    frame_ = std::move(frame);
    loopStarted_ = true;
    // 0 frames per second: driven by requestAnimationFrame. Does not return.
    emscripten_set_main_loop_arg(&WebBackend::TickThunk, this, 0, EM_TRUE);
}

void WebBackend::TickThunk(void* self) {
    static_cast<WebBackend*>(self)->Tick();
}

void WebBackend::Tick() {
    // Quitting is tested before pausing, so a requested end cancels the loop for good instead of
    // merely pausing it.
    if (quitRequested_) {
        emscripten_cancel_main_loop();
        return;
    }
    if (pauseReasons_ != 0) {
        // The page was hidden before the loop began: stop until it is shown.
        if (!loopPaused_) {
            loopPaused_ = true;
            emscripten_pause_main_loop();
        }
        return;
    }
    const double start = emscripten_get_now();
    frame_();
    tessfall_shell_frame(emscripten_get_now() - start);
}

// Reasons are bits in pauseReasons_, and the loop runs while none is set. If the context is lost
// while the page is hidden, the second call just adds its bit; showing the page then clears
// kHidden, and kContextLost still holds the frames back. The first reason alone clears the input
// and stops the loop.
void WebBackend::Pause(PauseReason reason) {
    const bool wasRunning = pauseReasons_ == 0;
    pauseReasons_ |= reason;
    if (!wasRunning) {
        return;
    }
    // Input not yet applied belongs to a page the player can no longer see or use; whatever is
    // held is let go in the first frame after, as its release may never come.
    events_.clear();
    Event release{};
    release.type = Event::Type::ReleaseAll;
    events_.push_back(release);
    // loopPaused_ records that the loop was really paused, so pausing and resuming stay paired.
    // Before Run there is nothing to pause, and Tick does it later.
    if (loopStarted_ && !loopPaused_) {
        loopPaused_ = true;
        emscripten_pause_main_loop();
    }
}

// Clears one reason and restarts the loop when that was the last one. Clearing a reason that is
// not set does no harm, and a loop that was not paused is not resumed.
void WebBackend::Resume(PauseReason reason) {
    pauseReasons_ &= ~static_cast<unsigned>(reason);
    if (pauseReasons_ == 0 && loopPaused_) {
        loopPaused_ = false;
        emscripten_resume_main_loop();
    }
}

EM_BOOL WebBackend::OnMouse(int eventType, const EmscriptenMouseEvent* event, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    Event queued{};
    // clientX and the stored corner are both measured from the viewport, so the difference is a
    // position on the canvas: with the canvas at 100, a pointer at 130 gives 30. One at 90 gives
    // -10, which is normal during a drag that has left the canvas.
    queued.cssX = event->clientX - backend.canvasLeft_;
    queued.cssY = event->clientY - backend.canvasTop_;
    // Moves are handled before the button test, as the button field tells nothing useful in a move
    // event. EM_FALSE leaves the browser's own handling in place, since these moves come from the
    // whole window.
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        queued.type = Event::Type::MouseMove;
        backend.Queue(queued);
        return EM_FALSE;
    }
    if (event->button != 0) {
        return EM_FALSE;  // only the left button is the pointer
    }
    queued.type = Event::Type::MouseButton;
    queued.down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    backend.Queue(queued);
    // Keeps a press on the canvas from selecting or dragging anything of the page.
    return queued.down ? EM_TRUE : EM_FALSE;
}

// One browser event can carry several fingers, and each changed one becomes its own queued event
// under the browser's identifier. A cancelled touch is queued as an end, so a finger the system
// takes over does not stay down in the game.
EM_BOOL WebBackend::OnTouch(int eventType, const EmscriptenTouchEvent* event, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    Event::Type type = Event::Type::TouchMove;
    if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
        type = Event::Type::TouchBegin;
    } else if (eventType == EMSCRIPTEN_EVENT_TOUCHEND ||
               eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        type = Event::Type::TouchEnd;
    }
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that merely rest on the screen. With two down and one
        // lifted, leaving this out would end both touches.
        if (!touch.isChanged) {
            continue;
        }
        Event queued{};
        queued.type = type;
        queued.touchId = touch.identifier;
        queued.cssX = touch.clientX - backend.canvasLeft_;
        queued.cssY = touch.clientY - backend.canvasTop_;
        backend.Queue(queued);
    }
    // Handled here: no scrolling, no zoom, and no mouse events synthesised from the touch.
    return EM_TRUE;
}

EM_BOOL WebBackend::OnKey(int eventType, const EmscriptenKeyboardEvent* event, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    // Shortcuts with Ctrl, Alt or Cmd belong to the browser.
    if (down && (event->ctrlKey || event->altKey || event->metaKey)) {
        return EM_FALSE;
    }
    // The code names the physical key, whatever the keyboard layout prints on it. strnlen stops
    // after 32 bytes even if no zero byte is found.
    const auto key = KeyFromCode(std::string_view(event->code, strnlen(event->code, 32)));
    if (!key) {
        return EM_FALSE;
    }
    Event queued{};
    queued.type = Event::Type::Key;
    queued.key = *key;
    queued.down = down;
    backend.Queue(queued);
    // Taken by the game: Space does not scroll, arrows do not move the page.
    return EM_TRUE;
}

// The release of a key held now would go to another window and not arrive here, so everything is
// let go. Frames are not paused here, as a page without focus may still be in view; foreground_ is
// told instead.
EM_BOOL WebBackend::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    Event queued{};
    queued.type = Event::Type::ReleaseAll;
    backend.Queue(queued);
    backend.foreground_.SetAway(kBlurred, true);
    return EM_FALSE;
}

EM_BOOL WebBackend::OnFocus(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebBackend*>(self)->foreground_.SetAway(kBlurred, false);
    return EM_FALSE;
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    backend.foreground_.SetAway(kPageHidden, event->hidden != 0);
    if (event->hidden) {
        backend.log_.Write("web: page hidden; frames stop");
        backend.Pause(kHidden);
        // The wait for a restore counts while the page is visible. Coming back starts a full new
        // period, because the time already waited is not kept.
        backend.StopRestoreTimer();
    } else {
        backend.log_.Write("web: page visible; frames resume");
        // What the canvas held before the page was hidden is no longer relied on. The renderer may
        // be missing here, if the context was lost in the meantime.
        if (backend.renderDevice_) {
            backend.renderDevice_->ForgetPicture();
        }
        backend.Resume(kHidden);
        if ((backend.pauseReasons_ & kContextLost) != 0) {
            backend.StartRestoreTimer();
        }
    }
    return EM_FALSE;
}

EM_BOOL WebBackend::OnContextLost(int, const void*, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    backend.log_.Write("web: WebGL context lost; frames stop until it is restored");
    // While the context is lost every GL call is a no-op, so the old renderer's objects go
    // quietly; the next one is made on restore.
    backend.renderDevice_.reset();
    backend.Pause(kContextLost);
    if ((backend.pauseReasons_ & kHidden) == 0) {
        backend.StartRestoreTimer();
    }
    // Handled: tells the browser the page will restore the context.
    return EM_TRUE;
}

// The same context handle comes back to life but its GL objects are gone, so it is made current
// and a new renderer is built before the frames resume. If that fails, or the game had already
// given up, kContextLost stays set and the loop stays paused.
EM_BOOL WebBackend::OnContextRestored(int, const void*, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    backend.StopRestoreTimer();
    if (backend.contextGivenUp_) {
        backend.log_.Write(
            "web: WebGL context restored after the game had stopped; the page stays as it is");
        return EM_TRUE;
    }
    emscripten_webgl_make_context_current(backend.context_);
    backend.MakeRenderDevice();
    if (!backend.renderDevice_) {
        backend.log_.Write("web: the renderer could not restart after the context came back");
        ShowPageMessage("Tessfall stopped",
                        "The graphics could not be restored. Reload the page to play on.");
        return EM_TRUE;
    }
    backend.log_.Write("web: WebGL context restored; frames resume");
    backend.Resume(kContextLost);
    return EM_TRUE;
}

void WebBackend::StartRestoreTimer() {
    // At most one timer runs at a time, with 0 meaning none, and after giving up no other is
    // started. The constant is in seconds and the timeout in milliseconds, hence the 1000.
    if (restoreTimer_ == 0 && !contextGivenUp_) {
        restoreTimer_ = emscripten_set_timeout(&WebBackend::OnRestoreTimeout,
                                               1000.0 * kContextRestoreTimeoutSeconds, this);
    }
}

void WebBackend::StopRestoreTimer() {
    if (restoreTimer_ != 0) {
        emscripten_clear_timeout(restoreTimer_);
        restoreTimer_ = 0;
    }
}

void WebBackend::OnRestoreTimeout(void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    // The timer has fired, so its id is forgotten here and StopRestoreTimer will not try to clear
    // it later. The loop needs no stopping: kContextLost already holds it.
    backend.restoreTimer_ = 0;
    backend.contextGivenUp_ = true;
    backend.log_.Write("web: WebGL context not restored within " +
                       std::to_string(kContextRestoreTimeoutSeconds) + " s; the game stops");
    ShowPageMessage("Tessfall stopped",
                    "The graphics were taken away and did not come back. Reload the page to play "
                    "on.");
}

// Needs no backend, so RunWebApp can call it after Create has failed and there is no object to
// ask.
void WebBackend::ShowPageMessage(std::string_view title, std::string_view text) {
    tessfall_shell_fail(title.data(), static_cast<int>(title.size()), text.data(),
                        static_cast<int>(text.size()));
}

}  // namespace tessfall::engine::web
