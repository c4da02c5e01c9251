/*
 * Converts between modes and their option names by searching one table in both directions, so a
 * name that parses to a mode is also the name given back for it.
 */
#include "engine/ads/AdMode.h"

#include <array>
#include <utility>

namespace tessfall::engine {

namespace {

// A new mode needs a row here and a larger array size; kAdModeNames in the header is a separate
// list.
constexpr std::array<std::pair<AdMode, std::string_view>, 6> kNames{{
    {AdMode::Sim, "sim"},
    {AdMode::None, "none"},
    {AdMode::FailLoad, "fail-load"},
    {AdMode::FailShow, "fail-show"},
    {AdMode::NoReward, "no-reward"},
    {AdMode::Slow, "slow"},
}};

}  // namespace

std::optional<AdMode> ParseAdMode(std::string_view name) {
    for (const auto& [mode, text] : kNames) {
        if (text == name) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string_view AdModeName(AdMode mode) {
    for (const auto& [m, text] : kNames) {
        if (m == mode) {
            return text;
        }
    }
    return "sim";
}

}  // namespace tessfall::engine
