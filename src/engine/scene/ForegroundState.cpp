#include "engine/scene/ForegroundState.h"

namespace tessfall::engine {

void ForegroundState::SetAway(unsigned reason, bool away) {
    if (away) {
        reasons_ |= reason;
        awaySincePump_ = true;
    } else {
        reasons_ &= ~reason;
    }
}

void ForegroundState::EndPump() {
    inForeground_ = reasons_ == 0 && !awaySincePump_;
    // Still away at the end of this pump: the next frame's interval begins away.
    awaySincePump_ = reasons_ != 0;
}

}  // namespace tessfall::engine
