#pragma once

namespace tessfall {

// The two tuning values of the gesture input, fixed for the life of the process; nothing in the
// game writes them and they are not stored. Read on the frame thread.
class Settings {
  public:
    // The one instance, made with the defaults below on first use.
    static Settings& Instance();

    // Whether a quick downward swipe may drop the shape.
    bool dropGestureEnabled = true;
    // Seconds per logic unit of the last approach to a landing place: once a shape is within
    // one frame's fall of it, it sinks 1 / touchWaitTime units per second.
    float touchWaitTime = 0.95f;
};

}  // namespace tessfall
