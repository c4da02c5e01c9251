// Key codes, preference text and canvas geometry of the browser backend. Standard library only
// (no emscripten), so native tests compile this file too.
#include "engine/web/WebMapping.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace tessfall::engine::web {

std::optional<Key> KeyFromCode(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, Key>, 14> kCodes{{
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
    }};
    // The match is exact and case-sensitive, and a code that isn't in the table ends in nullopt;
    // the main and numpad Enter keys both give Key::Enter.
    for (const auto& [name, key] : kCodes) {
        if (name == code) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> ParsePreferenceValue(std::string_view text) {
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, 10);
    // from_chars stops at the first character it can't use, so comparing ptr with end refuses
    // trailing text: "12abc" yields 12 but leaves ptr at 'a'. 2147483648 comes back as an error
    // instead of wrapping.
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string FormatPreferenceValue(std::int32_t value) {
    return std::to_string(value);
}

double CappedPixelRatio(double devicePixelRatio, double maxRatio) {
    const double ratio =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    // The cap can only lower the ratio: 3 with a cap of 2 gives 2, while 1.5 stays 1.5.
    return std::isfinite(maxRatio) && maxRatio > 0.0 ? std::min(ratio, maxRatio) : ratio;
}

namespace {

int PixelsFor(double css, double ratio) {
    const double pixels = std::round(css * ratio);
    // Clamp before converting: a CSS size can be anything the page makes it.
    return static_cast<int>(std::clamp(pixels, 1.0, 32767.0));
}

}  // namespace

// The pixel sizes are computed from the corrected members, not the raw arguments, so the class has
// to declare the CSS sizes and ratio_ ahead of them. A NaN width becomes 0 and ends as 1 pixel.
CanvasGeometry::CanvasGeometry(double cssWidth, double cssHeight, double devicePixelRatio)
    : cssWidth_(std::isfinite(cssWidth) && cssWidth > 0.0 ? cssWidth : 0.0),
      cssHeight_(std::isfinite(cssHeight) && cssHeight > 0.0 ? cssHeight : 0.0),
      ratio_(std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0 ? devicePixelRatio : 1.0),
      pixelWidth_(PixelsFor(cssWidth_, ratio_)),
      pixelHeight_(PixelsFor(cssHeight_, ratio_)) {}

Vec2 CanvasGeometry::ToDrawable(double cssX, double cssY) const {
    // The y axis is flipped against the buffer's height: on a 100 × 50 canvas at ratio 2, the CSS
    // point (10, 5) becomes (20, 90). Points outside the canvas aren't clamped.
    return Vec2{static_cast<float>(cssX * ScaleX()),
                static_cast<float>(pixelHeight_ - cssY * ScaleY())};
}

ScreenRect CanvasGeometry::SafeArea(const CssInsets& insets) const {
    const auto nonNegative = [](double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; };
    // left and bottom become the rectangle's origin, so they are clamped to the buffer; right and
    // top only reduce its size, where max() stops at 0. With 200 pixels at scale 2, side insets of
    // 80 and 40 give 200 - 160 - 80, so width 0.
    const double left = std::min(nonNegative(insets.left) * ScaleX(), double(pixelWidth_));
    const double right = nonNegative(insets.right) * ScaleX();
    const double bottom = std::min(nonNegative(insets.bottom) * ScaleY(), double(pixelHeight_));
    const double top = nonNegative(insets.top) * ScaleY();
    ScreenRect rect;
    rect.x = static_cast<float>(left);
    rect.y = static_cast<float>(bottom);
    rect.width = static_cast<float>(std::max(0.0, pixelWidth_ - left - right));
    rect.height = static_cast<float>(std::max(0.0, pixelHeight_ - bottom - top));
    return rect;
}

ScreenMetrics CanvasGeometry::Metrics(const CssInsets& insets) const {
    ScreenMetrics metrics;
    metrics.width = pixelWidth_;
    metrics.height = pixelHeight_;
    metrics.safeArea = SafeArea(insets);
    metrics.displayScale = static_cast<float>(ratio_);
    return metrics;
}

}  // namespace tessfall::engine::web
