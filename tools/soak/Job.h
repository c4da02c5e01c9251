#pragma once

#include "soak/ChaosAds.h"
#include "soak/Rules.h"
#include "soak/SoakOptions.h"
#include "soak/Watch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessfall::soak {

// What one job ran and found.
struct JobResult {
    JobOptions options;
    std::optional<Broken> broken;
    std::int64_t frames = 0;
    double seconds = 0.0;  // wall time of the frames, probes' waits included
    std::int64_t gamesStarted = 0;
    std::int64_t launches = 0;  // starts of the app (QUIT ends one, the next begins)
    std::int64_t probes = 0;
    std::int64_t probeFrames = 0;  // frames the probes that came back ran, together
    std::int64_t inputEvents = 0;
    WatchFigures watch;
    ChaosAds::Stats chaos;       // over every start
    std::int64_t rssWarmKb = 0;  // resident set once warm (after a tenth of the frames)
    std::int64_t rssEndKb = 0;
    std::int64_t peakRssKb = 0;  // the highest of the samples (every 4096 frames) and the end
    // For the record of a broken rule: the latest input events and debug-log lines.
    std::vector<std::string> input;
    std::vector<std::string> log;
};

// Runs the whole app for options.frames frames (or to the first broken rule) with the
// options' player and advertising package, checking every rule at every frame and probing for
// a way out now and then: each probe plays on a copy of the whole process (fork), so that it
// changes nothing in the run. `progress`, when given, hears the frame count after every frame.
// Exceptions out of the app end the job as a crash.
JobResult RunJob(const JobOptions& options, const std::function<void(std::int64_t)>& progress = {});

}  // namespace tessfall::soak
