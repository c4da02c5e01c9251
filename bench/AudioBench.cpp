// The desktop's audio callback without a device: SynthAudio rendering 512 stereo frames at
// 48 kHz, as SDL's audio thread asks for them, while the game's thread plays effects into it.
//
// Figures per callback: the median and the slowest render time, the share of the callback's
// real-time budget (512 / 48 000 s) the median takes, and the allocations (target 0), over
//   BM_AudioCallback/0  a busy game's effects: a new one every 12th callback (about 8 a
//                       second, a drag's run of side steps), cycling through every effect
//   BM_AudioCallback/1  the worst case: every voice sounding, refilled each callback
//   build/native-release/bench/audio_bench

#include "AllocationCounter.h"
#include "engine/audio/EffectPatches.h"
#include "engine/audio/SynthAudio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tessfall::bench {
namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 512;
constexpr int kWarmUpCallbacks = 200;

double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

void BM_AudioCallback(benchmark::State& state) {
    const bool crowded = state.range(0) != 0;
    engine::audio::SynthAudio audio(kRate);
    std::vector<float> buffer(static_cast<std::size_t>(kFrames) * 2);
    int variant = 0;
    long long callback = 0;
    const auto play = [&] {
        if (crowded) {
            for (int i = 0; i < engine::audio::kVariantCount; ++i) {
                const engine::audio::Variant v = engine::audio::VariantAt(i);
                audio.Play(v.effect, v.rows);
            }
        } else if (callback % 12 == 0) {
            const engine::audio::Variant v = engine::audio::VariantAt(variant);
            audio.Play(v.effect, v.rows);
            variant = (variant + 1) % engine::audio::kVariantCount;
        }
        ++callback;
    };
    for (int i = 0; i < kWarmUpCallbacks; ++i) {
        play();
        audio.Render(buffer.data(), kFrames, 2);
    }

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long long allocations = 0;
    long long voices = 0;
    for (auto _ : state) {
        play();
        const long long before = AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        audio.Render(buffer.data(), kFrames, 2);
        const auto end = std::chrono::steady_clock::now();
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(buffer.data());
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        voices += audio.Synth().ActiveVoices();
    }
    const double callbacks = static_cast<double>(micros.size());
    const double budget = 1e6 * kFrames / kRate;
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["max_us"] = Percentile(micros, 1.0);
    state.counters["budget_share_%"] = 100.0 * Percentile(micros, 0.5) / budget;
    state.counters["allocs_per_callback"] = static_cast<double>(allocations) / callbacks;
    state.counters["voices"] = static_cast<double>(voices) / callbacks;
    state.counters["dropped"] = static_cast<double>(audio.DroppedTriggers());
}
BENCHMARK(BM_AudioCallback)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessfall::bench

BENCHMARK_MAIN();
