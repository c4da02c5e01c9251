/*
 * Turns play requests into a frame-stamped list, and its entries into short text.
 */
#include "engine/headless/RecordingAudio.h"

namespace tessfall::engine {

void RecordingAudio::Play(SoundEffect effect, int rows) {
    if (muted_ || effect == SoundEffect::Count) {
        return;
    }
    // Other effects store 0 whatever was passed, so a stray count cannot make entries differ.
    played_.push_back({frame_, effect, effect == SoundEffect::RowClear ? rows : 0});
}

std::string Describe(const RecordingAudio::Played& played) {
    std::string text(SoundEffectName(played.effect));
    if (played.effect == SoundEffect::RowClear) {
        text += '(' + std::to_string(played.rows) + ')';
    }
    return text;
}

}  // namespace tessfall::engine
