/*
 * Folds mouse, touch and key events into held state plus one-frame edges. Calls that can change
 * the primary button sample PrimaryDown first, alter the mouse flag or finger list, then pass the
 * old value to NotePrimary, which records an edge when the combined state really changed. Edges
 * gather until BeginFrame clears them, so a press and a release that arrive between two frames
 * both show.
 */
#include "engine/scene/InputState.h"

namespace tessfall::engine {

namespace {

// Gives -1 for Key::Count and values outside the enum; callers must test for it before indexing
// the key arrays.
int KeyIndex(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < static_cast<int>(Key::Count) ? i : -1;
}

}  // namespace

// Held keys, the mouse button and fingers carry over; clearing them here would lose input still
// down.
void InputState::BeginFrame() {
    pointerPressed_ = false;
    pointerReleased_ = false;
    keyPressed_.fill(false);
    keyReleased_.fill(false);
}

void InputState::NotePrimary(bool wasDown) {
    const bool down = PrimaryDown();
    if (down && !wasDown) {
        pointerPressed_ = true;
    } else if (!down && wasDown) {
        pointerReleased_ = true;
    }
}

void InputState::SetPointerPosition(Vec2 pixels) {
    // While fingers are down the pointer is the first finger's, not the mouse's.
    if (touchCount_ == 0) {
        pointer_ = pixels;
    }
}

void InputState::SetMouseButton(bool down) {
    const bool was = PrimaryDown();
    mouseDown_ = down;
    NotePrimary(was);
}

int InputState::FindTouch(std::int64_t id) const {
    for (int i = 0; i < touchCount_; ++i) {
        if (touches_[i].id == id) {
            return i;
        }
    }
    return -1;
}

void InputState::BeginTouch(std::int64_t id, Vec2 pixels) {
    if (FindTouch(id) >= 0) {
        MoveTouch(id, pixels);
        return;
    }
    if (touchCount_ >= kMaxTouches) {
        return;
    }
    const bool was = PrimaryDown();
    touches_[touchCount_++] = Touch{id, pixels};
    pointer_ = touches_[0].position;
    NotePrimary(was);
}

void InputState::MoveTouch(std::int64_t id, Vec2 pixels) {
    const int i = FindTouch(id);
    if (i < 0) {
        return;
    }
    touches_[i].position = pixels;
    if (i == 0) {
        pointer_ = pixels;
    }
}

void InputState::EndTouch(std::int64_t id) {
    const int i = FindTouch(id);
    if (i < 0) {
        return;
    }
    const bool was = PrimaryDown();
    const Vec2 lifted = touches_[i].position;
    // Shifting keeps the fingers in the order they began, which decides who leads the pointer:
    // with ids 7, 8, 9, lifting 7 leaves 8, 9 and the pointer goes to 8.
    for (int k = i + 1; k < touchCount_; ++k) {
        touches_[k - 1] = touches_[k];
    }
    --touchCount_;
    // The pointer moves to the next oldest finger, or stays where the last one lifted.
    pointer_ = touchCount_ > 0 ? touches_[0].position : (i == 0 ? lifted : pointer_);
    NotePrimary(was);
}

void InputState::SetKey(Key key, bool down) {
    const int i = KeyIndex(key);
    if (i < 0 || keyHeld_[i] == down) {
        return;
    }
    keyHeld_[i] = down;
    (down ? keyPressed_ : keyReleased_)[i] = true;
}

// With the finger list emptied, a late EndTouch for one of those ids finds nothing and raises no
// second release. The pointer stays where it was.
void InputState::ReleaseAll() {
    const bool was = PrimaryDown();
    mouseDown_ = false;
    touchCount_ = 0;
    NotePrimary(was);
    for (int i = 0; i < kKeyCount; ++i) {
        if (keyHeld_[i]) {
            keyHeld_[i] = false;
            keyReleased_[i] = true;
        }
    }
}

bool InputState::IsKeyPressed(Key key) const {
    const int i = KeyIndex(key);
    return i >= 0 && keyPressed_[i];
}

bool InputState::IsKeyHeld(Key key) const {
    const int i = KeyIndex(key);
    return i >= 0 && keyHeld_[i];
}

bool InputState::IsKeyReleased(Key key) const {
    const int i = KeyIndex(key);
    return i >= 0 && keyReleased_[i];
}

}  // namespace tessfall::engine
