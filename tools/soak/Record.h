#pragma once

#include "soak/Rules.h"
#include "soak/SoakOptions.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::soak {

// Bad input to the tool (an option, a record file): exit status 2.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a run leaves when a rule breaks, and what --replay reads: the job's options and seed,
// which decide every frame of it (the players, the chaos package and the probes draw from the
// seed's streams, the clock is scripted), so running them again replays the run exactly; the
// rule broken, at which frame; and for a reader, the latest input and debug-log lines before
// it. JSON:
//   {"tool": "tessfall-soak", "tess": "Tri1", "seed": 7, "frames": 100000,
//    "driver": "random", "ads": "chaos", "prefs": "", "probeEvery": 500,
//    "sabotage": null, "broken": {"rule": "one-menu", "frame": 4711, "detail": "..."},
//    "input": ["4705 press 120.5 800.0", ...], "log": ["ShowRewarded: Show", ...]}
struct Record {
    JobOptions options;
    std::optional<Broken> broken;
    std::vector<std::string> input;
    std::vector<std::string> log;
};

std::string FormatRecord(const Record& record);
// Throws InputError for text that is not such a record.
Record ParseRecord(std::string_view text);
void WriteRecordFile(const std::string& path, const Record& record);
Record ReadRecordFile(const std::string& path);

// "sim", "none", ... or "chaos"; ParseAds throws InputError for another name.
std::string AdsName(const AdsChoice& ads);
AdsChoice ParseAds(std::string_view name);
// "RULE" or "RULE@FRAME"; throws InputError.
Sabotage ParseSabotage(std::string_view text);

}  // namespace tessfall::soak
