// The card and the banner on screens of many shapes: everything but the card's backdrop lies
// inside the safe area, and the text estimate the layouts size their labels by never falls
// short of the renderer's font.

#include "engine/ads/AdCard.h"
#include "engine/ads/AdCreative.h"
#include "engine/ads/AdLayout.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/FrameLoop.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::engine {
namespace {

// Starts inside out, so the first point sets all four sides. With no point added, left stays
// greater than right, which the callers read as nothing drawn.
struct Bounds {
    float left = FLT_MAX, bottom = FLT_MAX, right = -FLT_MAX, top = -FLT_MAX;
    void Add(Vec2 p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
};

// The screen bounds of an object's mesh, and of its label by the layouts' own width estimate.
Bounds ScreenBounds(const SceneObject& object, const Camera& camera) {
    Bounds b;
    const auto add = [&](Vec3 local) {
        // Each point goes from local space through the world to screen pixels, so the object's
        // transform and the camera both count.
        b.Add(camera.WorldToScreen(object.LocalToWorld(local)).XY());
    };
    if (const Renderer* r = object.GetRenderer(); r != nullptr && r->GetMesh() != nullptr) {
        for (const Vec3& p : r->GetMesh()->positions) {
            add(p);
        }
    }
    if (const TextLabel* label = object.GetTextLabel();
        label != nullptr && !label->Text().empty()) {
        // size() counts bytes, so a character of several UTF-8 bytes only makes the estimate
        // wider.
        const float w =
            static_cast<float>(label->Text().size()) * kTextWidthPerHeight * label->Height();
        // The object's origin is the left end, the middle or the right end of the text. For w =
        // 40, x0 is 0, -20 or -40.
        const float x0 = label->Align() == TextAlign::Left     ? 0.0f
                         : label->Align() == TextAlign::Center ? -w * 0.5f
                                                               : -w;
        add({x0, -label->Height() * 0.5f, 0.0f});
        add({x0 + w, label->Height() * 0.5f, 0.0f});
    }
    return b;
}

// Calls fn for every object under root that is active in the hierarchy.
template <class Fn>
void ForEachActive(const SceneObject& root, Fn fn) {
    // Nothing under an inactive object is active in the hierarchy, so the whole branch is skipped.
    if (!root.IsActiveInHierarchy()) {
        return;
    }
    fn(root);
    for (int i = 0; i < root.ChildCount(); ++i) {
        // fn is copied at each level, so results have to leave through references, as in the [&]
        // lambdas below.
        ForEachActive(root.GetChild(i), fn);
    }
}

struct Screen {
    const char* name;
    ScreenMetrics metrics;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

class AdLayoutTest : public ::testing::TestWithParam<Screen> {
  protected:
    HeadlessBackend backend;
    FrameLoop loop{backend};

    void SetUp() override {
        backend.SetFrameStep(0.1);
        backend.SetScreenMetrics(GetParam().metrics);
        // A camera unlike the default, as a game scene sets its own.
        loop.GetMainCamera().SetOrthographicSize(12.0f);
        // Off the origin on purpose: a layout that took the camera to stand at x = 0, y = 0 would
        // land outside the safe area.
        loop.GetMainCamera().SetPosition({3.0f, -2.0f, -20.0f});
        loop.RunFrame();
    }
    // Every drawn part of the package, except the card's backdrop, inside the safe area.
    void ExpectInsideTheSafeArea(const SimulatedAds& ads, const char* what) {
        const ScreenRect safe = GetParam().metrics.safeArea;
        int parts = 0;
        ForEachActive(ads.Root(), [&](const SceneObject& object) {
            // The backdrop is meant to reach past the safe area, under notches and bars.
            if (object.GetName() == "backdrop") {
                return;
            }
            const Bounds b = ScreenBounds(object, loop.GetMainCamera());
            if (b.left > b.right) {
                return;  // nothing drawn
            }
            ++parts;
            constexpr float kSlack = 0.5f;  // pixels of rounding
            EXPECT_GE(b.left, safe.x - kSlack) << what << ": " << object.GetName();
            EXPECT_LE(b.right, Right(safe) + kSlack) << what << ": " << object.GetName();
            EXPECT_GE(b.bottom, safe.y - kSlack) << what << ": " << object.GetName();
            EXPECT_LE(b.top, Top(safe) + kSlack) << what << ": " << object.GetName();
        });
        // Without a minimum, the checks above would pass when nothing is drawn at all.
        EXPECT_GE(parts, 10) << what;  // the banner has ten, the card more
    }
};

TEST_P(AdLayoutTest, TheCardAndTheBannerStayInsideTheSafeArea) {
    SimulatedAds ads(loop);
    const float scale = ads.DisplayScale();
    // Pixels to dp, rounded down so that the banner never asks for more than the safe area has:
    // 1080 / 2.75 = 392.7 gives 392.
    const int widthDp = static_cast<int>(GetParam().metrics.safeArea.width / scale);
    std::shared_ptr<BannerView> banner =
        ads.CreateBannerView("banner", ads.AnchoredAdaptiveBannerSize(widthDp), AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    for (int i = 0; i < 16; ++i) {
        loop.RunFrame();
    }
    ASSERT_TRUE(ads.IsBannerShowing());
    ExpectInsideTheSafeArea(ads, "banner");
    // Gone before the cards come, so that the later checks do not measure it again.
    banner->Destroy();

    // Every advertiser, on both kinds of card.
    for (int show = 0; show < 6; ++show) {
        std::shared_ptr<InterstitialAd> interstitial = ads.CreateInterstitialAd("interstitial");
        std::shared_ptr<RewardedAd> rewarded = ads.CreateRewardedAd("rewarded");
        interstitial->LoadAd(AdRequest::Builder().Build());
        rewarded->LoadAd(AdRequest::Builder().Build());
        for (int i = 0; i < 16; ++i) {
            loop.RunFrame();
        }
        // Even passes show the interstitial and odd ones the rewarded advertisement, three times
        // each. Both are destroyed at the end of a pass, so the next begins with new ones.
        if (show % 2 == 0) {
            interstitial->Show();
        } else {
            rewarded->Show();
        }
        loop.RunFrame();
        ASSERT_TRUE(ads.IsFullScreenShowing());
        ExpectInsideTheSafeArea(ads, show % 2 == 0 ? "interstitial" : "rewarded");
        const ScreenRect close = ads.CloseButtonRect();
        // 44 is in dp and the rectangle in pixels: at a scale of 2.75 the button must be at least
        // 121 pixels wide.
        EXPECT_GE(close.width, 44.0f * scale);  // a touch target a finger can hit
        if (show % 2 == 1) {
            // Closing works before the reward is due: the note says what closing forgoes,
            // inside the safe area, clear of the badge and of the button.
            for (int i = 0; i < 33; ++i) {
                // 33 frames are 3.3 s, long enough for the note to be up.
                loop.RunFrame();
            }
            // Stops here if there is no note, since the inside check alone would pass without one.
            ASSERT_FALSE(ads.CloseNote().empty());
            ExpectInsideTheSafeArea(ads, "rewarded, close note");
            Bounds note;
            Bounds badge;
            ForEachActive(ads.Root(), [&](const SceneObject& object) {
                if (object.GetName() == "close note") {
                    note = ScreenBounds(object, loop.GetMainCamera());
                } else if (object.GetName() == "badge") {
                    badge = ScreenBounds(object, loop.GetMainCamera());
                }
            });
            // The visible disc has a radius of 18 dp around the middle of the touch area, so the
            // note has to end left of the disc but may enter the wider touch area. At a scale of
            // 2.75 the disc begins 49.5 pixels left of the middle.
            EXPECT_LE(note.right, close.x + close.width * 0.5f - 18.0f * scale);
            EXPECT_GE(note.left, badge.right);
        }
        interstitial->Destroy();
        rewarded->Destroy();
    }
}

ScreenMetrics Metrics(int width, int height, ScreenRect safe, float scale) {
    ScreenMetrics m;
    m.width = width;
    m.height = height;
    m.safeArea = safe;
    m.displayScale = scale;
    return m;
}

// Safe areas count from the bottom left: the first phone keeps 63 pixels free below and 2340 - 63
// - 2175 = 102 above. The tightest shapes in dp are narrowPhone, about 261 wide, and
// smallPhoneLandscape, 320 high.
INSTANTIATE_TEST_SUITE_P(
    Screens, AdLayoutTest,
    ::testing::Values(
        Screen{"notchedPhonePortrait", Metrics(1080, 2340, {0, 63, 1080, 2175}, 2.75f)},
        Screen{"notchedPhoneLandscape", Metrics(2340, 1080, {110, 63, 2120, 1017}, 2.75f)},
        Screen{"smallPhone", Metrics(640, 1136, {0, 0, 640, 1096}, 2.0f)},
        Screen{"smallPhoneLandscape", Metrics(1136, 640, {0, 0, 1136, 640}, 2.0f)},
        Screen{"narrowPhone", Metrics(720, 1520, {0, 0, 720, 1520}, 2.75f)},
        Screen{"tablet", Metrics(1536, 2048, {0, 0, 1536, 2048}, 2.0f)},
        Screen{"desktopWindow", Metrics(720, 540, {0, 0, 720, 540}, 1.0f)},
        Screen{"tallDesktopWindow", Metrics(540, 960, {0, 0, 540, 960}, 1.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdTextEstimate, IsNeverNarrowerThanTheFontDrawsTheAdvertisementsText) {
    GlyphAtlas atlas;
    std::string error;
    // An assertion, because widths measured from an atlas that failed to bake would prove nothing.
    ASSERT_TRUE(atlas.Bake(ReadFileBytes(TESSFALL_TEST_FONT), 48.0f, 1024, 1024, error)) << error;
    std::vector<std::string> texts = {"Ad",
                                      "Advertisement",
                                      "Reward in 10 s",
                                      "Reward granted",
                                      "You can close this ad in 10 s",
                                      "You can close this ad now",
                                      AdCard::kCloseNote,
                                      "88"};
    // Taken from the table itself, so a new advertisement is measured without a change here.
    for (const AdCreative& ad : kAdCreatives) {
        texts.insert(texts.end(), {ad.title, ad.tagline, ad.details, ad.action});
    }
    for (const std::string& text : texts) {
        const float height = 20.0f;
        // The test is one-sided: an estimate that is too wide only costs space. One that is too
        // narrow would let the safe-area checks above pass while the drawn label runs outside,
        // because they use the same estimate.
        EXPECT_LE(atlas.MeasureLine(text, height),
                  static_cast<float>(text.size()) * kTextWidthPerHeight * height)
            << text;
    }
}

}  // namespace
}  // namespace tessfall::engine
