#pragma once

#include "platform/Audio.h"

#include <array>
#include <cstdint>

namespace tessfall::engine::audio {

// What a tone sounds like over one period.
enum class Wave : std::uint8_t {
    Sine,
    Triangle,  // brighter and a little buzzier than a sine
    Bell,      // a sine with its octave: zero crossings stay those of the fundamental
};

// One tone of an effect. Its envelope rises from 0 over a few milliseconds, then falls as
// (1 − t/duration)^decayPower to exactly 0 at its end, so a tone starts and stops without a
// click. Its pitch glides exponentially from startHz to endHz.
struct Tone {
    float delay = 0.0f;     // seconds after the effect starts
    float duration = 0.0f;  // seconds, the attack included
    float startHz = 0.0f;
    float endHz = 0.0f;
    float gain = 0.0f;  // peak amplitude, full scale 1
    Wave wave = Wave::Sine;
    int decayPower = 2;  // 1: held, then let go; 2 or 3: plucked
};

// An effect as tones; at most kMaxTones.
struct Patch {
    static constexpr int kMaxTones = 6;
    std::array<Tone, kMaxTones> tones{};
    int count = 0;
};

// Row clears are told apart up to this many rows; more sound as many.
inline constexpr int kMaxRowClearRows = 4;

// The tones of an effect; a RowClear's rise with `rows` (below 1 counts as 1).
Patch PatchFor(SoundEffect effect, int rows);

// Every distinct sound, numbered 0 … kVariantCount − 1: the effects in their order, a RowClear
// once per row count 1 … kMaxRowClearRows.
inline constexpr int kVariantCount = static_cast<int>(SoundEffect::Count) - 1 + kMaxRowClearRows;
int VariantOf(SoundEffect effect, int rows);
struct Variant {
    SoundEffect effect = SoundEffect::Turn;
    int rows = 0;
};
Variant VariantAt(int index);

}  // namespace tessfall::engine::audio
