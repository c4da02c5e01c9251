#pragma once

// The headless backend: the whole engine contract without a window, GPU or clock of its own.
// Supports: a scripted clock (every frame lasts FrameStep() seconds), scripted pointer, mouse
// button, touches, keys and focus (queued, applied in order at the next frame's event pump;
// injected keys are scripted keys), settable screen metrics, an in-memory preference store, a
// captured log, a null renderer that keeps counts of what it was given and a recording sink for
// sound (RecordingAudio.h). Depends on engine/scene only (no SDL, GL or emscripten), so it
// builds and runs everywhere, with every warning on, for tests, benchmarks and simulations.

#include "core/Vec2.h"
#include "engine/headless/CapturedLog.h"
#include "engine/headless/MemoryPreferenceStore.h"
#include "engine/headless/NullRenderDevice.h"
#include "engine/headless/RecordingAudio.h"
#include "engine/scene/Backend.h"
#include "engine/scene/ForegroundState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::engine {

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend();

    // Seconds each frame lasts (the clock advances by it at every event pump); default 1/60.
    // Any value is accepted, so tests can check the frame loop's cap and guards.
    void SetFrameStep(double seconds) { frameStep_ = seconds; }
    double FrameStep() const { return frameStep_; }
    // Default 1080 × 1920 pixels, safe area the whole screen, display scale 1.
    void SetScreenMetrics(const ScreenMetrics& metrics) { screen_ = metrics; }
    // Run stops after this many frames even without a quit request; default 1.
    void SetFrameLimit(std::int64_t frames) { frameLimit_ = frames; }

    // Scripted input for the next frame, in pixels with origin bottom-left.
    void MovePointer(Vec2 pixels);
    // Moves the mouse there, then presses the left button.
    void PressPointer(Vec2 pixels);
    void ReleasePointer();
    void BeginTouch(std::int64_t id, Vec2 pixels);
    void MoveTouch(std::int64_t id, Vec2 pixels);
    void EndTouch(std::int64_t id);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // As a window losing focus: everything held is released and the app is away (not in the
    // foreground) from that frame until GainFocus.
    void LoseFocus();
    void GainFocus();

    MemoryPreferenceStore& Preferences() { return prefs_; }
    CapturedLog& Log() { return log_; }
    NullRenderDevice& Renderer() { return renderer_; }
    // What was played, frame by frame.
    RecordingAudio& Recording() { return recording_; }
    // Another output in place of the recording sink (a benchmark's real synthesiser); null
    // returns to the recording. It must outlive its use.
    void UseAudio(Audio* audio) { audio_ = audio; }

    // Backend
    void PumpEvents(InputState& input) override;
    double NowSeconds() const override { return clock_; }
    ScreenMetrics GetScreenMetrics() const override { return screen_; }
    PreferenceStore& GetPreferences() override { return prefs_; }
    DebugLog& GetLog() override { return log_; }
    RenderDevice& GetRenderDevice() override { return renderer_; }
    Audio& GetAudio() override { return audio_ != nullptr ? *audio_ : recording_; }
    bool IsInForeground() const override { return foreground_.IsInForeground(); }
    // A scripted key press or release (PressKey, ReleaseKey).
    void InjectKey(Key key, bool down) override;
    void RequestQuit() override { quitRequested_ = true; }
    bool IsQuitRequested() const override { return quitRequested_; }
    // Runs frames until a quit request or the frame limit.
    void Run(std::function<void()> frame) override;

  private:
    enum class EventKind {
        PointerMove,
        MouseDown,
        MouseUp,
        TouchBegin,
        TouchMove,
        TouchEnd,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained
    };
    struct Event {
        EventKind kind;
        Vec2 position;
        std::int64_t touchId;
        Key key;
    };
    void Queue(EventKind kind, Vec2 position = {}, std::int64_t touchId = 0, Key key = Key::Q);

    double clock_ = 0.0;
    double frameStep_ = 1.0 / 60.0;
    ScreenMetrics screen_;
    std::int64_t frameLimit_ = 1;
    bool quitRequested_ = false;
    std::vector<Event> events_;
    ForegroundState foreground_;
    MemoryPreferenceStore prefs_;
    CapturedLog log_;
    NullRenderDevice renderer_;
    RecordingAudio recording_;
    Audio* audio_ = nullptr;
    std::int64_t pumps_ = 0;  // event pumps so far: the number of the frame being run
};

}  // namespace tessfall::engine
