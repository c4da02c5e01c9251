// The desktop frame pacing as arithmetic on times: deadlines one display period apart when
// presenting does not wait for the display, none when it does.

#include "engine/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessfall::engine {
namespace {

TEST(FramePacer, WithoutVsyncFramesBeginOnePeriodApartWhateverTheyTake) {
    FramePacer pacer(60.0);
    const double period = 1.0 / 60.0;
    // Frames of uneven length (draw, then a present that returns at once), each starting when
    // the pacer said.
    double start = 0.0;
    std::vector<double> starts;
    for (const double work : {0.002, 0.010, 0.004, 0.015, 0.001}) {
        const double presentEnd = start + work;
        start = pacer.NextFrameTime(presentEnd - 0.0005, presentEnd);
        starts.push_back(start);
    }
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], period, 1e-12) << "frame " << i;
    }
    // A sleep that overshoots does not shift the schedule: the next deadline stays on it.
    const double overslept = start + 0.003;
    EXPECT_NEAR(pacer.NextFrameTime(overslept + 0.001, overslept + 0.0015), start + period, 1e-12);
}

TEST(FramePacer, PresentsThatWaitForTheDisplayAddNoSleepAndRestartTheSchedule) {
    FramePacer pacer(60.0);
    const double period = pacer.Period();
    pacer.NextFrameTime(0.000, 0.012);  // the swap waited 12 ms for vsync
    EXPECT_EQ(pacer.NextFrameTime(0.0125, 0.0290), 0.0290);
    EXPECT_EQ(pacer.NextFrameTime(0.0295, 0.0457), 0.0457);
    // Vsync stops working (the window moved to a virtual display): a period after that present.
    EXPECT_NEAR(pacer.NextFrameTime(0.0460, 0.0462), 0.0457 + period, 1e-12);
}

TEST(FramePacer, OneSlowPresentAmongQuickOnesKeepsTheSchedule) {
    FramePacer pacer(60.0);
    const double period = pacer.Period();
    const double first = pacer.NextFrameTime(0.000, 0.001);
    // The window system was busy: this swap took 6 ms, yet the display did not pace the loop.
    EXPECT_NEAR(pacer.NextFrameTime(first + 0.002, first + 0.008), first + period, 1e-12);
    EXPECT_NEAR(pacer.NextFrameTime(first + period + 0.002, first + period + 0.0025),
                first + 2 * period, 1e-12);
}

TEST(FramePacer, ALateFrameCatchesUpWithinAPeriodAndStartsAnewBeyondIt) {
    FramePacer pacer(50.0);  // 20 ms
    EXPECT_NEAR(pacer.NextFrameTime(0.000, 0.001), 0.021, 1e-12);
    // A long frame ends 5 ms after its deadline (0.041): no sleep, and the next deadline stays
    // on the old schedule.
    EXPECT_EQ(pacer.NextFrameTime(0.0455, 0.046), 0.046);
    EXPECT_NEAR(pacer.NextFrameTime(0.0465, 0.047), 0.061, 1e-12);
    // A stall of far more than a period: the schedule begins again from its end, with no run
    // of frames back to back to make up for it.
    EXPECT_EQ(pacer.NextFrameTime(0.400, 0.401), 0.401);
    EXPECT_NEAR(pacer.NextFrameTime(0.402, 0.403), 0.421, 1e-12);
}

TEST(FramePacer, TheRateIsTheDisplaysAndSixtyWhenItIsUnknown) {
    EXPECT_DOUBLE_EQ(FramePacer(144.0).Period(), 1.0 / 144.0);
    EXPECT_DOUBLE_EQ(FramePacer(0.0).Period(), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(FramePacer(-1.0).Period(), 1.0 / 60.0);
}

TEST(FramePacer, ARestartedScheduleBeginsAtTheNextPresent) {
    FramePacer pacer(60.0);
    pacer.NextFrameTime(0.000, 0.001);
    pacer.Restart();  // e.g. the window was hidden for ten seconds
    EXPECT_NEAR(pacer.NextFrameTime(10.000, 10.001), 10.001 + pacer.Period(), 1e-12);
}

}  // namespace
}  // namespace tessfall::engine
