#include "engine/sdl/FramePacer.h"

#include <algorithm>

namespace tessfall::engine {

FramePacer::FramePacer(double refreshRate)
    : period_(1.0 / (refreshRate > 0.0 ? refreshRate : kDefaultRefreshRate)) {}

double FramePacer::NextFrameTime(double presentBegin, double presentEnd) {
    const bool waited = presentEnd - presentBegin >= kDisplayWaitShare * period_;
    const bool twoWaited = waited && lastPresentWaited_;
    const bool held =
        !hasLastPresent_ || presentEnd - lastPresentEnd_ >= kDisplayHoldShare * period_;
    lastPresentWaited_ = waited;
    lastPresentEnd_ = presentEnd;
    hasLastPresent_ = true;

    if (mode_ != Mode::kSleeps) {
        if (held) {
            if (mode_ == Mode::kTrial) {
                mode_ = Mode::kDisplayPaces;
                pacedFrames_ = 0;
            }
            // A long stretch of pacing: should it stop, trials may soon find it again.
            if (++pacedFrames_ >= kMaxTrialSpacing) {
                trialSpacing_ = 1;
            }
            deadline_ = presentEnd;
            scheduled_ = true;
            return presentEnd;
        }
        // This present ended too soon after the one before for a display to have held it.
        mode_ = Mode::kSleeps;
        PostponeTrials();
        return Schedule(presentEnd);
    }
    const double next = Schedule(presentEnd);
    if (framesUntilTrial_ > 0) {
        --framesUntilTrial_;
        return next;
    }
    if (twoWaited) {
        // The frame the schedule would begin at `next` begins now instead.
        mode_ = Mode::kTrial;
        return presentEnd;
    }
    return next;
}

double FramePacer::NextFrameTimeUnpresented(double now) {
    if (mode_ == Mode::kTrial) {
        mode_ = Mode::kSleeps;
    }
    // Two long presents must come in a row, with no still frame between, to start a trial.
    lastPresentWaited_ = false;
    return Schedule(now);
}

void FramePacer::Restart() {
    scheduled_ = false;
    hasLastPresent_ = false;
    lastPresentWaited_ = false;
    if (mode_ == Mode::kTrial) {
        mode_ = Mode::kSleeps;
    }
}

double FramePacer::Schedule(double presentEnd) {
    if (!scheduled_) {
        deadline_ = presentEnd;
        scheduled_ = true;
    }
    deadline_ += period_;
    if (deadline_ >= presentEnd) {
        return deadline_;
    }
    if (presentEnd - deadline_ > period_) {
        deadline_ = presentEnd;
    }
    return presentEnd;
}

void FramePacer::PostponeTrials() {
    framesUntilTrial_ = trialSpacing_;
    trialSpacing_ = std::min(2 * trialSpacing_, kMaxTrialSpacing);
}

}  // namespace tessfall::engine
