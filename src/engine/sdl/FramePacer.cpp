#include "engine/sdl/FramePacer.h"

namespace tessfall::engine {

FramePacer::FramePacer(double refreshRate)
    : period_(1.0 / (refreshRate > 0.0 ? refreshRate : kDefaultRefreshRate)) {}

double FramePacer::NextFrameTime(double presentBegin, double presentEnd) {
    const bool waited = presentEnd - presentBegin >= kDisplayWaitShare * period_;
    const bool displayPaces = waited && lastPresentWaited_;
    lastPresentWaited_ = waited;
    if (displayPaces) {
        deadline_ = presentEnd;
        scheduled_ = true;
        return presentEnd;
    }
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

}  // namespace tessfall::engine
