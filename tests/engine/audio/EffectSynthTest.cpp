// The effects as a player hears them: each one short, quiet and without a click at either end;
// the row clear climbing with the rows; a pile of effects at once held within full scale; a
// mute that fades instead of cutting.
#include "engine/audio/EffectPatches.h"
#include "engine/audio/EffectSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::engine::audio {
namespace {

constexpr int kRate = 48000;

std::string Name(const Variant& v) {
    std::string name(SoundEffectName(v.effect));
    if (v.effect == SoundEffect::RowClear) {
        name += std::to_string(v.rows);
    }
    return name;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0,
           std::size_t to = static_cast<std::size_t>(-1)) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

// The highest pitch heard, Hz: the most zero crossings in any 10 ms window loud enough to
// count (a tenth of the peak), as an ear follows the top of a rising line.
float HighestPitch(const std::vector<float>& samples) {
    constexpr std::size_t kWindow = kRate / 100;
    const float floor = 0.1f * Peak(samples);
    float highest = 0.0f;
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow / 2) {
        if (Peak(samples, start, start + kWindow) < floor) {
            continue;
        }
        int crossings = 0;
        for (std::size_t i = start + 1; i < start + kWindow; ++i) {
            crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
        }
        highest = std::max(highest, crossings * 0.5f * 100.0f);
    }
    return highest;
}

class EveryEffect : public ::testing::TestWithParam<int> {};

// Tens to a few hundred milliseconds, well below full scale, rising from silence within its
// attack and dying away to silence: a sound that starts or stops on a non-zero sample clicks.
TEST_P(EveryEffect, IsShortQuietAndFreeOfClicks) {
    const Variant v = VariantAt(GetParam());
    const std::vector<float> s = RenderEffect(v.effect, v.rows, kRate);
    const double seconds = static_cast<double>(s.size()) / kRate;
    EXPECT_GE(seconds, 0.02) << Name(v);
    EXPECT_LE(seconds, 0.8) << Name(v);
    const float peak = Peak(s);
    EXPECT_GT(peak, 0.05f) << Name(v);
    EXPECT_LE(peak, 0.5f) << Name(v);

    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front(), 0.0f) << Name(v);
    // Within the first millisecond the sound is still near silence; it rises over the attack.
    const std::size_t ms = kRate / 1000;
    EXPECT_LT(Peak(s, 0, ms / 4), 0.1f * peak) << Name(v);
    // And it ends as it began: the last millisecond is below a hundredth of the peak.
    EXPECT_LT(Peak(s, s.size() - ms), 0.01f * peak) << Name(v);
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryEffect, ::testing::Range(0, kVariantCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return Name(VariantAt(info.param));
                         });

TEST(Effects, EachSoundsItsOwn) {
    std::vector<std::vector<float>> sounds;
    for (int i = 0; i < kVariantCount; ++i) {
        const Variant v = VariantAt(i);
        EXPECT_EQ(VariantOf(v.effect, v.rows), i) << Name(v);
        sounds.push_back(RenderEffect(v.effect, v.rows, kRate));
    }
    for (int a = 0; a < kVariantCount; ++a) {
        for (int b = a + 1; b < kVariantCount; ++b) {
            EXPECT_NE(sounds[static_cast<std::size_t>(a)], sounds[static_cast<std::size_t>(b)])
                << Name(VariantAt(a)) << " and " << Name(VariantAt(b));
        }
    }
}

// One row, two, three, four: each climbs higher and rings longer than the one before; more
// than four sound as four, fewer than one as one.
TEST(RowClear, RisesWithTheRowsCleared) {
    float pitch = 0.0f;
    std::size_t length = 0;
    for (int rows = 1; rows <= kMaxRowClearRows; ++rows) {
        const std::vector<float> s = RenderEffect(SoundEffect::RowClear, rows, kRate);
        const float highest = HighestPitch(s);
        EXPECT_GT(highest, pitch * 1.1f) << rows << " rows";
        EXPECT_GT(s.size(), length) << rows << " rows";
        pitch = highest;
        length = s.size();
    }
    EXPECT_EQ(RenderEffect(SoundEffect::RowClear, 7, kRate),
              RenderEffect(SoundEffect::RowClear, kMaxRowClearRows, kRate));
    EXPECT_EQ(RenderEffect(SoundEffect::RowClear, 0, kRate),
              RenderEffect(SoundEffect::RowClear, 1, kRate));
}

// A level up with its landing and a four-row clear, a button and a reward, twice over in one
// frame: more tones than voices, yet every sample stays finite and within full scale, and the
// voices come free again.
TEST(Mixing, APileOfEffectsStaysWithinFullScaleAndEnds) {
    EffectSynth synth(kRate);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kVariantCount; ++i) {
            synth.Start(VariantAt(i).effect, VariantAt(i).rows);
        }
    }
    EXPECT_EQ(synth.ActiveVoices(), EffectSynth::kVoiceCount);
    std::vector<float> out(static_cast<std::size_t>(kRate) * 2);  // two seconds, stereo
    synth.Render(out.data(), kRate, 2);
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        ASSERT_TRUE(std::isfinite(out[i])) << i;
        ASSERT_EQ(out[i], out[i + 1]) << "both channels carry the same sample, " << i;
        peak = std::max(peak, std::fabs(out[i]));
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.5f);  // the pile is loud; the limiter holds it, it does not mute it
    EXPECT_TRUE(synth.IsIdle());
}

// Muting mid-effect fades the sound to nothing over the fade time, with no step larger than
// the effect's own; what was playing is dropped, effects started while muted never sound, and
// unmuting brings back silence until something new plays.
TEST(Mixing, MutingFadesOutAndDropsWhatPlayed) {
    EffectSynth synth(kRate);
    synth.Start(SoundEffect::GameOver, 0);
    std::vector<float> before(kRate / 10);
    synth.Render(before.data(), static_cast<int>(before.size()), 1);
    ASSERT_GT(Peak(before), 0.05f);
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < before.size(); ++i) {
        largestStep = std::max(largestStep, std::fabs(before[i] - before[i - 1]));
    }

    synth.SetMuted(true);
    synth.Start(SoundEffect::Reward, 0);
    const int fade = static_cast<int>(EffectSynth::kFadeSeconds * kRate);
    std::vector<float> after(static_cast<std::size_t>(fade) * 3);
    synth.Render(after.data(), static_cast<int>(after.size()), 1);
    EXPECT_LE(std::fabs(after[0] - before.back()), largestStep * 1.01f);
    for (std::size_t i = 1; i < after.size(); ++i) {
        ASSERT_LE(std::fabs(after[i] - after[i - 1]), largestStep * 1.01f) << i;
    }
    EXPECT_EQ(Peak(after, static_cast<std::size_t>(fade) + 2), 0.0f);
    EXPECT_TRUE(synth.IsIdle());

    synth.SetMuted(false);
    std::vector<float> unmuted(kRate / 10);
    synth.Render(unmuted.data(), static_cast<int>(unmuted.size()), 1);
    EXPECT_EQ(Peak(unmuted), 0.0f);
    synth.Start(SoundEffect::Turn, 0);
    synth.Render(unmuted.data(), static_cast<int>(unmuted.size()), 1);
    EXPECT_GT(Peak(unmuted), 0.05f);
}

// An effect rendered in small callbacks is the effect rendered at once: nothing depends on
// where a device cuts its buffers.
TEST(Mixing, SmallCallbacksRenderTheSameSound) {
    const std::vector<float> whole = RenderEffect(SoundEffect::LevelUp, 0, kRate);
    EffectSynth synth(kRate);
    synth.Start(SoundEffect::LevelUp, 0);
    std::vector<float> pieces(whole.size());
    for (std::size_t at = 0; at < pieces.size();) {
        const int n = static_cast<int>(std::min<std::size_t>(37, pieces.size() - at));
        synth.Render(pieces.data() + at, n, 1);
        at += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(pieces, whole);
    EXPECT_TRUE(synth.IsIdle());
}

}  // namespace
}  // namespace tessfall::engine::audio
