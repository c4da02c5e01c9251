#pragma once

#include "core/Vec2.h"
#include "platform/Input.h"

#include <array>
#include <cstdint>

namespace tessfall::engine {

// The engine's input state: backends feed it their events (in PumpEvents), the game reads it
// through Input. All positions are drawable pixels, origin bottom-left, y up — backends convert
// from their own conventions (window points, top-left origin) before calling.
//
// Mouse and touch share the primary button: it is held while the left mouse button is down or
// any finger is, so a backend that also receives mouse events synthesised from touches does not
// count a press twice (it should still drop them, as their positions lag). The pointer follows
// the mouse, or the first finger down while fingers are down; when that finger lifts it follows
// the next oldest one. At most kMaxTouches fingers are tracked; further ones are ignored.
class InputState final : public Input {
  public:
    static constexpr int kMaxTouches = 10;

    // Clears this frame's edges; the frame loop calls it before the backend pumps events.
    void BeginFrame();

    void SetPointerPosition(Vec2 pixels);
    void SetMouseButton(bool down);
    // Finger ids are the backend's; a repeated begin of a known id counts as a move.
    void BeginTouch(std::int64_t id, Vec2 pixels);
    void MoveTouch(std::int64_t id, Vec2 pixels);
    // Unknown ids are ignored.
    void EndTouch(std::int64_t id);
    // Repeated downs of a held key (auto-repeat) change nothing.
    void SetKey(Key key, bool down);
    // Lets go of every button, finger and key (window lost focus, page hidden): each held one
    // reports released in this frame.
    void ReleaseAll();

    // Input
    bool IsPointerPressed() const override { return pointerPressed_; }
    bool IsPointerReleased() const override { return pointerReleased_; }
    bool IsPointerHeld() const override { return PrimaryDown(); }
    Vec2 PointerPosition() const override { return pointer_; }
    int TouchCount() const override { return touchCount_; }
    bool IsKeyPressed(Key key) const override;
    bool IsKeyHeld(Key key) const override;
    bool IsKeyReleased(Key key) const override;

  private:
    struct Touch {
        std::int64_t id;
        Vec2 position;
    };
    bool PrimaryDown() const { return mouseDown_ || touchCount_ > 0; }
    // Records the edge when the primary button's state differs from wasDown.
    void NotePrimary(bool wasDown);
    int FindTouch(std::int64_t id) const;

    Vec2 pointer_{0.0f, 0.0f};
    bool mouseDown_ = false;
    bool pointerPressed_ = false;
    bool pointerReleased_ = false;
    std::array<Touch, kMaxTouches> touches_{};  // [0, touchCount_) in the order they began
    int touchCount_ = 0;
    static constexpr int kKeyCount = static_cast<int>(Key::Count);
    std::array<bool, kKeyCount> keyHeld_{};
    std::array<bool, kKeyCount> keyPressed_{};
    std::array<bool, kKeyCount> keyReleased_{};
};

}  // namespace tessfall::engine
