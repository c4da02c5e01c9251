#pragma once

namespace tessfall::engine {

// Keeps a desktop frame loop at the display's rate when presenting does not wait for the
// display (no working vsync: a virtual X server, a driver that ignores the swap interval), by
// sleeping to a deadline one display period after the previous deadline. Sleeping to deadlines
// rather than for a fixed delay keeps frame times even: the time a frame takes and a sleep's
// overshoot do not add up from frame to frame. When presents wait for the display (two in a row
// took a good share of a period: one slow present is a busy window system, not vsync), the
// display paces the loop: no sleep is added and the schedule restarts from that present.
//
// Times are seconds on one monotonic clock. Pure arithmetic: the caller sleeps.
class FramePacer {
  public:
    // The rate when the display does not say (Hz).
    static constexpr double kDefaultRefreshRate = 60.0;
    // A present that took at least this share of a period may have waited for the display.
    static constexpr double kDisplayWaitShare = 0.3;

    // refreshRate in Hz; 0 or less (unknown) means kDefaultRefreshRate.
    explicit FramePacer(double refreshRate);

    double Period() const { return period_; }

    // Called after each present with the times it began and ended; returns the time the next
    // frame should begin: presentEnd when it is due at once, later when the loop must sleep.
    // A loop more than one period behind its schedule starts a new one there instead of
    // hurrying to catch up.
    double NextFrameTime(double presentBegin, double presentEnd);
    // Forgets the schedule (after frames stopped, e.g. while the window was hidden).
    void Restart() { scheduled_ = false; }

  private:
    double period_;
    double deadline_ = 0.0;
    bool scheduled_ = false;
    bool lastPresentWaited_ = false;
};

}  // namespace tessfall::engine
