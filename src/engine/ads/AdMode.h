#pragma once

#include <optional>
#include <string_view>

namespace tessfall::engine {

// How the simulated advertising package behaves, chosen by name: the desktop option
// `--ads MODE` and the web page's `?ads=MODE` both go through ParseAdMode.
enum class AdMode {
    Sim,       // "sim": loads take 0.5–1.5 s, every advertisement shows and rewards (default)
    None,      // "none": nothing ever finishes loading
    FailLoad,  // "fail-load": every load fails after the usual delay
    FailShow,  // "fail-show": loads succeed, every full-screen show fails
    NoReward,  // "no-reward": a rewarded card closes by itself at its end, without the reward
    Slow,      // "slow": loads take 10 s
};

// The mode of that exact name (case matters); none for any other text.
std::optional<AdMode> ParseAdMode(std::string_view name);
std::string_view AdModeName(AdMode mode);
// Every name, for usage texts: "sim, none, fail-load, fail-show, no-reward, slow".
inline constexpr std::string_view kAdModeNames = "sim, none, fail-load, fail-show, no-reward, slow";

}  // namespace tessfall::engine
