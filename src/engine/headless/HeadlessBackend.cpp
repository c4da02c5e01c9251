// Headless backend: scripted clock and input applied at each event pump; no window or GPU.
// Depends on engine/scene only.

#include "engine/headless/HeadlessBackend.h"

namespace tessfall::engine {
namespace {

// The one reason for being away the headless backend knows.
constexpr unsigned kFocus = 1u;

}  // namespace

// A usable portrait screen from the start, so a scene can be laid out without a call to
// SetScreenMetrics.
HeadlessBackend::HeadlessBackend() {
    screen_.width = 1080;
    screen_.height = 1920;
    screen_.safeArea = ScreenRect{0.0f, 0.0f, 1080.0f, 1920.0f};
    screen_.displayScale = 1.0f;
}

// Nothing reaches the input state here; the event waits for the next PumpEvents, and the order of
// the calls is the order of application.
void HeadlessBackend::Queue(EventKind kind, Vec2 position, std::int64_t touchId, Key key) {
    events_.push_back(Event{kind, position, touchId, key});
}

void HeadlessBackend::MovePointer(Vec2 pixels) {
    Queue(EventKind::PointerMove, pixels);
}

// The move is queued first so that the button goes down with the pointer already at its new
// position.
void HeadlessBackend::PressPointer(Vec2 pixels) {
    Queue(EventKind::PointerMove, pixels);
    Queue(EventKind::MouseDown);
}

void HeadlessBackend::ReleasePointer() {
    Queue(EventKind::MouseUp);
}

void HeadlessBackend::BeginTouch(std::int64_t id, Vec2 pixels) {
    Queue(EventKind::TouchBegin, pixels, id);
}

void HeadlessBackend::MoveTouch(std::int64_t id, Vec2 pixels) {
    Queue(EventKind::TouchMove, pixels, id);
}

void HeadlessBackend::EndTouch(std::int64_t id) {
    Queue(EventKind::TouchEnd, {}, id);
}

void HeadlessBackend::PressKey(Key key) {
    Queue(EventKind::KeyDown, {}, 0, key);
}

void HeadlessBackend::ReleaseKey(Key key) {
    Queue(EventKind::KeyUp, {}, 0, key);
}

void HeadlessBackend::InjectKey(Key key, bool down) {
    if (down) {
        PressKey(key);
    } else {
        ReleaseKey(key);
    }
}

void HeadlessBackend::LoseFocus() {
    Queue(EventKind::FocusLost);
}

void HeadlessBackend::GainFocus() {
    Queue(EventKind::FocusGained);
}

// Time advances before the events are applied, so with a step of 0.5 the first pump leaves the
// clock at 0.5. Everything queued since the last pump is applied in this one, so a press and a
// release queued together both land in the same frame.
void HeadlessBackend::PumpEvents(InputState& input) {
    clock_ += frameStep_;
    // The sink gets the number before the increment: the first pump is frame 0.
    recording_.SetFrame(pumps_++);
    for (const Event& e : events_) {
        switch (e.kind) {
            case EventKind::PointerMove:
                input.SetPointerPosition(e.position);
                break;
            case EventKind::MouseDown:
                input.SetMouseButton(true);
                break;
            case EventKind::MouseUp:
                input.SetMouseButton(false);
                break;
            case EventKind::TouchBegin:
                input.BeginTouch(e.touchId, e.position);
                break;
            case EventKind::TouchMove:
                input.MoveTouch(e.touchId, e.position);
                break;
            case EventKind::TouchEnd:
                input.EndTouch(e.touchId);
                break;
            case EventKind::KeyDown:
                input.SetKey(e.key, true);
                break;
            case EventKind::KeyUp:
                input.SetKey(e.key, false);
                break;
            case EventKind::FocusLost:
                // Releases what earlier events in the queue pressed; a press queued after the loss
                // is still applied.
                input.ReleaseAll();
                foreground_.SetAway(kFocus, true);
                break;
            case EventKind::FocusGained:
                foreground_.SetAway(kFocus, false);
                break;
        }
    }
    // Clearing keeps each event from being applied again at the next pump.
    events_.clear();
    // Must follow the loop, so that all of this pump's focus changes have been made.
    foreground_.EndPump();
}

// The count starts afresh on each call, so the limit is per call, and a limit of zero or less runs
// nothing. A quit requested during a frame lets that frame finish; the request stays set, so a
// later call runs no frames.
void HeadlessBackend::Run(std::function<void()> frame) {
    for (std::int64_t n = 0; n < frameLimit_ && !quitRequested_; ++n) {
        frame();
    }
}

}  // namespace tessfall::engine
