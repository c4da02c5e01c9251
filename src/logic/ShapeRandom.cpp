/*
 * Turns the wall clock, shifted to local time, into a 32-bit seed for a ShapeRandom.
 */
#include "logic/ShapeRandom.h"

#include <chrono>
#include <ctime>

namespace tessfall {

std::uint32_t ShapeRandom::ClockSeed() {
    using namespace std::chrono;
    // 100-nanosecond ticks since 0001-01-01, shifted to local time.
    constexpr std::int64_t ticksFromYear1ToUnixEpoch = 621355968000000000LL;
    const std::int64_t ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(
                                   system_clock::now().time_since_epoch())
                                   .count();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::int64_t offsetSeconds = 0;
    // If the conversion fails the offset stays 0, so the seed is taken from UTC instead.
    if (localtime_r(&now, &local) != nullptr) {
        offsetSeconds = local.tm_gmtoff;
    }
    const std::int64_t localTicks = ticks + ticksFromYear1ToUnixEpoch + offsetSeconds * 10000000LL;
    // Dropping the high bits makes the seed wrap every 2^32 ticks, about 429 seconds.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(localTicks));
}

}  // namespace tessfall
