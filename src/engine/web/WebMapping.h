#pragma once

#include "core/Vec2.h"
#include "platform/Input.h"
#include "platform/Screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessfall::engine::web {

// The browser backend's arithmetic and vocabulary, kept free of emscripten so that native
// tests cover it: key codes, stored preference text, and the mapping between the canvas's CSS
// pixels (origin top-left, y down) and the drawable's pixels (origin bottom-left, y up).

// The engine key for a KeyboardEvent.code ("KeyQ", "Space", "ArrowLeft", ...): physical keys,
// so the layout of the player's keyboard does not move the controls. Other codes: nullopt.
std::optional<Key> KeyFromCode(std::string_view code);

// A stored preference value: optional '-' and decimal digits, nothing else, within 32 bits.
// Anything else (empty, spaces, "12abc", "1e3", out of range) is nullopt.
std::optional<std::int32_t> ParsePreferenceValue(std::string_view text);
std::string FormatPreferenceValue(std::int32_t value);

// The pixel ratio the drawing buffer is made at: the device's devicePixelRatio, lowered to
// maxRatio when that is a positive finite number (a 3× phone then fills 4/9 of the pixels at a
// cap of 2 and still looks sharp). A device ratio that is not a positive finite number counts
// as 1; a cap that is not (0, negative, infinite) leaves the device's ratio as it is.
double CappedPixelRatio(double devicePixelRatio, double maxRatio);

// Distances from the CSS box's edges, in CSS pixels.
struct CssInsets {
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double left = 0.0;
};

// The canvas as laid out by the page and the size of its drawing buffer.
class CanvasGeometry {
  public:
    CanvasGeometry() = default;
    // The drawing buffer is CSS size × devicePixelRatio, rounded, at least 1 × 1. A ratio that
    // is not a positive finite number counts as 1.
    CanvasGeometry(double cssWidth, double cssHeight, double devicePixelRatio);

    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    double CssWidth() const { return cssWidth_; }
    double CssHeight() const { return cssHeight_; }
    double DevicePixelRatio() const { return ratio_; }

    // A point given in CSS pixels from the canvas's top-left corner, in drawable pixels from
    // its bottom-left corner; scaled by exactly the factors that sized the drawing buffer.
    Vec2 ToDrawable(double cssX, double cssY) const;
    // The part of the drawable inside the insets; empty (not negative) when they overlap.
    ScreenRect SafeArea(const CssInsets& insets) const;
    // Width, height, safe area and display scale (devicePixelRatio) as the engine takes them.
    ScreenMetrics Metrics(const CssInsets& insets) const;

    bool operator==(const CanvasGeometry&) const = default;

  private:
    double ScaleX() const { return cssWidth_ > 0.0 ? pixelWidth_ / cssWidth_ : ratio_; }
    double ScaleY() const { return cssHeight_ > 0.0 ? pixelHeight_ / cssHeight_ : ratio_; }

    double cssWidth_ = 0.0;
    double cssHeight_ = 0.0;
    double ratio_ = 1.0;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
};

}  // namespace tessfall::engine::web
