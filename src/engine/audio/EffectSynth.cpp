/*
 * Turns the tones of an effect into samples. Start copies each tone into a voice, MixVoice adds a
 * voice's share to the block buffer, and RenderBlock applies the mute fade and then the limiter
 * before writing each sample to every channel. Render cuts a request into blocks that fit the
 * buffer. RenderEffect sends a single effect down the same path through a synthesiser of its own.
 */
#include "engine/audio/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessfall::engine::audio {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The limiter passes samples below this unchanged and bends larger ones toward ±1.
constexpr float kLimiterKnee = 0.8f;

float WaveAt(Wave wave, float phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle: {
            // A quarter period on, so that it starts at 0 as the sine does.
            float shifted = phase + 0.25f;
            shifted -= std::floor(shifted);
            // Phase 0 gives 1 - 4 * 0.25 = 0, phase 0.25 gives the peak 1, and phase 0.75 wraps to
            // 0 and gives -1.
            return 1.0f - 4.0f * std::fabs(shifted - 0.5f);
        }
        case Wave::Bell: {
            // sin x + 0.3 sin 2x peaks at about 1.2.
            const float x = kTwoPi * phase;
            return (std::sin(x) + 0.3f * std::sin(2.0f * x)) * (1.0f / 1.2f);
        }
    }
    return 0.0f;
}

float Limit(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude <= kLimiterKnee) {
        return x;
    }
    const float room = 1.0f - kLimiterKnee;
    // Value and slope both match the straight part at the knee, so there is no kink. An input of
    // 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.95.
    const float bent = kLimiterKnee + room * std::tanh((magnitude - kLimiterKnee) / room);
    return x < 0.0f ? -bent : bent;
}

std::int32_t Samples(float seconds, int sampleRate) {
    return static_cast<std::int32_t>(std::lround(seconds * static_cast<float>(sampleRate)));
}

}  // namespace

// fadeStep_ is computed from sampleRate_, which must stay declared before it. At 48000 Hz a full
// fade takes 480 samples.
EffectSynth::EffectSynth(int sampleRate)
    : sampleRate_(std::max(sampleRate, 1)),
      fadeStep_(1.0f / (kFadeSeconds * static_cast<float>(sampleRate_))) {}

// May return a voice that is still active, which the caller overwrites. A tone still waiting has
// done 0, so it gives way last; one at 900 of 1000 samples goes before one at 100 of 200.
EffectSynth::Voice& EffectSynth::FreeVoice() {
    Voice* nearestEnd = &voices_[0];
    float mostDone = -1.0f;
    for (Voice& voice : voices_) {
        if (!voice.active) {
            return voice;
        }
        // Of equally far tones the oldest, so a burst of new ones does not take turns on one.
        const float done = static_cast<float>(voice.position) / static_cast<float>(voice.length);
        if (done > mostDone || (done == mostDone && voice.serial < nearestEnd->serial)) {
            mostDone = done;
            nearestEnd = &voice;
        }
    }
    return *nearestEnd;
}

void EffectSynth::Start(SoundEffect effect, int rows) {
    // Effects started while muted are dropped, not kept for later.
    if (muted_) {
        return;
    }
    const Patch patch = PatchFor(effect, rows);
    for (int i = 0; i < patch.count; ++i) {
        const Tone& tone = patch.tones[static_cast<std::size_t>(i)];
        Voice& voice = FreeVoice();
        // A voice taken from another tone is already counted; counting it again would keep IsIdle
        // from ever becoming true.
        if (!voice.active) {
            ++activeVoices_;
        }
        voice.active = true;
        voice.serial = ++serial_;
        voice.wave = tone.wave;
        voice.decayPower = tone.decayPower;
        voice.wait = Samples(tone.delay, sampleRate_);
        // At least one sample, because the length is a divisor in the glide, the envelope and
        // FreeVoice.
        voice.length = std::max<std::int32_t>(Samples(tone.duration, sampleRate_), 1);
        voice.position = 0;
        // The rise is capped at a quarter of the tone plus one sample: a tone of 100 samples gets
        // at most 26.
        voice.attack =
            std::clamp<std::int32_t>(Samples(kAttackSeconds, sampleRate_), 1, voice.length / 4 + 1);
        voice.phase = 0.0f;
        voice.step = tone.startHz / static_cast<float>(sampleRate_);
        // The length-th root of the pitch ratio, so the factors multiply up to the whole glide:
        // 420 to 210 Hz over 1680 samples gives about 0.99959 each. A gliding tone needs a startHz
        // above 0.
        voice.glide =
            tone.endHz == tone.startHz
                ? 1.0f
                : std::pow(tone.endHz / tone.startHz, 1.0f / static_cast<float>(voice.length));
        voice.gain = tone.gain;
    }
}

void EffectSynth::MixVoice(Voice& voice, int offset, int count) {
    int i = offset;
    // A wait can span blocks: 300 samples use up a block of 256, then the tone enters at position
    // 44 of the next.
    if (voice.wait > 0) {
        const int skipped = std::min<int>(voice.wait, count - i);
        voice.wait -= skipped;
        i += skipped;
    }
    const float length = static_cast<float>(voice.length);
    const float attack = static_cast<float>(voice.attack);
    for (; i < count && voice.position < voice.length; ++i) {
        const auto position = static_cast<float>(voice.position);
        const float rise = voice.position < voice.attack ? position / attack : 1.0f;
        const float left = 1.0f - position / length;
        float fall = left;
        // Multiplies decayPower - 1 times: halfway through, a power of 2 gives 0.25.
        for (int k = 1; k < voice.decayPower; ++k) {
            fall *= left;
        }
        mix_[static_cast<std::size_t>(i)] +=
            voice.gain * rise * fall * WaveAt(voice.wave, voice.phase);
        voice.phase += voice.step;
        // Wrapping keeps the phase within one period, so float precision does not fade over a long
        // tone.
        voice.phase -= std::floor(voice.phase);
        voice.step *= voice.glide;
        ++voice.position;
    }
    if (voice.position >= voice.length) {
        voice.active = false;
        --activeVoices_;
    }
}

void EffectSynth::RenderBlock(float* out, int frames, int channels) {
    std::fill_n(mix_.begin(), frames, 0.0f);
    if (activeVoices_ > 0) {
        for (Voice& voice : voices_) {
            if (voice.active) {
                MixVoice(voice, 0, frames);
            }
        }
    }
    const float target = muted_ ? 0.0f : 1.0f;
    for (int i = 0; i < frames; ++i) {
        // Clamping lands exactly on the target, which the comparison with 0 below relies on. A
        // mute reversed midway continues from the current level without a jump.
        if (level_ < target) {
            level_ = std::min(level_ + fadeStep_, target);
        } else if (level_ > target) {
            level_ = std::max(level_ - fadeStep_, target);
        }
        const float sample = Limit(mix_[static_cast<std::size_t>(i)] * level_);
        for (int c = 0; c < channels; ++c) {
            *out++ = sample;
        }
    }
    // Faded out while muted: what was sounding is dropped, so unmuting starts from silence.
    if (muted_ && level_ == 0.0f && activeVoices_ > 0) {
        for (Voice& voice : voices_) {
            voice.active = false;
        }
        activeVoices_ = 0;
    }
}

// 600 frames are rendered as 256, 256 and 88; RenderBlock must not be given more than kBlock, the
// size of mix_.
void EffectSynth::Render(float* out, int frames, int channels) {
    channels = std::max(channels, 1);
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        RenderBlock(out, n, channels);
        out += static_cast<std::ptrdiff_t>(n) * channels;
        frames -= n;
    }
}

std::vector<float> RenderEffect(SoundEffect effect, int rows, int sampleRate) {
    const Patch patch = PatchFor(effect, rows);
    // Counted as Start counts them, so the last sample is the last tone's last.
    std::int32_t count = 0;
    for (int i = 0; i < patch.count; ++i) {
        const Tone& tone = patch.tones[static_cast<std::size_t>(i)];
        // The maximum is needed because the last tone listed may end first, as in Landing, where
        // 0.035 s follows 0.12 s. An empty patch yields an empty vector.
        count = std::max(count, Samples(tone.delay, sampleRate) +
                                    std::max<std::int32_t>(Samples(tone.duration, sampleRate), 1));
    }
    EffectSynth synth(sampleRate);
    synth.Start(effect, rows);
    std::vector<float> samples(static_cast<std::size_t>(count));
    synth.Render(samples.data(), static_cast<int>(samples.size()), 1);
    return samples;
}

}  // namespace tessfall::engine::audio
