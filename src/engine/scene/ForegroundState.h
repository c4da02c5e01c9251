#pragma once

namespace tessfall::engine {

// Whether the player is with the app, kept by a backend from the reasons it knows for being
// away (window focus lost, minimised or hidden; page hidden or blurred). Reasons are bits of the
// backend's choosing; the app is away while any is set.
//
// A frame sees the app in the foreground only when it was there the whole time since the
// previous event pump: a window minimised and restored between two frames, or a page hidden
// while no frames ran, still gives the next frame "away", so the game pauses even when the
// player is already back by the time a frame runs.
class ForegroundState {
  public:
    void SetAway(unsigned reason, bool away);
    // Whether any reason holds at this moment (not the frame's value).
    bool IsAwayNow() const { return reasons_ != 0; }
    bool IsAwayFor(unsigned reason) const { return (reasons_ & reason) != 0; }

    // Closes one event pump: fixes the value IsInForeground reports until the next one.
    void EndPump();
    // The frame's value, fixed by the latest EndPump; true before the first.
    bool IsInForeground() const { return inForeground_; }

  private:
    unsigned reasons_ = 0;
    bool awaySincePump_ = false;
    bool inForeground_ = true;
};

}  // namespace tessfall::engine
