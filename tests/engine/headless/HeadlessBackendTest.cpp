/*
 * Drives a FrameLoop on a backend whose clock, input and focus come from the test, so frame
 * counts, times and events can be checked exactly. Scripted events wait until the next RunFrame
 * applies them, so the tests script first, run a frame, then look at the loop. What the loop
 * writes to preferences, log, sound and renderer is read back through the backend's recording
 * objects. The last test wraps the same pair in HeadlessApp and checks when its hooks run.
 */
#include "engine/headless/HeadlessApp.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/MemoryPreferenceStore.h"
#include "engine/scene/FrameLoop.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tessfall::engine {
namespace {

TEST(HeadlessBackendTest, PreferencesAreReadAtOnceButPersistOnlyWhenSaved) {
    HeadlessBackend backend;
    FrameLoop loop(backend);
    PreferenceStore& prefs = loop.GetPreferences();
    EXPECT_EQ(prefs.GetInt("bestScore", 0), 0);
    // The fallback belongs to the call and is not stored: asking with 0 first does not stop -7
    // from coming back now.
    EXPECT_EQ(prefs.GetInt("bestScore", -7), -7);
    prefs.SetInt("bestScore", 250);
    EXPECT_EQ(prefs.GetInt("bestScore", 0), 250);
    // The store keeps written and saved values apart. The 250 is readable through the loop, but
    // the saved side has no entry until Save.
    EXPECT_FALSE(backend.Preferences().SavedInt("bestScore").has_value());
    EXPECT_EQ(backend.Preferences().SaveCount(), 0);
    prefs.Save();
    prefs.SetInt("bestScore", 300);
    // Save took a copy of the values as they stood, so the 300 written afterwards leaves the saved
    // 250 alone.
    EXPECT_EQ(backend.Preferences().SavedInt("bestScore"), 250);
    EXPECT_EQ(backend.Preferences().SaveCount(), 1);
    backend.Preferences().Reset();
    // Reset drops the unsaved 300 as well as the saved 250, so the fallback is returned.
    EXPECT_EQ(prefs.GetInt("bestScore", 0), 0);
}

// A restart finds what was saved, every key of it, and loses what was written since.
TEST(HeadlessBackendTest, ARestartOfThePreferencesKeepsOnlyWhatWasSaved) {
    MemoryPreferenceStore prefs;
    prefs.SetInt("bestScore", 250);
    prefs.SetInt("tess", 4);
    prefs.Save();
    prefs.SetInt("bestScore", 300);
    prefs.SetInt("muted", 1);
    prefs.Restart();
    EXPECT_EQ(prefs.GetInt("bestScore", 0), 250);
    EXPECT_EQ(prefs.GetInt("tess", 0), 4);
    // This key was first written after the save, so the restart removes it entirely instead of
    // bringing back an older value.
    EXPECT_EQ(prefs.GetInt("muted", 0), 0);
    prefs.Save();  // nothing written since: the saved values stay
    EXPECT_EQ(prefs.SavedInt("bestScore"), 250);
    EXPECT_FALSE(prefs.SavedInt("muted").has_value());
}

TEST(HeadlessBackendTest, TheLogKeepsEveryLineInOrder) {
    HeadlessBackend backend;
    FrameLoop loop(backend);
    loop.GetLog().Write("eliminating");
    loop.GetLog().Write("AAAA:");
    loop.GetLog().Write("eliminating");
    EXPECT_EQ(backend.Log().Lines().size(), 3u);
    EXPECT_EQ(backend.Log().Lines()[1], "AAAA:");
    EXPECT_EQ(backend.Log().Count("eliminating"), 2);
    // Count compares whole lines, so a mere beginning finds nothing; CountContaining looks inside
    // the lines and finds both.
    EXPECT_EQ(backend.Log().Count("elim"), 0);
    EXPECT_EQ(backend.Log().CountContaining("elim"), 2);
}

TEST(HeadlessBackendTest, RunStopsAtTheFrameLimitAndTheClockAdvancesByTheStep) {
    HeadlessBackend backend;
    backend.SetFrameStep(0.25);
    // Nothing in this test calls Quit, so the limit is what ends Run. Eight frames of 0.25 s put
    // the clock at 2.0.
    backend.SetFrameLimit(8);
    FrameLoop loop(backend);
    loop.Run();
    EXPECT_EQ(backend.Renderer().FramesRendered(), 8);
    EXPECT_DOUBLE_EQ(backend.NowSeconds(), 2.0);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.25f);
}

TEST(HeadlessBackendTest, ScriptedEventsApplyInOrderAtTheNextFrame) {
    HeadlessBackend backend;
    FrameLoop loop(backend);
    backend.PressPointer({10, 20});
    backend.MovePointer({30, 40});
    EXPECT_FALSE(loop.GetInput().IsPointerHeld());  // nothing before the frame runs
    loop.RunFrame();
    EXPECT_TRUE(loop.GetInput().IsPointerPressed());
    // Both events belong to the same frame: the press shows as pressed, and the position is that
    // of the later move, not where the press happened.
    EXPECT_EQ(loop.GetInput().PointerPosition(), Vec2(30, 40));
    loop.RunFrame();
    // Pressed lasts for the one frame that applied the event; held goes on until a release.
    EXPECT_FALSE(loop.GetInput().IsPointerPressed());
    EXPECT_TRUE(loop.GetInput().IsPointerHeld());
}

TEST(HeadlessBackendTest, InjectedKeysAreScriptedKeysInOrderWithTheRest) {
    HeadlessBackend backend;
    FrameLoop loop(backend);
    backend.InjectKey(Key::Q, true);
    backend.PressKey(Key::E);
    // Q goes down and up within one frame. The frame must report both edges, or a quick tap would
    // be lost, while held shows only the final state.
    backend.InjectKey(Key::Q, false);
    loop.RunFrame();
    EXPECT_TRUE(loop.GetInput().IsKeyPressed(Key::Q));
    EXPECT_TRUE(loop.GetInput().IsKeyReleased(Key::Q));
    EXPECT_FALSE(loop.GetInput().IsKeyHeld(Key::Q));
    EXPECT_TRUE(loop.GetInput().IsKeyHeld(Key::E));
}

TEST(HeadlessBackendTest, ScriptedFocusLeavesTheForegroundFromTheFrameThatAppliesIt) {
    HeadlessBackend backend;
    FrameLoop loop(backend);
    backend.PressKey(Key::S);
    loop.RunFrame();
    EXPECT_TRUE(loop.IsInForeground());
    backend.LoseFocus();
    EXPECT_TRUE(backend.IsInForeground());  // scripted: nothing changes before the frame
    loop.RunFrame();
    EXPECT_FALSE(loop.IsInForeground());
    // No key release was scripted: losing the focus lets go of the held S by itself, so no key
    // stays stuck down while away.
    EXPECT_TRUE(loop.GetInput().IsKeyReleased(Key::S));
    loop.RunFrame();
    // Being away is a state, not a one-frame event: a frame without focus events stays in the
    // background.
    EXPECT_FALSE(loop.IsInForeground());
    // Back during this frame's events: away for part of its time, so still away.
    backend.GainFocus();
    loop.RunFrame();
    EXPECT_FALSE(loop.IsInForeground());
    loop.RunFrame();
    EXPECT_TRUE(loop.IsInForeground());

    // Away and back between two frames: one frame away all the same.
    backend.LoseFocus();
    backend.GainFocus();
    loop.RunFrame();
    EXPECT_FALSE(loop.IsInForeground());
    loop.RunFrame();
    EXPECT_TRUE(loop.IsInForeground());
}

// A component that plays a turn in every frame whose number is a multiple of three.
class EveryThirdFrameTurns final : public Component {
  public:
    void Update() override {
        // Frames are numbered from 0, so of the frames run below, 0, 3, 6 and 9 play. The audio
        // output is fetched at each call, which lets a replaced output take effect in the next
        // frame.
        if (GetEngine().FrameCount() % 3 == 0) {
            GetEngine().GetAudio().Play(SoundEffect::Turn);
            GetEngine().GetAudio().Play(SoundEffect::RowClear, 2);
        }
    }
};

// The recording sink stamps each effect with the frame loop's number of the frame that played
// it; while muted nothing is recorded; another output can stand in for it.
TEST(HeadlessBackendTest, TheSoundIsRecordedWithTheFrameThatPlayedIt) {
    HeadlessBackend backend;
    FrameLoop loop(backend);
    loop.GetScene().CreateObject("player").AddComponent<EveryThirdFrameTurns>();
    for (int i = 0; i < 4; ++i) {
        loop.RunFrame();
    }
    // Frames 4 to 6 run muted. Frame 6 would play, so its absence from the record shows that the
    // muting worked.
    loop.GetAudio().SetMuted(true);
    for (int i = 0; i < 3; ++i) {
        loop.RunFrame();
    }
    EXPECT_TRUE(backend.Recording().IsMuted());
    using Played = RecordingAudio::Played;
    // The last number is the argument given to Play, and 0 where none was given.
    EXPECT_EQ(backend.Recording().Record(), (std::vector<Played>{{0, SoundEffect::Turn, 0},
                                                                 {0, SoundEffect::RowClear, 2},
                                                                 {3, SoundEffect::Turn, 0},
                                                                 {3, SoundEffect::RowClear, 2}}));
    EXPECT_EQ(Describe(backend.Recording().Record()[1]), "rowClear(2)");

    RecordingAudio other;
    backend.UseAudio(&other);
    for (int i = 0; i < 3; ++i) {
        loop.RunFrame();
    }
    // Frames 7 to 9 go to the new output, and frame 9 plays two effects. The new output has a mute
    // state of its own, so muting the first one does not silence it.
    EXPECT_EQ(other.Record().size(), 2u);
    EXPECT_EQ(backend.Recording().Record().size(), 4u);
}

TEST(HeadlessApp, BuildsTheSceneOnceOnItsScreenAndSeesEachFrameAfterItIsDrawn) {
    HeadlessAppOptions options;
    options.screen.width = 390;
    options.screen.height = 844;
    options.screen.safeArea = {0.0f, 0.0f, 390.0f, 844.0f};
    options.frameStep = 0.02;
    int builds = 0;
    std::vector<std::int64_t> drawnInHook;
    AppHooks hooks;
    hooks.buildScene = [&](FrameLoop& loop) {
        ++builds;
        EXPECT_EQ(loop.GetBackend().GetScreenMetrics().width, 390);
        loop.GetScene().CreateObject("built");
    };
    hooks.afterFrame = [&](FrameLoop& loop) {
        // The cast is valid because HeadlessApp runs its loop on a HeadlessBackend.
        auto& backend = static_cast<HeadlessBackend&>(loop.GetBackend());
        drawnInHook.push_back(backend.Renderer().FramesRendered());
        // The hook runs after the drawing but before the frame number moves on: in frame 0 it sees
        // one frame drawn and a FrameCount of 0. Quitting at number 3 therefore ends after four
        // frames, well short of the ten allowed.
        if (loop.FrameCount() == 3) {
            loop.Quit();
        }
    };
    HeadlessApp app(hooks, options);
    // The scene already exists once the constructor returns; the last check shows that Run does
    // not build it again.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(app.Loop().GetScene().GetRoot(0).GetName(), "built");
    EXPECT_EQ(app.Run(10), 4);  // frames 0..3; the hook quit in the last
    EXPECT_EQ(drawnInHook, (std::vector<std::int64_t>{1, 2, 3, 4}));
    // Four frames of 0.02 s.
    EXPECT_DOUBLE_EQ(app.Backend().NowSeconds(), 0.08);
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace tessfall::engine
