#pragma once

// The soak's backend: the headless backend (scripted clock, input and focus) with the
// preference store the run chose, every piece of input a player or bot gives it noted in a
// trace of the latest events, and what the scripted input holds now, so that a probe can let
// go of all of it. Frame thread only.

#include "core/Vec2.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/Backend.h"
#include "platform/DebugLog.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::soak {

// One piece of scripted input, stamped with the frame (of the run) whose events carry it.
struct InputEvent {
    enum class Kind {
        Move,
        Press,
        Release,
        TouchBegin,
        TouchMove,
        TouchEnd,
        KeyDown,
        KeyUp,
        FocusLost,
        FocusGained,
        Resize,
    };
    std::int64_t frame = 0;
    Kind kind = Kind::Move;
    Vec2 at;                 // pixels: Move, Press, TouchBegin, TouchMove
    std::int64_t touch = 0;  // touch id: Touch*
    Key key = Key::Q;        // Key*
    int width = 0;           // Resize: the screen's pixels
    int height = 0;

    // One line of text: "1234 press 120.5 800", "1240 key-down Space", "1300 resize 844x390".
    std::string Text() const;

    // Events of each shape, frame 0 (the frame is stamped when the event is given).
    static InputEvent Of(Kind kind) {
        InputEvent e;
        e.kind = kind;
        return e;
    }
    static InputEvent At(Kind kind, Vec2 pixels) {
        InputEvent e = Of(kind);
        e.at = pixels;
        return e;
    }
    static InputEvent Touch(Kind kind, std::int64_t id, Vec2 pixels = {}) {
        InputEvent e = At(kind, pixels);
        e.touch = id;
        return e;
    }
    static InputEvent OfKey(Kind kind, Key key) {
        InputEvent e = Of(kind);
        e.key = key;
        return e;
    }
    static InputEvent Sized(int width, int height) {
        InputEvent e = Of(Kind::Resize);
        e.width = width;
        e.height = height;
        return e;
    }
};

// The app's debug log as the soak keeps it: the latest lines only (a long run would otherwise
// grow with every line), for the record of a broken rule.
class LatestLog final : public DebugLog {
  public:
    static constexpr std::size_t kCapacity = 60;

    void Write(std::string_view line) override;
    std::vector<std::string> Latest() const;
    std::int64_t Total() const { return total_; }

  private:
    std::array<std::string, kCapacity> ring_{};
    std::int64_t total_ = 0;
};

// The latest events, oldest first; a fixed ring, so that a long run keeps the same memory.
class EventTrace {
  public:
    static constexpr std::size_t kCapacity = 200;

    void Add(const InputEvent& event);
    std::vector<InputEvent> Latest() const;
    std::int64_t Total() const { return total_; }

  private:
    std::array<InputEvent, kCapacity> ring_{};
    std::int64_t total_ = 0;
};

class SoakBackend final : public engine::Backend {
  public:
    // `frame` is the run's frame whose events the next input goes with; both outlive this.
    SoakBackend(PreferenceStore& prefs, LatestLog& log, EventTrace& trace,
                const std::int64_t& frame);

    engine::HeadlessBackend& Headless() { return headless_; }

    // Scripted input for the next frame, in pixels with origin bottom-left (HeadlessBackend).
    void MovePointer(Vec2 pixels);
    void PressPointer(Vec2 pixels);
    void ReleasePointer();
    void BeginTouch(std::int64_t id, Vec2 pixels);
    void MoveTouch(std::int64_t id, Vec2 pixels);
    void EndTouch(std::int64_t id);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void LoseFocus();
    void GainFocus();
    // The screen from the next frame on (a window resized, a phone turned).
    void SetScreen(const ScreenMetrics& screen);

    // What the scripted input holds now.
    bool IsMouseDown() const { return mouseDown_; }
    const std::vector<std::int64_t>& HeldTouches() const { return touches_; }
    bool IsKeyDown(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
    bool IsAway() const { return away_; }
    Vec2 Pointer() const { return pointer_; }
    // Lets go of every button, finger and key held, and comes back when away: what a player
    // does before choosing a way out.
    void ReleaseEverything();

    // Backend
    void PumpEvents(engine::InputState& input) override { headless_.PumpEvents(input); }
    double NowSeconds() const override { return headless_.NowSeconds(); }
    ScreenMetrics GetScreenMetrics() const override { return headless_.GetScreenMetrics(); }
    PreferenceStore& GetPreferences() override { return prefs_; }
    DebugLog& GetLog() override { return log_; }
    engine::RenderDevice& GetRenderDevice() override { return headless_.GetRenderDevice(); }
    Audio& GetAudio() override { return headless_.GetAudio(); }
    bool IsInForeground() const override { return headless_.IsInForeground(); }
    // A bot's key: noted and queued as a scripted key.
    void InjectKey(Key key, bool down) override;
    void RequestQuit() override { headless_.RequestQuit(); }
    bool IsQuitRequested() const override { return headless_.IsQuitRequested(); }
    void Run(std::function<void()> frame) override { headless_.Run(std::move(frame)); }

  private:
    void Note(InputEvent event);

    engine::HeadlessBackend headless_;
    PreferenceStore& prefs_;
    LatestLog& log_;
    EventTrace& trace_;
    const std::int64_t& frame_;
    bool mouseDown_ = false;
    std::vector<std::int64_t> touches_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    bool away_ = false;
    Vec2 pointer_;
};

// The keys by name, for the trace.
std::string_view KeyName(Key key);

}  // namespace tessfall::soak
