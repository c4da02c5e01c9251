/*
 * Turns scripted input into three effects: a stamped event in the trace, an update of what is held
 * now, and a call on the headless backend that delivers it. The input methods follow that order,
 * and the held state is what ReleaseEverything later reads to undo it all. Input sent straight
 * through Headless() would skip both the trace and the held state. The log and the trace are fixed
 * rings driven by a running total, which gives both the next slot to overwrite and the oldest
 * entry to return.
 */
#include "soak/SoakBackend.h"

#include <algorithm>
#include <cstdio>

namespace tessfall::soak {

// The views point at string literals, so they stay valid for the whole run. Key::Count, or a value
// outside the enum, gives "?".
std::string_view KeyName(Key key) {
    switch (key) {
        case Key::Q:
            return "Q";
        case Key::E:
            return "E";
        case Key::A:
            return "A";
        case Key::D:
            return "D";
        case Key::S:
            return "S";
        case Key::W:
            return "W";
        case Key::Space:
            return "Space";
        case Key::Escape:
            return "Escape";
        case Key::Enter:
            return "Enter";
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Count:
            break;
    }
    return "?";
}

// Only the fields that belong to the kind are printed. Positions are rounded to one decimal, so
// the text can be coarser than the event: frame 1234 with a press at (120.5, 800) gives "1234
// press 120.5 800.0".
std::string InputEvent::Text() const {
    char buffer[96];
    // %lld needs a long long, and std::int64_t may be another type of the same size.
    const long long f = frame;
    const double x = at.x;
    const double y = at.y;
    const long long id = touch;
    // %s needs a terminated string, which a string_view does not promise.
    const std::string k(KeyName(key));
    switch (kind) {
        case Kind::Move:
            std::snprintf(buffer, sizeof buffer, "%lld move %.1f %.1f", f, x, y);
            break;
        case Kind::Press:
            std::snprintf(buffer, sizeof buffer, "%lld press %.1f %.1f", f, x, y);
            break;
        case Kind::Release:
            std::snprintf(buffer, sizeof buffer, "%lld release", f);
            break;
        case Kind::TouchBegin:
            std::snprintf(buffer, sizeof buffer, "%lld touch-begin %lld %.1f %.1f", f, id, x, y);
            break;
        case Kind::TouchMove:
            std::snprintf(buffer, sizeof buffer, "%lld touch-move %lld %.1f %.1f", f, id, x, y);
            break;
        case Kind::TouchEnd:
            std::snprintf(buffer, sizeof buffer, "%lld touch-end %lld", f, id);
            break;
        case Kind::KeyDown:
            std::snprintf(buffer, sizeof buffer, "%lld key-down %s", f, k.c_str());
            break;
        case Kind::KeyUp:
            std::snprintf(buffer, sizeof buffer, "%lld key-up %s", f, k.c_str());
            break;
        case Kind::FocusLost:
            std::snprintf(buffer, sizeof buffer, "%lld focus-lost", f);
            break;
        case Kind::FocusGained:
            std::snprintf(buffer, sizeof buffer, "%lld focus-gained", f);
            break;
        case Kind::Resize:
            std::snprintf(buffer, sizeof buffer, "%lld resize %dx%d", f, width, height);
            break;
    }
    return buffer;
}

// With 60 slots, the 61st line finds total_ at 60 and overwrites slot 0, the oldest.
void LatestLog::Write(std::string_view line) {
    // assign() reuses the slot's storage: once every slot has held a long line, no allocation.
    ring_[static_cast<std::size_t>(total_ % static_cast<std::int64_t>(kCapacity))].assign(line);
    ++total_;
}

std::vector<std::string> LatestLog::Latest() const {
    std::vector<std::string> lines;
    const std::int64_t capacity = static_cast<std::int64_t>(kCapacity);
    // Oldest first: after 75 lines i runs from 15 to 74, reading slots 15 to 59 and then 0 to 14.
    // After 10 lines the signed difference is -50, so the start is held at 0 and unwritten slots
    // are left out.
    for (std::int64_t i = std::max<std::int64_t>(0, total_ - capacity); i < total_; ++i) {
        lines.push_back(ring_[static_cast<std::size_t>(i % capacity)]);
    }
    return lines;
}

void EventTrace::Add(const InputEvent& event) {
    ring_[static_cast<std::size_t>(total_ % static_cast<std::int64_t>(kCapacity))] = event;
    ++total_;
}

std::vector<InputEvent> EventTrace::Latest() const {
    std::vector<InputEvent> events;
    const std::int64_t capacity = static_cast<std::int64_t>(kCapacity);
    for (std::int64_t i = std::max<std::int64_t>(0, total_ - capacity); i < total_; ++i) {
        events.push_back(ring_[static_cast<std::size_t>(i % capacity)]);
    }
    return events;
}

SoakBackend::SoakBackend(PreferenceStore& prefs, LatestLog& log, EventTrace& trace,
                         const std::int64_t& frame)
    : prefs_(prefs), log_(log), trace_(trace), frame_(frame) {}

// The event is a copy, stamped here. frame_ is a reference, so each call reads the run's current
// frame.
void SoakBackend::Note(InputEvent event) {
    event.frame = frame_;
    trace_.Add(event);
}

void SoakBackend::MovePointer(Vec2 pixels) {
    Note(InputEvent::At(InputEvent::Kind::Move, pixels));
    pointer_ = pixels;
    headless_.MovePointer(pixels);
}

void SoakBackend::PressPointer(Vec2 pixels) {
    Note(InputEvent::At(InputEvent::Kind::Press, pixels));
    pointer_ = pixels;
    mouseDown_ = true;
    headless_.PressPointer(pixels);
}

void SoakBackend::ReleasePointer() {
    Note(InputEvent::Of(InputEvent::Kind::Release));
    mouseDown_ = false;
    headless_.ReleasePointer();
}

void SoakBackend::BeginTouch(std::int64_t id, Vec2 pixels) {
    Note(InputEvent::Touch(InputEvent::Kind::TouchBegin, id, pixels));
    // An id begun twice is listed once, but both begins are noted and forwarded.
    if (std::find(touches_.begin(), touches_.end(), id) == touches_.end()) {
        touches_.push_back(id);
    }
    headless_.BeginTouch(id, pixels);
}

void SoakBackend::MoveTouch(std::int64_t id, Vec2 pixels) {
    Note(InputEvent::Touch(InputEvent::Kind::TouchMove, id, pixels));
    headless_.MoveTouch(id, pixels);
}

void SoakBackend::EndTouch(std::int64_t id) {
    Note(InputEvent::Touch(InputEvent::Kind::TouchEnd, id));
    // An id that is not held leaves the list as it was; the end is still noted and forwarded.
    touches_.erase(std::remove(touches_.begin(), touches_.end(), id), touches_.end());
    headless_.EndTouch(id);
}

void SoakBackend::PressKey(Key key) {
    Note(InputEvent::OfKey(InputEvent::Kind::KeyDown, key));
    keys_[static_cast<std::size_t>(key)] = true;
    headless_.PressKey(key);
}

void SoakBackend::ReleaseKey(Key key) {
    Note(InputEvent::OfKey(InputEvent::Kind::KeyUp, key));
    keys_[static_cast<std::size_t>(key)] = false;
    headless_.ReleaseKey(key);
}

// Going through the scripted methods marks a bot's key as held, so ReleaseEverything lets go of it
// too.
void SoakBackend::InjectKey(Key key, bool down) {
    if (down) {
        PressKey(key);
    } else {
        ReleaseKey(key);
    }
}

void SoakBackend::LoseFocus() {
    Note(InputEvent::Of(InputEvent::Kind::FocusLost));
    // Leaving the app lets go of everything held (HeadlessBackend).
    mouseDown_ = false;
    // The trace gets the one focus-lost event, with no separate release for each finger or key.
    touches_.clear();
    keys_.fill(false);
    away_ = true;
    headless_.LoseFocus();
}

void SoakBackend::GainFocus() {
    Note(InputEvent::Of(InputEvent::Kind::FocusGained));
    away_ = false;
    headless_.GainFocus();
}

void SoakBackend::SetScreen(const ScreenMetrics& screen) {
    Note(InputEvent::Sized(screen.width, screen.height));
    headless_.SetScreenMetrics(screen);
}

// Each release goes through the public method, so it is noted and forwarded like any other input.
// A second call in a row finds nothing held and adds no events.
void SoakBackend::ReleaseEverything() {
    if (mouseDown_) {
        ReleasePointer();
    }
    // EndTouch erases the id, which is what ends this loop. It takes the id by value, so the erase
    // cannot disturb its argument.
    while (!touches_.empty()) {
        EndTouch(touches_.back());
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (keys_[k]) {
            ReleaseKey(static_cast<Key>(k));
        }
    }
    if (away_) {
        GainFocus();
    }
}

}  // namespace tessfall::soak
