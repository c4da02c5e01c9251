#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace tessfall {

// A source of shape draws: returns a uniform integer in [0, n) for n ≥ 1. Tests, benchmarks and
// replays pass their own to make a game repeat exactly.
using RandomSource = std::function<int(int n)>;

// The default generator: a 32-bit Mersenne Twister with a rejection step, so a seed gives the
// same sequence on every standard library (std::uniform_int_distribution does not promise that).
class ShapeRandom {
  public:
    explicit ShapeRandom(std::uint32_t seed) : engine(seed) {}

    // Uniform in [0, n); 0 when n ≤ 1.
    int Next(int n) {
        if (n <= 1) {
            return 0;
        }
        const std::uint32_t range = static_cast<std::uint32_t>(n);
        // The largest multiple of n that fits in 2^32; draws at or above it would bias low ids.
        const std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
        std::uint64_t x = engine();
        while (x >= limit) {
            x = engine();
        }
        return static_cast<int>(x % range);
    }

    // The low 32 bits of the local time as a count of 100-nanosecond ticks.
    static std::uint32_t ClockSeed();

  private:
    std::mt19937 engine;
};

}  // namespace tessfall
