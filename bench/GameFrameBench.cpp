// One whole game frame on the headless backend: the input translation, the rules' step, the
// view's update, the HUD's, the scene's update walk and the draw submission (the null renderer
// draws nothing), on a 9:19.5 phone screen, with the autoplay pressing keys on a well kept
// filled up to the water mark (GameBench.h), for Tri1 (first argument 1) and Hexa2 (4). The
// autoplay's own thinking after each frame is left out of the times and the counts. The second
// argument is the sound: 0, the headless recording sink; 1, the desktop's synthesiser
// (SynthAudio) with a thread that renders it at the pace of a 48 kHz device, as SDL's audio
// thread does, so the game's effects cross to it while the frames are timed.
//
// Figures per frame: the median and the 99.9th percentile of the frame times (targets 0.3 ms and
// 2 ms), the allocations of the view and the engine (target 0; with sound they include any of
// the audio thread's made meanwhile) and, apart, the rules' own (RulesStepTag.cpp), the block
// objects shown, the games played and, with sound, the effects played per second of game time
// and the triggers the ring dropped: frames here run hundreds of times faster than the game's
// 60 a second while the audio thread keeps a device's pace, so the ring of 63 triggers fills
// between two renders here as it never does at 60 frames a second.
//   build/native-release/bench/game_frame_bench

#include "AllocationCounter.h"
#include "GameBench.h"
#include "engine/audio/SynthAudio.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace tessfall::bench {
namespace {

// Long enough for the pool to hold as many digits, dust and ghost tiles as play shows at once
// and for every buffer to reach its size.
constexpr int kWarmUpFrames = 3000;

// The desktop's sound output without a device: SDL's audio thread stood in for by one that
// renders 512 stereo frames every 512 / 48 000 s.
class PacedAudioThread {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kFrames = 512;

    PacedAudioThread() : buffer_(static_cast<std::size_t>(kFrames) * 2) {
        thread_ = std::thread([this] { Run(); });
    }
    ~PacedAudioThread() {
        stop_ = true;
        thread_.join();
    }
    engine::audio::SynthAudio& Audio() { return audio_; }

  private:
    void Run() {
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(kFrames) / kRate));
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            audio_.Render(buffer_.data(), kFrames, 2);
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    engine::audio::SynthAudio audio_{kRate};
    std::vector<float> buffer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Counts what the game plays, passing it on to the output.
class CountingAudio final : public Audio {
  public:
    explicit CountingAudio(Audio& output) : output_(output) {}
    void Play(SoundEffect effect, int rows) override {
        ++played;
        output_.Play(effect, rows);
    }
    void SetMuted(bool muted) override { output_.SetMuted(muted); }
    bool IsMuted() const override { return output_.IsMuted(); }

    long long played = 0;

  private:
    Audio& output_;
};

void BM_GameFrame(benchmark::State& state) {
    const auto tess = static_cast<Tess::TessTypes>(state.range(0));
    const bool sound = state.range(1) != 0;
    engine::HeadlessBackend backend;
    std::unique_ptr<PacedAudioThread> output;
    std::unique_ptr<CountingAudio> counting;
    if (sound) {
        output = std::make_unique<PacedAudioThread>();
        counting = std::make_unique<CountingAudio>(output->Audio());
        backend.UseAudio(counting.get());
    }
    ScreenMetrics phone;
    phone.width = 1170;
    phone.height = 2532;
    phone.safeArea = {0.0f, 102.0f, 1170.0f, 2532.0f - 141.0f - 102.0f};
    phone.displayScale = 3.0f;
    backend.SetScreenMetrics(phone);
    engine::FrameLoop loop(backend);
    BenchGame game(loop, tess, 20240601u);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        loop.RunFrame();
        game.AfterFrame();
        backend.Log().Clear();
        backend.Recording().Clear();
    }
    const long long playedBefore = counting ? counting->played : 0;

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long long allocations = 0;
    long long rulesAllocations = 0;
    long long blocks = 0;
    const int gamesBefore = game.GamesStarted();
    for (auto _ : state) {
        const long long all = AllocationCount();
        const long long rules = TaggedAllocationCount();
        const auto start = std::chrono::steady_clock::now();
        loop.RunFrame();
        const auto end = std::chrono::steady_clock::now();
        allocations += AllocationCount() - all;
        rulesAllocations += TaggedAllocationCount() - rules;
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        blocks += game.BlocksShown();
        game.AfterFrame();
        // The headless log keeps every trace line, and the recording sink every effect; both
        // kept short here, as a player's log is.
        backend.Log().Clear();
        backend.Recording().Clear();
    }
    const double frames = static_cast<double>(micros.size());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99.9_us"] = Percentile(micros, 0.999);
    state.counters["max_us"] = Percentile(micros, 1.0);
    state.counters["view_engine_allocs_per_frame"] =
        static_cast<double>(allocations - rulesAllocations) / frames;
    state.counters["rules_allocs_per_frame"] = static_cast<double>(rulesAllocations) / frames;
    state.counters["blocks_shown"] = static_cast<double>(blocks) / frames;
    state.counters["games"] = game.GamesStarted() - gamesBefore + 1;
    if (counting) {
        state.counters["effects_per_s"] =
            static_cast<double>(counting->played - playedBefore) / frames * 60.0;
        state.counters["dropped"] = static_cast<double>(output->Audio().DroppedTriggers());
    }
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"tess", "sound"})
    ->Args({static_cast<int>(Tess::TessTypes::Tri1), 0})
    ->Args({static_cast<int>(Tess::TessTypes::Tri1), 1})
    ->Args({static_cast<int>(Tess::TessTypes::Hexa2), 0})
    ->Args({static_cast<int>(Tess::TessTypes::Hexa2), 1})
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessfall::bench

BENCHMARK_MAIN();
