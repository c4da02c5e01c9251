#pragma once

// The headless backend's sound output: it plays nothing and records what would have played,
// each effect stamped with the frame it was played in, so tests can read the sound of a
// scripted game. While muted nothing is recorded, as a real output would be silent. Depends on
// platform/ only.

#include "platform/Audio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessfall::engine {

class RecordingAudio final : public Audio {
  public:
    struct Played {
        std::int64_t frame = 0;
        SoundEffect effect = SoundEffect::Turn;
        int rows = 0;  // a RowClear's rows; 0 for the other effects

        bool operator==(const Played&) const = default;
    };

    // The frame the next effects belong to (the headless backend sets it as each frame's
    // events are taken, so it is the frame loop's FrameCount()).
    void SetFrame(std::int64_t frame) { frame_ = frame; }

    const std::vector<Played>& Record() const { return played_; }
    // Forgets the record (keeping its storage).
    void Clear() { played_.clear(); }

    // Audio
    void Play(SoundEffect effect, int rows = 0) override;
    void SetMuted(bool muted) override { muted_ = muted; }
    bool IsMuted() const override { return muted_; }

  private:
    std::vector<Played> played_;
    std::int64_t frame_ = 0;
    bool muted_ = false;
};

// "landing", "rowClear(2)": the effect's name, with the rows of a RowClear.
std::string Describe(const RecordingAudio::Played& played);

}  // namespace tessfall::engine
