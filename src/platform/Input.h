#pragma once

#include "core/Vec2.h"

namespace tessfall {

// The keys the engine tracks. Backends map their own key codes onto these.
enum class Key : int {
    Q,
    E,
    A,
    D,
    S,
    W,
    Space,
    Escape,
    Enter,
    Left,
    Right,
    Up,
    Down,
    Count  // number of keys, not a key
};

// The pointer and keys as seen in the current frame. "Pressed" and "released" are edges: true
// only in the frame in which the change happened (both can be true in one frame, a tap). The
// primary button is the left mouse button or any touch: the first touch acts as the pointer, and
// the button is held while at least one finger is down.
class Input {
  public:
    virtual ~Input() = default;

    // The primary button went down in this frame.
    virtual bool IsPointerPressed() const = 0;
    // The primary button went up in this frame.
    virtual bool IsPointerReleased() const = 0;
    // The primary button is down at the end of this frame's events.
    virtual bool IsPointerHeld() const = 0;
    // Pixels of the drawable, origin at the bottom-left corner, y up; the last known position
    // when no pointer is down (a lifted finger leaves it where it was).
    virtual Vec2 PointerPosition() const = 0;
    // Fingers down now (0 with a mouse).
    virtual int TouchCount() const = 0;

    virtual bool IsKeyPressed(Key key) const = 0;
    virtual bool IsKeyHeld(Key key) const = 0;
    virtual bool IsKeyReleased(Key key) const = 0;
};

}  // namespace tessfall
