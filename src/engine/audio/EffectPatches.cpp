#include "engine/audio/EffectPatches.h"

#include <algorithm>

namespace tessfall::engine::audio {
namespace {

// Equal-tempered pitches, Hz.
constexpr float kG3 = 196.00f;
constexpr float kC4 = 261.63f;
constexpr float kE4 = 329.63f;
constexpr float kG4 = 392.00f;
constexpr float kC5 = 523.25f;
constexpr float kE5 = 659.26f;
constexpr float kG5 = 783.99f;
constexpr float kC6 = 1046.50f;
constexpr float kE6 = 1318.51f;
constexpr float kG6 = 1567.98f;
constexpr float kC7 = 2093.00f;

void Add(Patch& patch, const Tone& tone) {
    if (patch.count < Patch::kMaxTones) {
        patch.tones[static_cast<std::size_t>(patch.count++)] = tone;
    }
}

// Notes one after another, `step` seconds apart, each `length` long but the last, which rings
// for `lastLength`.
template <std::size_t N>
void Arpeggio(Patch& patch, const float (&notes)[N], int count, float step, float length,
              float lastLength, float gain, Wave wave, int decayPower) {
    // Never past the notes given (and the optimiser can see so).
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), N);
    for (std::size_t i = 0; i < n; ++i) {
        const float hz = notes[i];
        const bool last = i + 1 == n;
        Add(patch, {static_cast<float>(i) * step, last ? lastLength : length, hz, hz, gain, wave,
                    decayPower});
    }
}

}  // namespace

Patch PatchFor(SoundEffect effect, int rows) {
    Patch p;
    switch (effect) {
        case SoundEffect::Turn:
            // A short tick that rises a little, like a dial clicking round.
            Add(p, {0.0f, 0.045f, 1180.0f, 1480.0f, 0.15f, Wave::Sine, 2});
            break;
        case SoundEffect::SideStep:
            // Quieter and lower than a turn: moves come in runs.
            Add(p, {0.0f, 0.032f, 720.0f, 650.0f, 0.09f, Wave::Triangle, 2});
            break;
        case SoundEffect::Landing:
            // A soft thud: a falling low sine with a brief knock on top.
            Add(p, {0.0f, 0.12f, 170.0f, 55.0f, 0.34f, Wave::Sine, 2});
            Add(p, {0.0f, 0.035f, 420.0f, 210.0f, 0.06f, Wave::Triangle, 2});
            break;
        case SoundEffect::RowClear: {
            // A major arpeggio of one note more than the rows cleared: more rows climb higher
            // and ring longer.
            static constexpr float kNotes[] = {kC5, kE5, kG5, kC6, kE6};
            const int n = std::clamp(rows, 1, kMaxRowClearRows);
            Arpeggio(p, kNotes, n + 1, 0.055f, 0.14f, 0.22f, 0.16f, Wave::Bell, 2);
            break;
        }
        case SoundEffect::LevelUp: {
            static constexpr float kNotes[] = {kG5, kC6, kE6, kG6};
            Arpeggio(p, kNotes, 4, 0.07f, 0.12f, 0.30f, 0.12f, Wave::Triangle, 2);
            break;
        }
        case SoundEffect::GameOver: {
            // Falling, held notes, the last one low and long.
            static constexpr float kNotes[] = {kG4, kE4, kC4, kG3};
            Arpeggio(p, kNotes, 4, 0.13f, 0.2f, 0.40f, 0.15f, Wave::Triangle, 1);
            break;
        }
        case SoundEffect::ButtonPress:
            Add(p, {0.0f, 0.04f, 880.0f, 990.0f, 0.13f, Wave::Sine, 2});
            Add(p, {0.0f, 0.02f, 1760.0f, 1760.0f, 0.03f, Wave::Sine, 2});
            break;
        case SoundEffect::Reward: {
            static constexpr float kNotes[] = {kC6, kE6, kG6, kC7};
            Arpeggio(p, kNotes, 4, 0.06f, 0.18f, 0.35f, 0.12f, Wave::Bell, 2);
            break;
        }
        case SoundEffect::Count:
            break;
    }
    return p;
}

int VariantOf(SoundEffect effect, int rows) {
    const int index = static_cast<int>(effect);
    const int rowClear = static_cast<int>(SoundEffect::RowClear);
    if (index < rowClear) {
        return index;
    }
    if (effect == SoundEffect::RowClear) {
        return rowClear + std::clamp(rows, 1, kMaxRowClearRows) - 1;
    }
    return std::min(index, static_cast<int>(SoundEffect::Count) - 1) + kMaxRowClearRows - 1;
}

Variant VariantAt(int index) {
    const int rowClear = static_cast<int>(SoundEffect::RowClear);
    if (index < rowClear) {
        return {static_cast<SoundEffect>(index), 0};
    }
    if (index < rowClear + kMaxRowClearRows) {
        return {SoundEffect::RowClear, index - rowClear + 1};
    }
    return {static_cast<SoundEffect>(index - kMaxRowClearRows + 1), 0};
}

}  // namespace tessfall::engine::audio
