#pragma once

#include "engine/audio/EffectPatches.h"
#include "platform/Audio.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tessfall::engine::audio {

// The effects' synthesiser and mixer: a fixed set of voices, each sounding one tone of a
// patch (EffectPatches.h), summed into mono samples at one sample rate. One thread only; no
// allocation, no lock and no system call after construction, so an audio callback can run it.
//
// When every voice is busy, a new tone takes the voice nearest the end of its own tone (the
// oldest of a tie), which is then almost silent. The sum goes through a soft limiter: however many
// effects play at once, samples stay within (−1, 1). Muting fades the output out over kFadeSeconds,
// then drops every tone; unmuting fades back in.
class EffectSynth {
  public:
    static constexpr int kVoiceCount = 32;
    static constexpr float kFadeSeconds = 0.01f;
    static constexpr float kAttackSeconds = 0.004f;

    explicit EffectSynth(int sampleRate);

    int SampleRate() const { return sampleRate_; }
    // Starts the effect's tones from the next sample rendered.
    void Start(SoundEffect effect, int rows);
    void SetMuted(bool muted) { muted_ = muted; }
    // Writes `frames` samples, each into `channels` consecutive floats of `out`.
    void Render(float* out, int frames, int channels);
    // No tone sounding or waiting to sound.
    bool IsIdle() const { return activeVoices_ == 0; }
    int ActiveVoices() const { return activeVoices_; }

  private:
    struct Voice {
        bool active = false;
        std::uint32_t serial = 0;  // tones started before it, it included
        Wave wave = Wave::Sine;
        int decayPower = 2;
        std::int32_t wait = 0;      // samples until it sounds
        std::int32_t length = 0;    // samples it sounds
        std::int32_t position = 0;  // samples sounded
        std::int32_t attack = 1;    // samples of the rise
        float phase = 0.0f;         // 0 … 1 of a period
        float step = 0.0f;          // phase per sample
        float glide = 1.0f;         // step's factor per sample
        float gain = 0.0f;
    };
    static constexpr int kBlock = 256;  // samples mixed at a time

    Voice& FreeVoice();
    // Adds up to `count` samples of the voice to mix_ from `offset` on.
    void MixVoice(Voice& voice, int offset, int count);
    void RenderBlock(float* out, int frames, int channels);

    int sampleRate_;
    std::array<Voice, kVoiceCount> voices_{};
    int activeVoices_ = 0;
    std::uint32_t serial_ = 0;
    std::array<float, kBlock> mix_{};
    bool muted_ = false;
    float level_ = 1.0f;  // the fade's gain, 0 … 1
    float fadeStep_;      // per sample
};

// One effect alone, from its first sample to its last (the web's buffers, tests).
std::vector<float> RenderEffect(SoundEffect effect, int rows, int sampleRate);

}  // namespace tessfall::engine::audio
