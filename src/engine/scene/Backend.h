#pragma once

#include "engine/scene/InputState.h"
#include "engine/scene/RenderDevice.h"
#include "platform/Audio.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"

#include <functional>

namespace tessfall::engine {

// What a platform provides to the frame loop. Implemented by sdl/ (desktop), web/ (browser) and
// headless/ (tests, benchmarks). A backend that cannot do something logs that once and returns a
// neutral value. Every call comes from the one engine thread; events that arrive elsewhere (or
// between frames, as on the web) are queued by the backend and applied in PumpEvents.
//
// Frame shape, the same on every platform:
//     Backend& b = ...;  FrameLoop loop(b);  build the scene;  b.Run(run one frame);
// Programs do not write this themselves: their platform's entry does it for them (AppHooks.h).
class Backend {
  public:
    virtual ~Backend() = default;

    // Applies every event received since the previous call to input, in order: pointer moves,
    // mouse button, touches, keys (mapped to Key; others dropped; injected ones included),
    // leaving the app (focus lost, minimised, hidden) as ReleaseAll. A request to close the
    // window or page sets the quit request.
    virtual void PumpEvents(InputState& input) = 0;
    // A monotonic clock in seconds; only differences matter.
    virtual double NowSeconds() const = 0;
    // The drawable's size in pixels, its safe area (the whole drawable when the platform knows
    // of none) and the display scale (pixels per density-independent unit).
    virtual ScreenMetrics GetScreenMetrics() const = 0;
    // The platform's persistent store (file, localStorage, memory); it must tolerate damaged
    // data and failed writes (PreferenceStore.h).
    virtual PreferenceStore& GetPreferences() = 0;
    // Standard error on desktop, the browser console on the web, captured lines in headless.
    virtual DebugLog& GetLog() = 0;
    virtual RenderDevice& GetRenderDevice() = 0;
    // The sound output: SDL's audio device on desktop, Web Audio on the web, a recording sink in
    // headless. A backend without sound still keeps the mute switch.
    virtual Audio& GetAudio() = 0;
    // False when the app was away at any moment since the previous PumpEvents (its window
    // lost focus, was minimised or hidden; its page was hidden or blurred), so a leave and a
    // return between two frames still shows as one frame away (ForegroundState.h). Fixed by
    // PumpEvents; the frame loop reads it after each.
    virtual bool IsInForeground() const = 0;
    // Queues a key going down or up as if the player pressed it: it takes the platform's own
    // input path (a keyboard event on desktop, the event queue on the web, a scripted key in
    // headless) and is applied in order with the platform's events at the next PumpEvents.
    // For automatic players; input the backend drops (a page without its graphics) drops it too.
    virtual void InjectKey(Key key, bool down) = 0;

    virtual void RequestQuit() = 0;
    virtual bool IsQuitRequested() const = 0;

    // Calls frame once per display frame, presenting what it drew after each call, until
    // IsQuitRequested(); then returns. The web backend hands this loop to the browser
    // (requestAnimationFrame) and does not return to its caller: whatever the callback uses
    // must outlive the caller's scope there, which RunWebApp (web/WebApp.h) sees to.
    virtual void Run(std::function<void()> frame) = 0;
};

}  // namespace tessfall::engine
