#pragma once

#include "engine/audio/EffectSynth.h"
#include "engine/audio/SpscQueue.h"
#include "platform/Audio.h"

#include <atomic>
#include <cstdint>

namespace tessfall::engine::audio {

// The Audio of an output that pulls samples from its own thread (SDL's audio callback, a
// benchmark's stand-in). Two threads meet here and share no lock: the engine's thread calls
// Play and SetMuted, which only push a trigger onto a lock-free ring or store an atomic flag;
// the output's thread calls Render, which takes the triggers in order, starts their effects
// and synthesises (EffectSynth). Neither side ever waits for the other or allocates.
//
// A trigger that finds the ring full (more than kQueueCapacity − 1 effects between two
// renders, which a frame never asks for) is dropped and counted.
class SynthAudio final : public Audio {
  public:
    static constexpr std::size_t kQueueCapacity = 64;

    explicit SynthAudio(int sampleRate = 48000);

    // Before the output's thread first renders (the device's rate is known only once it is
    // open); never while it renders.
    void SetSampleRate(int sampleRate);
    int SampleRate() const { return synth_.SampleRate(); }

    // Audio, on the engine's thread.
    void Play(SoundEffect effect, int rows = 0) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return muted_.load(std::memory_order_relaxed); }

    // On the output's thread: `frames` samples, each repeated over `channels` interleaved
    // floats.
    void Render(float* out, int frames, int channels);

    // Triggers dropped on a full ring since the start.
    std::int64_t DroppedTriggers() const { return dropped_.load(std::memory_order_relaxed); }
    // The synthesiser, for tests that render on one thread.
    const EffectSynth& Synth() const { return synth_; }

  private:
    struct Trigger {
        SoundEffect effect = SoundEffect::Turn;
        std::int16_t rows = 0;
    };

    SpscQueue<Trigger, kQueueCapacity> triggers_;
    std::atomic<bool> muted_{false};
    std::atomic<std::int64_t> dropped_{0};
    EffectSynth synth_;  // the output's thread's alone
};

}  // namespace tessfall::engine::audio
