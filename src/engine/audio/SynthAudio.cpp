#include "engine/audio/SynthAudio.h"

#include <algorithm>

namespace tessfall::engine::audio {

SynthAudio::SynthAudio(int sampleRate) : synth_(sampleRate) {}

void SynthAudio::SetSampleRate(int sampleRate) {
    synth_ = EffectSynth(sampleRate);
}

void SynthAudio::Play(SoundEffect effect, int rows) {
    if (IsMuted() || effect == SoundEffect::Count) {
        return;
    }
    const Trigger trigger{effect, static_cast<std::int16_t>(std::clamp(rows, 0, 1000))};
    if (!triggers_.Push(trigger)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
    }
}

void SynthAudio::SetMuted(bool muted) {
    muted_.store(muted, std::memory_order_relaxed);
}

void SynthAudio::Render(float* out, int frames, int channels) {
    // The flag first: a trigger pushed before a mute is then dropped by the synthesiser, not
    // sounded for a moment.
    synth_.SetMuted(IsMuted());
    Trigger trigger;
    while (triggers_.Pop(trigger)) {
        synth_.Start(trigger.effect, trigger.rows);
    }
    synth_.Render(out, frames, channels);
}

}  // namespace tessfall::engine::audio
