// The desktop backend's event pump, fed synthetic SDL events in a real window (run under
// xvfb-run in CI): touches are counted once although SDL also reports them as mouse events,
// positions arrive in drawable pixels with y up, keys map to the engine's keys, injected keys
// are keyboard events, leaving the window is leaving the app, a window out of sight runs no
// frames, and frames that would show the picture already shown are not drawn until the window
// is uncovered.

#include "engine/scene/FrameLoop.h"
#include "engine/sdl/SdlBackend.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessfall::engine {
namespace {

class SdlBackendTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        SdlBackend::Options options;
        options.window.width = 200;
        options.window.height = 100;
        options.window.vsync = false;
        options.prefsFileOverride = testsupport::TempPath("sdl-test-prefs.txt");
        std::string error;
        backend_ = SdlBackend::Create(options, error).release();
        ASSERT_NE(backend_, nullptr) << error;
    }
    static void TearDownTestSuite() { delete backend_; }

    void SetUp() override {
        ASSERT_NE(backend_, nullptr);
        // Whatever the window system reported so far (showing, focus, the server's pointer)
        // goes first, so each case sees only its own events.
        // A case that left the window (focus, minimised, hidden) brings it back first.
        SDL_Delay(20);
        for (const Uint8 back :
             {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
            PushWindowEvent(back);
        }
        InputState drain;
        backend_->PumpEvents(drain);
        backend_->PumpEvents(drain);
        ASSERT_TRUE(backend_->IsInForeground());
        input_ = InputState();
        backend_->Window().DrawableSize(width_, height_);
    }

    // One frame's worth of events, as the frame loop delivers them.
    void Pump() {
        input_.BeginFrame();
        backend_->PumpEvents(input_);
    }

    static void PushFinger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void PushButton(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void PushMotion(Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void PushWindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        SDL_PushEvent(&e);
    }
    static void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    static SdlBackend* backend_;
    InputState input_;
    int width_ = 0;
    int height_ = 0;
};

SdlBackend* SdlBackendTest::backend_ = nullptr;

TEST_F(SdlBackendTest, ATouchWithItsSynthesisedMouseEventsCountsOnce) {
    const SDL_TouchID screen = 1;
    PushFinger(SDL_FINGERDOWN, screen, 5, 0.25f, 0.75f);
    PushMotion(SDL_TOUCH_MOUSEID, 50, 75);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 50, 75);
    Pump();
    EXPECT_TRUE(input_.IsPointerPressed());
    EXPECT_EQ(input_.TouchCount(), 1);
    // Finger coordinates are 0..1 from the top-left; the engine's pixels grow upward.
    EXPECT_FLOAT_EQ(input_.PointerPosition().x, 0.25f * static_cast<float>(width_));
    EXPECT_FLOAT_EQ(input_.PointerPosition().y, 0.25f * static_cast<float>(height_));

    // The finger lifts; SDL's copy of that as a mouse release comes a frame later. The release
    // belongs to the finger's frame, and the copy adds none.
    PushFinger(SDL_FINGERUP, screen, 5, 0.5f, 0.5f);
    Pump();
    EXPECT_TRUE(input_.IsPointerReleased());
    EXPECT_FALSE(input_.IsPointerHeld());
    EXPECT_EQ(input_.TouchCount(), 0);
    PushButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 100, 50);
    PushMotion(SDL_TOUCH_MOUSEID, 100, 50);
    Pump();
    EXPECT_FALSE(input_.IsPointerReleased());
    EXPECT_FALSE(input_.IsPointerPressed());
    // The lifted finger leaves the pointer where it was.
    EXPECT_FLOAT_EQ(input_.PointerPosition().x, 0.5f * static_cast<float>(width_));
    EXPECT_FLOAT_EQ(input_.PointerPosition().y, 0.5f * static_cast<float>(height_));
}

TEST_F(SdlBackendTest, TouchesSynthesisedFromTheMouseAreIgnored) {
    PushFinger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    Pump();
    EXPECT_FALSE(input_.IsPointerPressed());
    EXPECT_EQ(input_.TouchCount(), 0);
}

TEST_F(SdlBackendTest, TheMouseMovesAndPressesInDrawablePixelsWithYUp) {
    PushMotion(0, 40, 30);
    Pump();
    const float perPoint = backend_->Window().PixelsPerPoint();
    EXPECT_FLOAT_EQ(input_.PointerPosition().x, 40.0f * perPoint);
    EXPECT_FLOAT_EQ(input_.PointerPosition().y, (100.0f - 30.0f) * perPoint);
    EXPECT_FALSE(input_.IsPointerHeld());

    PushButton(SDL_MOUSEBUTTONDOWN, 0, 150, 90);
    Pump();
    EXPECT_TRUE(input_.IsPointerPressed());
    EXPECT_TRUE(input_.IsPointerHeld());
    EXPECT_EQ(input_.TouchCount(), 0);
    EXPECT_FLOAT_EQ(input_.PointerPosition().x, 150.0f * perPoint);
    EXPECT_FLOAT_EQ(input_.PointerPosition().y, 10.0f * perPoint);
    PushButton(SDL_MOUSEBUTTONUP, 0, 150, 90);
    Pump();
    EXPECT_TRUE(input_.IsPointerReleased());
}

TEST_F(SdlBackendTest, KeysMapToTheEngineKeysAndFocusLossReleasesThem) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    for (const Case c :
         {Case{SDLK_q, Key::Q}, Case{SDLK_e, Key::E}, Case{SDLK_a, Key::A}, Case{SDLK_d, Key::D},
          Case{SDLK_s, Key::S}, Case{SDLK_SPACE, Key::Space}, Case{SDLK_ESCAPE, Key::Escape}}) {
        PushKey(SDL_KEYDOWN, c.sdl);
        Pump();
        EXPECT_TRUE(input_.IsKeyPressed(c.key)) << SDL_GetKeyName(c.sdl);
        EXPECT_TRUE(input_.IsKeyHeld(c.key)) << SDL_GetKeyName(c.sdl);
        PushKey(SDL_KEYUP, c.sdl);
        Pump();
        EXPECT_TRUE(input_.IsKeyReleased(c.key)) << SDL_GetKeyName(c.sdl);
        EXPECT_FALSE(input_.IsKeyHeld(c.key)) << SDL_GetKeyName(c.sdl);
    }

    PushKey(SDL_KEYDOWN, SDLK_s);
    PushKey(SDL_KEYDOWN, SDLK_F5);  // not a key of the engine: dropped
    Pump();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_TRUE(input_.IsKeyReleased(Key::S));
    EXPECT_FALSE(input_.IsKeyHeld(Key::S));
}

TEST_F(SdlBackendTest, LeavingTheWindowIsLeavingTheAppUntilTheWindowIsBack) {
    struct Case {
        const char* what;
        Uint8 leave;
        Uint8 back;
    };
    for (const Case c : {Case{"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                         Case{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                         Case{"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        PushKey(SDL_KEYDOWN, SDLK_a);
        Pump();
        ASSERT_TRUE(backend_->IsInForeground()) << c.what;
        PushWindowEvent(c.leave);
        Pump();
        EXPECT_FALSE(backend_->IsInForeground()) << c.what;
        EXPECT_TRUE(input_.IsKeyReleased(Key::A)) << c.what << ": what was held is let go";
        Pump();
        EXPECT_FALSE(backend_->IsInForeground()) << c.what;
        // The frame whose events bring the window back was still away for part of its time.
        PushWindowEvent(c.back);
        Pump();
        EXPECT_FALSE(backend_->IsInForeground()) << c.what;
        Pump();
        EXPECT_TRUE(backend_->IsInForeground()) << c.what;
    }
}

TEST_F(SdlBackendTest, ALeaveAndAReturnBetweenTwoFramesStillGiveOneFrameAway) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_FALSE(backend_->IsInForeground());
    Pump();
    EXPECT_TRUE(backend_->IsInForeground());
}

TEST_F(SdlBackendTest, InjectedKeysAreKeyboardEventsOfTheWindowAppliedInOrder) {
    // What SDL's queue receives: real keyboard events, as from the keyboard.
    std::vector<SDL_KeyboardEvent> seen;
    const auto watch = [](void* into, SDL_Event* event) {
        if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
            static_cast<std::vector<SDL_KeyboardEvent>*>(into)->push_back(event->key);
        }
        return 0;
    };
    SDL_AddEventWatch(watch, &seen);
    backend_->InjectKey(Key::Q, true);
    PushKey(SDL_KEYDOWN, SDLK_e);
    backend_->InjectKey(Key::Q, false);
    Pump();
    SDL_DelEventWatch(watch, &seen);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, SDL_KEYDOWN);
    EXPECT_EQ(seen[0].state, SDL_PRESSED);
    EXPECT_EQ(seen[0].keysym.sym, SDLK_q);
    EXPECT_EQ(seen[0].keysym.scancode, SDL_SCANCODE_Q);
    EXPECT_EQ(seen[0].windowID, SDL_GetWindowID(backend_->Window().Handle()));
    EXPECT_EQ(seen[2].type, SDL_KEYUP);
    // Down and up of Q in one frame, E between them: a tap of Q, E held.
    EXPECT_TRUE(input_.IsKeyPressed(Key::Q));
    EXPECT_TRUE(input_.IsKeyReleased(Key::Q));
    EXPECT_FALSE(input_.IsKeyHeld(Key::Q));
    EXPECT_TRUE(input_.IsKeyHeld(Key::E));
    PushKey(SDL_KEYUP, SDLK_e);
    Pump();

    // Every key of the engine goes there and back through SDL's key codes.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        backend_->InjectKey(key, true);
        Pump();
        EXPECT_TRUE(input_.IsKeyPressed(key)) << "key " << k;
        backend_->InjectKey(key, false);
        Pump();
        EXPECT_TRUE(input_.IsKeyReleased(key)) << "key " << k;
    }
}

TEST_F(SdlBackendTest, ClosingTheWindowRequestsQuitAndTheScreenIsTheDrawable) {
    const ScreenMetrics screen = backend_->GetScreenMetrics();
    EXPECT_EQ(screen.width, width_);
    EXPECT_EQ(screen.height, height_);
    EXPECT_EQ(screen.safeArea,
              (ScreenRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}));
    EXPECT_GE(screen.displayScale, 1.0f);

    EXPECT_FALSE(backend_->IsQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Pump();
    EXPECT_TRUE(backend_->IsQuitRequested());
}

// Backend::Run in a window of its own per case (a quit request cannot be taken back).
class SdlRunTest : public testing::Test {
  protected:
    void SetUp() override {
        SdlBackend::Options options;
        options.window.width = 120;
        options.window.height = 80;
        options.prefsFileOverride = testsupport::TempPath("sdl-run-test-prefs.txt");
        std::string error;
        backend_ = SdlBackend::Create(options, error);
        ASSERT_NE(backend_, nullptr) << error;
    }
    void TearDown() override {
        firstFrameDone_ = true;  // a case that ended before its first frame
        if (pusher_.joinable()) {
            pusher_.join();
        }
    }

    // Pushes the events from another thread once the first frame has run (FirstFrameDone), as
    // the window system would while the loop waits; `pushed` is set just before. Not after a
    // fixed while: on a busy machine the first frame can take longer than any such while.
    void PushLater(std::vector<SDL_Event> events) {
        pusher_ = std::thread([this, events] {
            while (!firstFrameDone_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Most likely inside the wait by now; events queued before it are taken by it too.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pushed_ = true;
            for (SDL_Event e : events) {
                SDL_PushEvent(&e);
            }
        });
    }
    // Called by the first frame once it has pumped its events.
    void FirstFrameDone() { firstFrameDone_ = true; }
    static SDL_Event WindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        return e;
    }

    std::unique_ptr<SdlBackend> backend_;
    InputState input_;
    std::atomic<bool> pushed_ = false;
    std::atomic<bool> firstFrameDone_ = false;
    std::thread pusher_;
};

TEST_F(SdlRunTest, AHiddenWindowRunsNoFramesUntilItIsShownAndGetsWhatCameMeanwhile) {
    SDL_Event hidden = WindowEvent(SDL_WINDOWEVENT_HIDDEN);
    SDL_PushEvent(&hidden);
    SDL_Event keyDown{};
    keyDown.type = SDL_KEYDOWN;
    keyDown.key.keysym.sym = SDLK_SPACE;
    PushLater({keyDown, WindowEvent(SDL_WINDOWEVENT_SHOWN)});
    int frames = 0;
    int framesBeforeShown = 0;
    bool spaceAfterShown = false;
    backend_->Run([&] {
        input_.BeginFrame();
        backend_->PumpEvents(input_);
        ++frames;
        if (frames == 1) {
            EXPECT_FALSE(backend_->IsInForeground());
            FirstFrameDone();
            return;
        }
        framesBeforeShown += pushed_ ? 0 : 1;
        if (frames == 2) {
            spaceAfterShown = input_.IsKeyPressed(Key::Space);
        }
        if (frames == 3) {
            backend_->RequestQuit();
        }
    });
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(framesBeforeShown, 0);
    EXPECT_TRUE(spaceAfterShown);
}

TEST_F(SdlRunTest, AQuitRequestEndsTheWaitOfAMinimisedWindow) {
    SDL_Event minimised = WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimised);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    PushLater({quit});
    int frames = 0;
    backend_->Run([&] {
        input_.BeginFrame();
        backend_->PumpEvents(input_);
        ++frames;
        FirstFrameDone();
    });
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(pushed_);
}

// A scene that does not change is drawn once; the frames after it draw nothing and go on
// running (its components update) without being presented. An uncovered window has its next
// frame drawn in full; a change is drawn when it comes.
TEST_F(SdlRunTest, StillFramesRunWithoutDrawingUntilTheWindowIsUncovered) {
    FrameLoop loop(*backend_);
    SceneObject& box = loop.GetScene().CreateObject("box");
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->indices = {0, 1, 2};
    box.AddRenderer().SetMesh(mesh);
    enum class Step { WaitForStill, Uncovered, StillAgain, Moved, Done };
    Step step = Step::WaitForStill;
    std::vector<bool> drawn;
    int stillInARow = 0;
    backend_->Run([&] {
        loop.RunFrame();
        const bool drew = backend_->Gl().LastFrameStats().drew;
        EXPECT_EQ(drew, loop.LastFrameDrawn());
        drawn.push_back(drew);
        stillInARow = drew ? 0 : stillInARow + 1;
        // The window system's own events (its first exposure) may draw a frame or two more.
        switch (step) {
            case Step::WaitForStill:
                if (stillInARow == 3) {
                    SDL_Event exposed = WindowEvent(SDL_WINDOWEVENT_EXPOSED);
                    SDL_PushEvent(&exposed);
                    step = Step::Uncovered;
                }
                break;
            case Step::Uncovered:
                EXPECT_TRUE(drew) << "the frame after the window was uncovered";
                step = Step::StillAgain;
                break;
            case Step::StillAgain:
                if (stillInARow >= 2) {
                    box.SetLocalPosition({0.5f, 0, 0});
                    step = Step::Moved;
                }
                break;
            case Step::Moved:
                EXPECT_TRUE(drew) << "the frame after the box moved";
                step = Step::Done;
                break;
            case Step::Done:
                EXPECT_FALSE(drew);
                backend_->RequestQuit();
                break;
        }
        if (drawn.size() >= 600) {
            ADD_FAILURE() << "the scene never stood still";
            backend_->RequestQuit();
        }
    });
    EXPECT_EQ(step, Step::Done);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn.front());
    EXPECT_EQ(loop.FrameCount() + 1, static_cast<std::int64_t>(drawn.size()));
}

}  // namespace
}  // namespace tessfall::engine
