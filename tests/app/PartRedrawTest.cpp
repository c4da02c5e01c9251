// Frames that redraw only what changed, against whole frames, on the real game: the whole app
// on the headless loop (the greedy bot playing, a pause, games dropped to the game-over menu and
// its pulse), every frame drawn by a renderer that keeps its picture and redraws only the part
// that changed, read back, then drawn whole by a second renderer and read back again. The two
// pictures must be the same, pixel for pixel, on every frame; and the redrawn part must be
// small where little moves, or the test would prove nothing. Runs in a window under a virtual X
// server; the pictures are never presented (no swap), so the back buffer keeps each one.

#include "app/autoplay/Autoplay.h"
#include "bots/ShapeDraws.h"
#include "engine/gl/GlRenderer.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/sdl/SdlWindow.h"
#include "scene/GameSession.h"
#include "shell/MainManager.h"
#include "support/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessfall {
namespace {

using engine::GlRenderer;
using engine::PixelRect;

constexpr int kWidth = 390;  // the desktop window's default, in pixels
constexpr int kHeight = 844;

// Draws each frame twice, as described above, and keeps the tally.
class ComparingDevice final : public engine::RenderDevice {
  public:
    ComparingDevice(GlRenderer& part, GlRenderer& whole) : part_(part), whole_(whole) {
        part_.SetPictureKept(true);
    }

    bool Render(const engine::DrawList& list, const engine::FrameView& view) override {
        const bool drew = part_.Render(list, view);
        const std::vector<std::uint8_t> kept = GlRenderer::ReadPixels(view.width, view.height);
        whole_.ForgetPicture();
        whole_.Render(list, view);
        const std::vector<std::uint8_t> full = GlRenderer::ReadPixels(view.width, view.height);
        const int differing = testsupport::DifferingPixels(kept, full);
        ++frames;
        if (differing > 0 && firstDiffering.empty()) {
            firstDiffering = "frame " + std::to_string(frames) + ": " + std::to_string(differing) +
                             " pixels differ";
        }
        const std::int64_t redrawn = part_.LastFrameStats().redrawnPixels;
        if (drew && redrawn < static_cast<std::int64_t>(view.width) * view.height) {
            ++partFrames;
        }
        redrawnPixels += redrawn;
        pictureFrames += part_.LastFrameStats().pictureAreas > 0 ? 1 : 0;
        return drew;
    }
    void ForgetPicture() override { part_.ForgetPicture(); }

    int frames = 0;
    int partFrames = 0;  // drawn, and less than the whole
    std::int64_t redrawnPixels = 0;
    int pictureFrames = 0;       // drawn over the picture under their changing items
    std::string firstDiffering;  // empty while every frame matched

  private:
    GlRenderer& part_;
    GlRenderer& whole_;
};

class PartRedrawTest : public testing::TestWithParam<Tess::TessTypes> {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        SdlWindow::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        window_ = SdlWindow::Open(options, error).release();
        ASSERT_NE(window_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete window_;
        SDL_Quit();
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        int w = 0, h = 0;
        window_->DrawableSize(w, h);
        ASSERT_GE(w, kWidth);
        ASSERT_GE(h, kHeight);
        std::string error, warning;
        const GlRenderer::Glyphs glyphs =
            GlRenderer::BakeGlyphs(engine::ReadFileBytes(TESSFALL_TEST_FONT));
        part_ = GlRenderer::Create(glyphs, error, warning);
        whole_ = GlRenderer::Create(glyphs, error, warning);
        ASSERT_TRUE(part_ && whole_) << error;
        device_.emplace(*part_, *whole_);
    }

    // The whole app on the headless loop, every frame drawn by the comparing device.
    void Play(
        game::Autoplay::Player player,
        const std::function<bool(std::int64_t, scene::GameSession&, engine::Backend&)>& step) {
        bots::ShapeDraws draws(3, {});
        game::Autoplay autoplay(draws, player);
        std::optional<scene::GameSession> session;
        engine::AppHooks hooks;
        hooks.buildScene = [&](engine::FrameLoop& loop) {
            scene::GameSession::Settings settings;
            settings.scene.tess = GetParam();
            settings.scene.newGameRandomSource = [&draws] { return draws.Source(); };
            session.emplace(loop, settings);
        };
        std::int64_t frame = 0;
        hooks.afterFrame = [&](engine::FrameLoop& loop) {
            engine::Backend& backend = loop.GetBackend();
            autoplay.AfterFrame(session->Game(), backend);
            if (!step(++frame, *session, backend)) {
                backend.RequestQuit();
            }
        };
        hooks.beforeTeardown = [&](engine::FrameLoop&) { session.reset(); };
        engine::HeadlessAppOptions options;
        options.screen.width = kWidth;
        options.screen.height = kHeight;
        options.screen.safeArea = {0.0f, 0.0f, static_cast<float>(kWidth),
                                   static_cast<float>(kHeight)};
        engine::HeadlessApp app(hooks, options);
        app.Backend().SetRenderDevice(&*device_);
        app.Run(6000);
    }

    static SdlWindow* window_;
    std::unique_ptr<GlRenderer> part_;
    std::unique_ptr<GlRenderer> whole_;
    std::optional<ComparingDevice> device_;
};

SdlWindow* PartRedrawTest::window_ = nullptr;

// Play with landings and cleared rows, the level picker leaving, then the pause menu sliding in
// and standing still.
TEST_P(PartRedrawTest, PlayAndPauseDrawWhatWholeFramesDraw) {
    Play(game::Autoplay::Player::Greedy,
         [](std::int64_t frame, scene::GameSession&, engine::Backend& backend) {
             if (frame == 900) {
                 backend.InjectKey(Key::Escape, true);
                 backend.InjectKey(Key::Escape, false);
             }
             return frame < 1000;
         });
    EXPECT_EQ(device_->firstDiffering, "");
    EXPECT_EQ(device_->frames, 1000);
    // Frames of play move a shape, or land one and add its tiles (the others keep their match):
    // nearly all redraw a part, and on the whole under a third of the pixels.
    EXPECT_GT(device_->partFrames, device_->frames * 8 / 10);
    EXPECT_LT(device_->redrawnPixels, std::int64_t{kWidth} * kHeight * device_->frames * 3 / 10);
}

// The game-over menu, whose only motion is its button's pulse, redraws no more than the button,
// and nearly always by copying back the picture of the still scene under it.
TEST_P(PartRedrawTest, TheGameOverMenusPulseRedrawsOnlyItsButton) {
    int settled = 0;
    std::int64_t redrawnBefore = 0;
    int framesBefore = 0;
    int pictureFramesBefore = 0;
    Play(game::Autoplay::Player::Drop,
         [&](std::int64_t, scene::GameSession& session, engine::Backend&) {
             const bool over = session.Manager().TopMenu() == session.App().shell.menus.over &&
                               session.Simulated()->IsBannerShowing();
             settled = over ? settled + 1 : 0;
             if (settled == 60) {  // the menu is in and its pulse has come round
                 redrawnBefore = device_->redrawnPixels;
                 framesBefore = device_->frames;
                 pictureFramesBefore = device_->pictureFrames;
             }
             return settled < 180;
         });
    EXPECT_EQ(device_->firstDiffering, "");
    ASSERT_EQ(settled, 180);
    const double perFrame = static_cast<double>(device_->redrawnPixels - redrawnBefore) /
                            static_cast<double>(device_->frames - framesBefore);
    EXPECT_GT(perFrame, 0.0);
    EXPECT_LT(perFrame, 0.1 * kWidth * kHeight);
    EXPECT_GT(device_->pictureFrames - pictureFramesBefore,
              (device_->frames - framesBefore) * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(BothTilings, PartRedrawTest,
                         testing::Values(Tess::TessTypes::Tri1, Tess::TessTypes::Hexa2),
                         [](const testing::TestParamInfo<Tess::TessTypes>& info) {
                             return info.param == Tess::TessTypes::Tri1 ? "Tri1" : "Hexa2";
                         });

}  // namespace
}  // namespace tessfall
