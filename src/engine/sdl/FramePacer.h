#pragma once

namespace tessfall::engine {

// Keeps a desktop frame loop at the display's rate when presenting does not wait for the
// display (no working vsync: a virtual X server, a driver that ignores the swap interval), by
// sleeping to a deadline one display period after the previous deadline. Sleeping to deadlines
// rather than for a fixed delay keeps frame times even: the time a frame takes and a sleep's
// overshoot do not add up from frame to frame.
//
// When presents wait for the display, the display paces the loop: no sleep is added (a sleep
// could end just after a refresh and miss it) and the schedule restarts from each present. A
// long present alone does not show that: a virtual X server renders and copies the frame in its
// present, which takes as long as a wait would. So two long presents in a row only start a
// trial: one frame without sleep. The display paces if that frame's present ended at least
// nearly a period after the one before; the loop then runs without sleeping for as long as
// every present does. A trial that fails costs one early frame within the schedule, and the
// frames before the next trial double (up to kMaxTrialSpacing), so the rate stays the
// display's.
//
// Times are seconds on one monotonic clock. Pure arithmetic: the caller sleeps.
class FramePacer {
  public:
    // The rate when the display does not say (Hz).
    static constexpr double kDefaultRefreshRate = 60.0;
    // A present that took at least this share of a period may have waited for the display.
    static constexpr double kDisplayWaitShare = 0.3;
    // Presents the display holds end at least this share of a period apart. (A display faster
    // than the rate given is therefore paced by sleeping, at the rate given.)
    static constexpr double kDisplayHoldShare = 0.9;
    // The most frames between two trials of the display's pacing.
    static constexpr int kMaxTrialSpacing = 1024;

    // refreshRate in Hz; 0 or less (unknown) means kDefaultRefreshRate.
    explicit FramePacer(double refreshRate);

    double Period() const { return period_; }

    // Called after each present with the times it began and ended; returns the time the next
    // frame should begin: presentEnd when it is due at once, later when the loop must sleep.
    // A loop more than one period behind its schedule starts a new one there instead of
    // hurrying to catch up.
    double NextFrameTime(double presentBegin, double presentEnd);
    // Whether the display paces the loop now (no sleeps).
    bool DisplayPaces() const { return mode_ == Mode::kDisplayPaces; }
    // Called after a frame that drew nothing and presented nothing (a still screen), at `now`;
    // returns the time the next frame should begin: one period on the schedule, which the
    // display no longer keeps. A trial under way is left undecided.
    double NextFrameTimeUnpresented(double now);
    // Forgets the schedule (after frames stopped, e.g. while the window was hidden).
    void Restart();

  private:
    enum class Mode {
        kSleeps,        // to deadlines on the schedule
        kTrial,         // the last frame began without sleep, to see whether the display paces
        kDisplayPaces,  // no sleeps while presents end a period apart
    };

    // The next deadline on the schedule, and the time to begin the next frame by it.
    double Schedule(double presentEnd);
    // A trial found no pacing, or the pacing stopped: the next trial waits twice as long.
    void PostponeTrials();

    double period_;
    double deadline_ = 0.0;
    bool scheduled_ = false;
    Mode mode_ = Mode::kSleeps;
    double lastPresentEnd_ = 0.0;
    bool hasLastPresent_ = false;
    bool lastPresentWaited_ = false;
    int trialSpacing_ = 1;      // frames from a failed trial to the next
    int framesUntilTrial_ = 0;  // while counting down, no trial begins
    int pacedFrames_ = 0;       // frames paced by the display since the last trial
};

}  // namespace tessfall::engine
