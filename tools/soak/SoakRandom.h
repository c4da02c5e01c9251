#pragma once

#include <cstdint>
#include <random>

namespace tessfall::soak {

// The soak's random source: a 64-bit Mersenne Twister with draws of our own making, so that a
// seed gives the same run on every standard library (its distributions promise no sequence).
class SoakRandom {
  public:
    explicit SoakRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, n); 0 when n ≤ 1.
    std::uint64_t Below(std::uint64_t n) {
        if (n <= 1) {
            return 0;
        }
        // The largest multiple of n within 2^64 − 1: draws at or above it would bias low values.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t x = engine_();
        while (x >= limit) {
            x = engine_();
        }
        return x % n;
    }
    // Uniform in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low) + 1));
    }
    // True once in `n` draws on average (always for n ≤ 1).
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }
    // Uniform in [0, 1), 53 bits.
    double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // Uniform in [low, high) as a float.
    float Float(float low, float high) { return low + static_cast<float>(Unit()) * (high - low); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace tessfall::soak
