// The meeting of the game's thread and the output's: triggers cross in order without a lock,
// a full ring drops instead of waiting, and the mute switch holds on both sides.
#include "engine/audio/SpscQueue.h"
#include "engine/audio/SynthAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace tessfall::engine::audio {
namespace {

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

// The way the game uses it: a turn played on the engine's thread sounds in the next render,
// on both channels, and dies away.
TEST(SynthAudio, PlaysATurnInTheNextRender) {
    SynthAudio audio(48000);
    std::vector<float> out(512 * 2);
    audio.Render(out.data(), 512, 2);
    EXPECT_EQ(Peak(out), 0.0f);
    audio.Play(SoundEffect::Turn);
    audio.Render(out.data(), 512, 2);
    EXPECT_GT(Peak(out), 0.05f);
    for (int i = 0; i < 20; ++i) {
        audio.Render(out.data(), 512, 2);
    }
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_TRUE(audio.Synth().IsIdle());
}

TEST(SynthAudio, PlaysNothingWhileMuted) {
    SynthAudio audio(48000);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.IsMuted());
    audio.Play(SoundEffect::RowClear, 4);
    std::vector<float> out(4800);
    audio.Render(out.data(), 4800, 1);
    audio.SetMuted(false);
    audio.Render(out.data(), 4800, 1);
    EXPECT_EQ(Peak(out), 0.0f) << "a trigger played while muted sounds later";
}

// More effects between two renders than the ring holds: the rest are dropped and counted, the
// game's thread never waits, and those kept still play.
TEST(SynthAudio, AFullRingDropsTriggersAndCountsThem) {
    SynthAudio audio(48000);
    const int kept = static_cast<int>(SynthAudio::kQueueCapacity) - 1;
    for (int i = 0; i < kept + 10; ++i) {
        audio.Play(SoundEffect::SideStep);
    }
    EXPECT_EQ(audio.DroppedTriggers(), 10);
    std::vector<float> out(256);
    audio.Render(out.data(), 256, 1);
    EXPECT_EQ(audio.Synth().ActiveVoices(), EffectSynth::kVoiceCount);
    EXPECT_GT(Peak(out), 0.05f);
}

// One thread pushes a long numbered run while another pops: every item arrives exactly once,
// in order, however the two interleave; a push that finds the ring full fails at once.
TEST(SpscQueue, CarriesEveryItemOnceInOrderBetweenTwoThreads) {
    constexpr int kItems = 200000;
    SpscQueue<int, 16> queue;
    std::thread producer([&queue] {
        for (int i = 0; i < kItems;) {
            if (queue.Push(i)) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    int expected = 0;
    int item = -1;
    while (expected < kItems) {
        if (queue.Pop(item)) {
            ASSERT_EQ(item, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_FALSE(queue.Pop(item));

    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(queue.Push(i));
    }
    EXPECT_FALSE(queue.Push(15)) << "a ring of 16 slots holds 15";
}

}  // namespace
}  // namespace tessfall::engine::audio
