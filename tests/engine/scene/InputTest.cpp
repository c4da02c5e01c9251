/*
 * Scripts touches, mouse buttons, keys, focus loss and frame steps on the headless backend, then
 * checks what the frame loop reports. Each test queues its events first, runs a frame, and only
 * then reads the shared Input, whose press and release edges belong to that one frame. The later
 * tests turn to the loop's own numbers: frame time, frame count, screen metrics and the end of a
 * run on Quit.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessfall::engine {
namespace {

using testsupport::EngineFixture;

using InputTest = EngineFixture;

TEST_F(InputTest, TouchCountFollowsFingersAndTheFirstFingerIsThePointer) {
    const Input& in = loop.GetInput();
    backend.BeginTouch(1, {100, 200});
    loop.RunFrame();
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_TRUE(in.IsPointerPressed());
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 200));

    backend.BeginTouch(2, {500, 600});
    backend.MoveTouch(2, {510, 610});
    loop.RunFrame();
    EXPECT_EQ(in.TouchCount(), 2);
    EXPECT_FALSE(in.IsPointerPressed());  // the second finger is no new press
    EXPECT_TRUE(in.IsPointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 200));

    // Lifting the leading finger hands the pointer to the other one: the position jumps from (100,
    // 200) to (510, 610) with no release, as one finger is still down.
    backend.EndTouch(1);
    loop.RunFrame();
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_FALSE(in.IsPointerReleased());
    EXPECT_EQ(in.PointerPosition(), Vec2(510, 610));  // the remaining finger leads

    backend.EndTouch(2);
    loop.RunFrame();
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(in.IsPointerReleased());
    EXPECT_FALSE(in.IsPointerHeld());
    // With no finger left, the position stays where the last one was.
    EXPECT_EQ(in.PointerPosition(), Vec2(510, 610));
}

TEST_F(InputTest, AMouseButtonAndATouchTogetherCountAsOnePress) {
    const Input& in = loop.GetInput();
    backend.PressPointer({10, 10});
    backend.BeginTouch(3, {10, 10});
    loop.RunFrame();
    EXPECT_TRUE(in.IsPointerPressed());
    backend.ReleasePointer();
    loop.RunFrame();
    EXPECT_FALSE(in.IsPointerReleased());  // the finger still holds it
    backend.EndTouch(3);
    loop.RunFrame();
    EXPECT_TRUE(in.IsPointerReleased());
}

TEST_F(InputTest, EdgesLastOneFrameAndHeldLastsUntilRelease) {
    const Input& in = loop.GetInput();
    backend.PressKey(Key::S);
    // Q goes down and up between two frames. Both edges must show in the same frame although the
    // key is no longer held, or a quick tap would be lost.
    backend.PressKey(Key::Q);
    backend.ReleaseKey(Key::Q);
    loop.RunFrame();
    EXPECT_TRUE(in.IsKeyPressed(Key::S));
    EXPECT_TRUE(in.IsKeyHeld(Key::S));
    EXPECT_TRUE(in.IsKeyPressed(Key::Q));
    EXPECT_TRUE(in.IsKeyReleased(Key::Q));
    EXPECT_FALSE(in.IsKeyHeld(Key::Q));

    backend.PressKey(Key::S);  // auto-repeat
    loop.RunFrame();
    EXPECT_FALSE(in.IsKeyPressed(Key::S));
    EXPECT_TRUE(in.IsKeyHeld(Key::S));
    EXPECT_FALSE(in.IsKeyPressed(Key::Q));

    // No ReleaseKey is scripted for S: losing focus alone has to produce its release edge.
    backend.LoseFocus();
    loop.RunFrame();
    EXPECT_TRUE(in.IsKeyReleased(Key::S));
    EXPECT_FALSE(in.IsKeyHeld(Key::S));
}

TEST_F(InputTest, FocusLossReleasesThePointer) {
    const Input& in = loop.GetInput();
    backend.PressPointer({5, 5});
    // Mouse and finger are both down, so the pointer is released only if focus loss drops the two
    // of them.
    backend.BeginTouch(1, {5, 5});
    loop.RunFrame();
    backend.LoseFocus();
    loop.RunFrame();
    EXPECT_TRUE(in.IsPointerReleased());
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST_F(InputTest, FingersBeyondTheTrackedNumberAreIgnored) {
    // Three touches more than can be tracked begin, and an id that never began ends; neither may
    // disturb the count.
    for (int id = 0; id < InputState::kMaxTouches + 3; ++id) {
        backend.BeginTouch(id, {1, 1});
    }
    backend.EndTouch(999);  // unknown
    loop.RunFrame();
    EXPECT_EQ(loop.GetInput().TouchCount(), InputState::kMaxTouches);
}

struct FrameTimeCase {
    double step;
    float expected;
};

class FrameTimeTest : public EngineFixture, public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(FrameTimeTest, TheFrameTimeIsCappedAndNeverNegative) {
    backend.SetFrameStep(GetParam().step);
    loop.RunFrame();
    EXPECT_FLOAT_EQ(loop.DeltaTime(), GetParam().expected);
    // A second frame shows that the limits hold beyond the first one.
    loop.RunFrame();
    EXPECT_FLOAT_EQ(loop.DeltaTime(), GetParam().expected);
}

// Steps up to 1/3 pass unchanged, and 0.5 and 3600 both give 1/3. Zero, negative and NaN steps
// give 0; NaN needs its own case because every ordered comparison with it is false.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameTimeTest,
    ::testing::Values(FrameTimeCase{1.0 / 60.0, 1.0f / 60.0f}, FrameTimeCase{0.3, 0.3f},
                      FrameTimeCase{1.0 / 3.0, 1.0f / 3.0f}, FrameTimeCase{0.5, 1.0f / 3.0f},
                      FrameTimeCase{3600.0, 1.0f / 3.0f}, FrameTimeCase{0.0, 0.0f},
                      FrameTimeCase{-1.0, 0.0f},
                      FrameTimeCase{std::numeric_limits<double>::quiet_NaN(), 0.0f}));

TEST_F(InputTest, FrameCountStartsAtZeroAndScreenMetricsArePassedOn) {
    ScreenMetrics m;
    m.width = 800;
    m.height = 400;
    m.safeArea = {10, 0, 780, 400};
    m.displayScale = 2.75f;
    backend.SetScreenMetrics(m);
    loop.RunFrame();
    EXPECT_EQ(loop.FrameCount(), 0);
    EXPECT_EQ(loop.GetScreen(), m);
    EXPECT_EQ(loop.GetMainCamera().ViewportWidth(), 800);
    loop.RunFrame();
    EXPECT_EQ(loop.FrameCount(), 1);
}

TEST_F(InputTest, QuitEndsTheRunAfterTheCurrentFrame) {
    // The limit lies far above the expected end, so a stop at frame 4 comes from Quit.
    backend.SetFrameLimit(100);
    struct Quitter : Component {
        void Update() override {
            if (GetEngine().FrameCount() == 4) {
                GetEngine().Quit();
            }
        }
    };
    scene().CreateObject("q").AddComponent<Quitter>();
    loop.Run();
    // The frame that calls Quit is still finished and drawn: frames 0 to 4 make five rendered,
    // while the count stays at 4.
    EXPECT_EQ(loop.FrameCount(), 4);
    EXPECT_EQ(backend.Renderer().FramesRendered(), 5);
}

}  // namespace
}  // namespace tessfall::engine
