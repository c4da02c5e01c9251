// The simulated advertisements drawn for real (an SDL window with a GLES2 context; run under
// xvfb-run): phone-shaped screens with notches and a display scale, a bright game behind. Each
// case checks colours of the picture and writes it as a PNG beside the test program, to be
// looked at.

#include "engine/ads/AdLayout.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/headless/CapturedLog.h"
#include "engine/headless/MemoryPreferenceStore.h"
#include "engine/headless/RecordingAudio.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sdl/SdlWindow.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

constexpr Rgba kGame{1.0f, 0.0f, 1.0f};  // a colour no advertisement uses

// The window as a backend whose screen metrics the test sets (a phone's safe area and display
// scale on a desktop window) and whose clock advances 1/60 s per frame.
class PhoneWindowBackend final : public Backend {
  public:
    PhoneWindowBackend(GlRenderer& renderer, const ScreenMetrics& metrics)
        : renderer_(renderer), metrics_(metrics) {}
    void PumpEvents(InputState&) override { clock_ += 1.0 / 60.0; }
    double NowSeconds() const override { return clock_; }
    ScreenMetrics GetScreenMetrics() const override { return metrics_; }
    PreferenceStore& GetPreferences() override { return prefs_; }
    DebugLog& GetLog() override { return log_; }
    RenderDevice& GetRenderDevice() override { return renderer_; }
    Audio& GetAudio() override { return audio_; }
    bool IsInForeground() const override { return true; }
    void InjectKey(Key, bool) override {}
    void RequestQuit() override {}
    bool IsQuitRequested() const override { return false; }
    void Run(std::function<void()>) override {}

  private:
    GlRenderer& renderer_;
    ScreenMetrics metrics_;
    MemoryPreferenceStore prefs_;
    CapturedLog log_;
    RecordingAudio audio_;
    double clock_ = 0.0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    // x, y in pixels from the bottom-left corner, as the screen metrics count them.
    Rgba At(float x, float y) const {
        const int px = static_cast<int>(x);
        const int row = height - 1 - static_cast<int>(y);
        const std::size_t i = (static_cast<std::size_t>(row) * width + px) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
    }
    int CountNear(Rgba color) const {
        int count = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            count += std::fabs(rgba[i] / 255.0f - color.r) < 0.05f &&
                     std::fabs(rgba[i + 1] / 255.0f - color.g) < 0.05f &&
                     std::fabs(rgba[i + 2] / 255.0f - color.b) < 0.05f;
        }
        return count;
    }
};

void ExpectColor(Rgba actual, Rgba expected, const std::string& what) {
    constexpr float kTolerance = 2.5f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, kTolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, kTolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, kTolerance) << what;
}

struct Phone {
    const char* name;
    int width;
    int height;
    ScreenRect safeArea;
    float displayScale;
};

void PrintTo(const Phone& p, std::ostream* os) {
    *os << p.name;
}

class AdRenderTest : public ::testing::TestWithParam<Phone> {
  protected:
    // A window of the phone's size for each case: a resized window's surface can lag behind
    // its reported size under a server without a window manager.
    void SetUp() override {
        const Phone& phone = GetParam();
        std::string error;
        SdlWindow::Options options;
        options.width = phone.width;
        options.height = phone.height;
        options.vsync = false;
        window_ = SdlWindow::Open(options, error);
        ASSERT_NE(window_, nullptr) << error;
        std::string warning;
        renderer_ = GlRenderer::Create(ReadFileBytes(TESSFALL_TEST_FONT), error, warning);
        ASSERT_NE(renderer_, nullptr) << error;
        int w = 0;
        int h = 0;
        window_->DrawableSize(w, h);
        ASSERT_EQ(w, phone.width);
        ASSERT_EQ(h, phone.height);
        ScreenMetrics metrics;
        metrics.width = w;
        metrics.height = h;
        metrics.safeArea = phone.safeArea;
        metrics.displayScale = phone.displayScale;
        backend_ = std::make_unique<PhoneWindowBackend>(*renderer_, metrics);
        loop_ = std::make_unique<FrameLoop>(*backend_);
        // The game: one bright plate over the whole view, camera as a game scene might set it.
        loop_->GetMainCamera().SetOrthographicSize(8.0f);
        SceneObject& plate = loop_->GetScene().CreateObject("game");
        Renderer& r = plate.AddRenderer();
        auto quad = std::make_shared<Mesh>();
        quad->positions = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
        quad->indices = {0, 1, 2, 0, 2, 3};
        r.SetMesh(quad);
        r.GetMaterial().SetShader(ShaderKind::Unlit);
        r.GetMaterial().SetColor(kGame);
    }
    void TearDown() override {
        loop_.reset();
        backend_.reset();
        renderer_.reset();  // before its context
        window_.reset();
        SDL_Quit();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop_->RunFrame();
        }
    }
    // The last frame drawn, also written to NAME-<case>.png beside the test program.
    Picture Capture(const char* name) {
        Picture p;
        p.width = GetParam().width;
        p.height = GetParam().height;
        p.rgba = GlRenderer::ReadPixels(p.width, p.height);
        const std::string path = std::string(name) + "-" + GetParam().name + ".png";
        EXPECT_NE(stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4), 0)
            << path;
        return p;
    }

    // A point of the close button's disc beside its cross (or number), 18 dp in radius.
    static Rgba CloseButtonColor(const Picture& p, const SimulatedAds& ads) {
        const ScreenRect close = ads.CloseButtonRect();
        const float radius = close.width * 18.0f / 48.0f;
        return p.At(close.x + close.width * 0.5f + radius * 0.75f, close.y + close.height * 0.5f);
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<PhoneWindowBackend> backend_;
    std::unique_ptr<FrameLoop> loop_;
};

TEST_P(AdRenderTest, ARewardedCardCoversTheWholeGame) {
    SimulatedAds ads(*loop_);
    std::shared_ptr<RewardedAd> ad = ads.CreateRewardedAd("rewarded");
    ad->LoadAd(AdRequest::Builder().Build());
    Frames(100);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    Frames(240);  // 4 s: closable, the reward 6 s away
    ASSERT_TRUE(ads.IsCloseButtonActive());
    const Picture p = Capture("rewarded");

    EXPECT_EQ(p.CountNear(kGame), 0) << "the game shows through";
    ExpectColor(p.At(1, 1), kAdBackdropColor, "backdrop under the home indicator");
    ExpectColor(p.At(1, static_cast<float>(p.height) - 2.0f), kAdBackdropColor,
                "backdrop beside the notch");
    ExpectColor(CloseButtonColor(p, ads), kAdCloseActiveColor, "close button");
}

TEST_P(AdRenderTest, AnInterstitialShowsItsCountdownUntilItCanBeClosed) {
    SimulatedAds::Options options;
    options.seed = 7;
    SimulatedAds ads(*loop_, options);
    std::shared_ptr<InterstitialAd> ad = ads.CreateInterstitialAd("interstitial");
    ad->LoadAd(AdRequest::Builder().Build());
    Frames(100);
    ad->Show();
    Frames(90);
    ASSERT_FALSE(ads.IsCloseButtonActive());
    const Picture p = Capture("interstitial");
    EXPECT_EQ(p.CountNear(kGame), 0) << "the game shows through";
    ExpectColor(CloseButtonColor(p, ads), kAdCloseIdleColor, "close button, not yet working");
}

TEST_P(AdRenderTest, TheBannerLiesAcrossTheBottomOfTheSafeAreaOverTheGame) {
    SimulatedAds::Options options;
    options.seed = 3;
    SimulatedAds ads(*loop_, options);
    const int widthDp = static_cast<int>(GetParam().safeArea.width / GetParam().displayScale);
    std::shared_ptr<BannerView> banner =
        ads.CreateBannerView("banner", ads.AnchoredAdaptiveBannerSize(widthDp), AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    Frames(100);
    ASSERT_TRUE(ads.IsBannerShowing());
    const Picture p = Capture("banner");
    const ScreenRect bar = ads.BannerRect();
    ExpectColor(p.At(bar.x + 3.0f, bar.y + 3.0f), kAdSurfaceColor, "the bar's corner");
    ExpectColor(p.At(bar.x + bar.width * 0.5f, Top(bar) + 10.0f), kGame, "the game above it");
    if (bar.y >= 4.0f) {
        ExpectColor(p.At(bar.x + bar.width * 0.5f, bar.y - 2.0f), kGame, "the game under it");
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, AdRenderTest,
                         ::testing::Values(Phone{"portrait", 540, 1170, {0, 34, 540, 1054}, 1.5f},
                                           Phone{"landscape", 1170, 540, {60, 30, 1050, 510}, 1.5f},
                                           Phone{"desktop", 720, 540, {0, 0, 720, 540}, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessfall::engine
