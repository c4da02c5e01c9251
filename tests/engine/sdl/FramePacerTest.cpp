// The desktop frame pacing as arithmetic on times: deadlines one display period apart when
// presenting does not wait for the display, none when it does.

#include "engine/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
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

// A desktop frame loop on a scripted clock. Each frame works, presents, and sleeps until the
// time the pacer gives (a sleep wakes `overshoot` late). Without vsync a present takes its own
// time only; with vsync it then waits for the display's next refresh.
struct ScriptedLoop {
    double vsyncPeriod = 0.0;  // the display's refresh period; 0: presents do not wait for it
    double vsyncPhase = 0.0031;
    double overshoot = 0.0001;
    std::function<double(int)> work;     // frame i's own time before its present (s)
    std::function<double(int)> present;  // the present's own time (s)

    struct Frame {
        double start;  // when the frame began (its work)
        double presentEnd;
        double sleep;  // how long the pacer had the loop sleep after it
    };

    std::vector<Frame> Run(FramePacer& pacer, int frames, double start = 0.0) const {
        double now = start;
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            const double frameStart = now;
            now += work(i);
            const double begin = now;
            now += present(i);
            if (vsyncPeriod > 0.0) {
                now = vsyncPhase + std::ceil((now - vsyncPhase) / vsyncPeriod) * vsyncPeriod;
            }
            const double next = pacer.NextFrameTime(begin, now);
            out.push_back({frameStart, now, next > now ? next - now : 0.0});
            if (next > now) {
                now = next + overshoot;
            }
        }
        return out;
    }
};

// Seconds from `low` to `high`, spread evenly by a fixed generator (the same on every library).
std::function<double(int)> Spread(double low, double high, unsigned seed) {
    auto random = std::make_shared<std::minstd_rand>(seed);
    return
        [=](int) { return low + (high - low) * static_cast<double>((*random)() % 1000) / 999.0; };
}

double Rate(const std::vector<ScriptedLoop::Frame>& frames) {
    return static_cast<double>(frames.size() - 1) /
           (frames.back().presentEnd - frames.front().presentEnd);
}

// Frames that began sooner than `seconds` after the one before.
int CountEarlyFrames(const std::vector<ScriptedLoop::Frame>& frames, double seconds) {
    int count = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        count += frames[i].start - frames[i - 1].start < seconds ? 1 : 0;
    }
    return count;
}

// A virtual X server: the present renders the frame in software and copies it, so it takes
// from 2 to 9 ms at 60 Hz, often more than the share of a period that could be a wait for
// vsync, but no display holds it. A minute of frames stays at the display's rate, without runs of
// early frames.
TEST(FramePacer, PresentsThatTakeLongWithoutWaitingForTheDisplayKeepTheRate) {
    for (const double refresh : {60.0, 144.0}) {
        SCOPED_TRACE(refresh);
        FramePacer pacer(refresh);
        ScriptedLoop loop;
        // Every frame within a period (a late one would be caught up on, which is not early).
        const double period = 1.0 / refresh;
        loop.work = Spread(0.06 * period, 0.24 * period, 1);
        loop.present = Spread(0.12 * period, 0.54 * period, 2);
        const std::vector<ScriptedLoop::Frame> frames =
            loop.Run(pacer, static_cast<int>(60 * refresh));
        EXPECT_NEAR(Rate(frames), refresh, refresh * 0.002);
        // Each try at the display's pacing costs one early frame, and they grow rarer: ten
        // while the spacing doubles up to its longest, then one per longest spacing.
        const int tries = 11 + static_cast<int>(frames.size()) / FramePacer::kMaxTrialSpacing + 1;
        EXPECT_LE(CountEarlyFrames(frames, 0.9 * pacer.Period()), tries);
        EXPECT_FALSE(pacer.DisplayPaces());
    }
}

TEST(FramePacer, WithVsyncTheDisplayPacesEveryFrameWithNoSleepAndNoRefreshMissed) {
    FramePacer pacer(60.0);
    ScriptedLoop loop;
    loop.vsyncPeriod = 1.0 / 60.0;
    loop.work = Spread(0.001, 0.008, 3);
    loop.present = [](int) { return 0.0005; };
    const std::vector<ScriptedLoop::Frame> frames = loop.Run(pacer, 600);
    // The first frames sleep to deadlines (one of them may miss a refresh) until two presents
    // in a row have waited and the trial frame shows the display holding it.
    for (std::size_t i = 5; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].presentEnd - frames[i - 1].presentEnd, loop.vsyncPeriod, 1e-9)
            << "frame " << i;
        EXPECT_EQ(frames[i].sleep, 0.0) << "frame " << i;
    }
    EXPECT_TRUE(pacer.DisplayPaces());
}

// The window moves from a virtual display to one with vsync: the display's pacing is found
// within the longest spacing of the tries.
TEST(FramePacer, VsyncThatBeginsLaterIsFoundWithinTheLongestSpacingOfTheTries) {
    FramePacer pacer(60.0);
    ScriptedLoop loop;
    loop.work = Spread(0.001, 0.004, 4);
    loop.present = Spread(0.006, 0.009, 5);
    const std::vector<ScriptedLoop::Frame> virtualDisplay = loop.Run(pacer, 3000);
    loop.vsyncPeriod = 1.0 / 60.0;
    loop.present = [](int) { return 0.0005; };
    const std::vector<ScriptedLoop::Frame> frames =
        loop.Run(pacer, FramePacer::kMaxTrialSpacing + 60, virtualDisplay.back().presentEnd + 0.01);
    ASSERT_FALSE(frames.empty());
    for (std::size_t i = frames.size() - 30; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].sleep, 0.0) << "frame " << i;
    }
    EXPECT_TRUE(pacer.DisplayPaces());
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

// Frames that draw nothing present nothing: they keep to the schedule, one period apart, both
// when the loop sleeps to deadlines and when the display paced it, and the display paces again
// from the next present.
TEST(FramePacer, FramesWithoutAPresentKeepOnePeriodApart) {
    FramePacer pacer(60.0);
    const double period = pacer.Period();
    double start = pacer.NextFrameTime(0.000, 0.001);
    for (int i = 0; i < 3; ++i) {
        const double next = pacer.NextFrameTimeUnpresented(start + 0.0002);
        EXPECT_NEAR(next - start, period, 1e-12) << "still frame " << i;
        start = next;
    }
    EXPECT_NEAR(pacer.NextFrameTime(start + 0.001, start + 0.0015), start + period, 1e-12);

    FramePacer display(60.0);
    // Presents that waited for the display, then a trial that found it pacing.
    double end = 0.012;
    display.NextFrameTime(0.000, end);
    for (int i = 0; i < 3; ++i) {
        const double begin = end + 0.0005;
        end += period;
        display.NextFrameTime(begin, end);
    }
    ASSERT_TRUE(display.DisplayPaces());
    start = end;
    for (int i = 0; i < 3; ++i) {
        const double next = display.NextFrameTimeUnpresented(start + 0.0002);
        EXPECT_NEAR(next - start, period, 1e-12) << "still frame " << i << " under the display";
        start = next;
    }
    // The next present waits for the display again: no sleep after it.
    EXPECT_EQ(display.NextFrameTime(start + 0.001, start + 0.014), start + 0.014);
    EXPECT_TRUE(display.DisplayPaces());
}

// A still frame in the middle of a trial leaves it undecided: the loop sleeps to its schedule
// again, and two waiting presents in a row, with no still frame between them, start the next
// trial.
TEST(FramePacer, AStillFrameEndsATrialUndecided) {
    FramePacer pacer(60.0);
    const double period = pacer.Period();
    pacer.NextFrameTime(0.000, 0.010);                       // a long present
    EXPECT_EQ(pacer.NextFrameTime(0.0105, 0.0205), 0.0205);  // two: a trial begins at once
    const double next = pacer.NextFrameTimeUnpresented(0.021);
    EXPECT_GT(next, 0.021);
    EXPECT_FALSE(pacer.DisplayPaces());
    // One long present after the still frame: not two in a row, so the schedule holds.
    EXPECT_NEAR(pacer.NextFrameTime(next + 0.0005, next + 0.0105), next + period, 1e-12);
}

}  // namespace
}  // namespace tessfall::engine
