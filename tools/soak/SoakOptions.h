#pragma once

#include "engine/ads/AdMode.h"
#include "soak/Rules.h"
#include "tess/Tess.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessfall::soak {

// Who plays: the greedy bot at the keys (the menus' choices at random), or random input of
// every kind a player has.
enum class Driver { Autoplay, Random };

inline constexpr auto kDriverNames = MakeNameTable<Driver>({
    {Driver::Autoplay, "autoplay"},
    {Driver::Random, "random"},
});

// The advertising package: the simulated one in one of its modes, or the chaos package
// (ChaosAds.h).
struct AdsChoice {
    bool chaos = false;
    engine::AdMode mode = engine::AdMode::Sim;  // when not chaos

    bool operator==(const AdsChoice&) const = default;
};

// A rule broken on purpose, for the soak's own tests: from frame `frame` on, at the first
// moment the state allows it, the run does what breaks `rule` (Job.cpp, Sabotage).
struct Sabotage {
    Rule rule = Rule::Crash;
    std::int64_t frame = 0;

    bool operator==(const Sabotage&) const = default;
};

// One run of the app (a job): everything that decides it, so that a record of these replays it
// exactly.
struct JobOptions {
    Tess::TessTypes tess = Tess::TessTypes::Tri1;
    std::uint32_t seed = 1;
    std::int64_t frames = 100000;
    Driver driver = Driver::Random;
    AdsChoice ads;
    // The preference file (engine/sdl/PrefsFile.h) the app keeps its best in; empty: in memory.
    std::string prefs;
    // Frames between two way-out probes, on average; 0: none.
    std::int64_t probeEvery = 500;
    std::optional<Sabotage> sabotage;

    bool operator==(const JobOptions&) const = default;
};

}  // namespace tessfall::soak
