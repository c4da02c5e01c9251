// The desktop backend's event pump, fed synthetic SDL events in a real window (run under
// xvfb-run in CI): touches are counted once although SDL also reports them as mouse events,
// positions arrive in drawable pixels with y up, keys map to the engine's keys.

#include "engine/sdl/SdlBackend.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
        SDL_Delay(20);
        InputState drain;
        backend_->PumpEvents(drain);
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
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Pump();
    EXPECT_TRUE(input_.IsKeyReleased(Key::S));
    EXPECT_FALSE(input_.IsKeyHeld(Key::S));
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

}  // namespace
}  // namespace tessfall::engine
