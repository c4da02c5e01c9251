/*
 * Checks the conversions between what a browser reports and what the engine works with: canvas
 * sizes, touch points, pixel ratios, safe-area insets, key codes and stored preference text. The
 * geometry tests build a CanvasGeometry from a CSS width, a CSS height and a ratio, then read the
 * buffer size and send points and insets through it. A ratio cap is applied before that, so the
 * canvas sees only the capped value. Bad input stands in the same tables as normal input, because
 * each bad value has a fixed fallback. The tests share no state and can run in any order.
 */
#include "engine/web/WebMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tessfall::engine::web {
namespace {

TEST(CanvasGeometry, APhoneCanvasMapsTouchesOntoItsDrawingBuffer) {
    // A 390 × 844 CSS-pixel phone screen at three pixels per CSS pixel.
    const CanvasGeometry canvas(390.0, 844.0, 3.0);
    EXPECT_EQ(canvas.PixelWidth(), 1170);
    EXPECT_EQ(canvas.PixelHeight(), 2532);

    const Vec2 topLeft = canvas.ToDrawable(0.0, 0.0);
    EXPECT_FLOAT_EQ(topLeft.x, 0.0f);
    // CSS y grows downwards from the top edge and drawable y grows upwards from the bottom, so CSS
    // y 0 gives the full buffer height and CSS y 844 gives 0.
    EXPECT_FLOAT_EQ(topLeft.y, 2532.0f);
    const Vec2 touch = canvas.ToDrawable(100.0, 200.0);
    EXPECT_FLOAT_EQ(touch.x, 300.0f);
    EXPECT_FLOAT_EQ(touch.y, 2532.0f - 600.0f);
    const Vec2 bottomRight = canvas.ToDrawable(390.0, 844.0);
    EXPECT_FLOAT_EQ(bottomRight.x, 1170.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, 0.0f);

    // The first inset is the top and the third the bottom: 47 × 3 = 141 pixels come off the top
    // and 34 × 3 = 102 off the bottom. The safe area starts at y = 102, measured from the bottom,
    // and is 2289 pixels high.
    const ScreenMetrics metrics = canvas.Metrics(CssInsets{47.0, 0.0, 34.0, 0.0});
    EXPECT_EQ(metrics.width, 1170);
    EXPECT_EQ(metrics.height, 2532);
    EXPECT_FLOAT_EQ(metrics.displayScale, 3.0f);
    EXPECT_EQ(metrics.safeArea, (ScreenRect{0.0f, 102.0f, 1170.0f, 2532.0f - 141.0f - 102.0f}));
}

TEST(CanvasGeometry, AFractionalRatioScalesPointsByTheRoundedBufferNotTheRawRatio) {
    // 333 × 1.75 = 582.75 rounds to 583: the point at the right edge must land on pixel 583,
    // where the buffer ends, or a tap at the edge would miss a widget drawn there.
    const CanvasGeometry canvas(333.0, 500.0, 1.75);
    // The sizes are asserted, not just expected, because the edge checks below mean nothing for
    // another buffer.
    ASSERT_EQ(canvas.PixelWidth(), 583);
    ASSERT_EQ(canvas.PixelHeight(), 875);
    EXPECT_FLOAT_EQ(canvas.ToDrawable(333.0, 0.0).x, 583.0f);
    EXPECT_FLOAT_EQ(canvas.ToDrawable(0.0, 500.0).y, 0.0f);
}

TEST(CanvasGeometry, DegenerateLayoutsGiveAUsableBuffer) {
    struct Case {
        const char* what;
        double cssWidth, cssHeight, ratio;
        int pixelWidth, pixelHeight;
        double usedRatio;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A size that is zero, negative or infinite gives one pixel, and a ratio that is zero or not a
    // number gives 1. Width and height are limited separately: 1e9 × 3 stops at 32767 while the
    // height stays 10 × 3 = 30 and the ratio stays 3.
    const Case cases[] = {
        {"hidden canvas, zero size", 0.0, 0.0, 2.0, 1, 1, 2.0},
        {"negative size", -10.0, 50.0, 1.0, 1, 50, 1.0},
        {"ratio zero", 100.0, 50.0, 0.0, 100, 50, 1.0},
        {"ratio not a number", 100.0, 50.0, nan, 100, 50, 1.0},
        {"size infinite", inf, 50.0, 1.0, 1, 50, 1.0},
        {"enormous canvas", 1e9, 10.0, 3.0, 32767, 30, 3.0},
    };
    for (const Case& c : cases) {
        const CanvasGeometry canvas(c.cssWidth, c.cssHeight, c.ratio);
        EXPECT_EQ(canvas.PixelWidth(), c.pixelWidth) << c.what;
        EXPECT_EQ(canvas.PixelHeight(), c.pixelHeight) << c.what;
        EXPECT_DOUBLE_EQ(canvas.DevicePixelRatio(), c.usedRatio) << c.what;
        // Scaling by buffer size over CSS size would divide by zero for the hidden canvas, so the
        // mapped point is checked to be finite.
        const Vec2 p = canvas.ToDrawable(1.0, 1.0);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.what;
    }
}

TEST(CappedPixelRatio, ACapLowersOnlyRatiosAboveIt) {
    struct Case {
        const char* what;
        double device, cap, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A cap of zero, below zero or not a number means no cap. A cap never raises a ratio, so 0.8
    // stays 0.8, and an unusable device ratio gives 1.
    const Case cases[] = {
        {"3x phone, cap 2", 3.0, 2.0, 2.0},
        {"3x phone, cap 1.5", 3.0, 1.5, 1.5},
        {"2.75x phone, cap 2", 2.75, 2.0, 2.0},
        {"1x screen, cap 2", 1.0, 2.0, 1.0},
        {"zoomed-out desktop below 1x, cap 2", 0.8, 2.0, 0.8},
        {"exactly at the cap", 2.0, 2.0, 2.0},
        {"no cap (0)", 3.0, 0.0, 3.0},
        {"negative cap", 3.0, -1.0, 3.0},
        {"infinite cap", 3.0, inf, 3.0},
        {"cap not a number", 3.0, nan, 3.0},
        {"device ratio not a number", nan, 2.0, 1.0},
        {"device ratio zero", 0.0, 2.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CappedPixelRatio(c.device, c.cap), c.expected) << c.what;
    }
    // The capped canvas maps touches with the capped factor: 2 pixels per CSS pixel.
    const CanvasGeometry capped(390.0, 844.0, CappedPixelRatio(3.0, 2.0));
    EXPECT_EQ(capped.PixelWidth(), 780);
    EXPECT_EQ(capped.PixelHeight(), 1688);
    EXPECT_FLOAT_EQ(capped.ToDrawable(100.0, 200.0).x, 200.0f);
    EXPECT_FLOAT_EQ(capped.Metrics(CssInsets{}).displayScale, 2.0f);
}

TEST(CanvasGeometry, SafeAreaNeverTurnsNegative) {
    const CanvasGeometry canvas(100.0, 200.0, 2.0);
    const ScreenRect none = canvas.SafeArea(CssInsets{});
    EXPECT_EQ(none, (ScreenRect{0.0f, 0.0f, 200.0f, 400.0f}));

    // The insets add up to more than the canvas: 150 + 150 against a height of 200, and 80 + 80
    // against a width of 100. Only the bounds are fixed here, not the exact rectangle.
    const ScreenRect overlapping = canvas.SafeArea(CssInsets{150.0, 80.0, 150.0, 80.0});
    EXPECT_GE(overlapping.width, 0.0f);
    EXPECT_GE(overlapping.height, 0.0f);
    EXPECT_LE(overlapping.x, 200.0f);
    EXPECT_LE(overlapping.y, 400.0f);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Insets that are negative or not a number count as zero, which gives the full buffer again.
    const ScreenRect garbage = canvas.SafeArea(CssInsets{nan, -5.0, nan, -5.0});
    EXPECT_EQ(garbage, none);
}

TEST(KeyFromCode, GameKeysArePhysicalCodesAndOthersAreLeftToTheBrowser) {
    struct Case {
        const char* code;
        std::optional<Key> key;
    };
    // The match is exact and case-sensitive, so "keyq" finds nothing. Both Enter keys give the
    // same Key, and an empty optional marks a code the game does not use.
    const Case cases[] = {
        {"KeyQ", Key::Q},
        {"KeyE", Key::E},
        {"KeyA", Key::A},
        {"KeyD", Key::D},
        {"KeyS", Key::S},
        {"KeyW", Key::W},
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        // Letters are codes, not characters: "q" or "Q" is what a KeyboardEvent.key would say.
        {"q", std::nullopt},
        {"Q", std::nullopt},
        {"KeyZ", std::nullopt},
        {"F5", std::nullopt},
        {"", std::nullopt},
        {"keyq", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromCode(c.code), c.key) << '"' << c.code << '"';
    }
}

TEST(PreferenceValue, OnlyPlainDecimalIntegersWithin32BitsAreRead) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The whole text has to be the number: a space, a plus sign or a trailing letter rejects it.
    // The limits are tested from both sides, and the last entry is too large even for 64 bits.
    const Case cases[] = {
        {"0", 0},
        {"1234", 1234},
        {"-17", -17},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12abc", std::nullopt},
        {"1e3", std::nullopt},
        {"3.5", std::nullopt},
        {"0x10", std::nullopt},
        {"null", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePreferenceValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(PreferenceValue, FormattedValuesReadBackUnchanged) {
    // The minimum has no positive counterpart in 32 bits, so formatting that negates the value
    // first would fail on it.
    for (const std::int32_t value : {0, 1, -1, 4096, std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(ParsePreferenceValue(FormatPreferenceValue(value)), value);
    }
}

}  // namespace
}  // namespace tessfall::engine::web
