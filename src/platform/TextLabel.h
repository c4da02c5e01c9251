#pragma once

#include "core/Rgba.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessfall {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

// One line of text (UTF-8) drawn at its scene object's world transform from the renderer's glyph
// atlas (digits, letters, common punctuation, "·" and "⏸"; other characters are skipped). The
// line is centred vertically on the object's origin and aligned horizontally by Align(). Drawn in
// the transparent pass (render queue 3000). Owned by its scene object; copied by a clone.
class TextLabel {
  public:
    // Reuses the string's storage: setting a text no longer than any earlier one allocates nothing.
    void SetText(std::string_view text) {
        if (text != text_) {
            text_.assign(text.data(), text.size());
            ++version_;
        }
    }
    const std::string& Text() const { return text_; }

    void SetColor(Rgba color) { color_ = color; }
    Rgba Color() const { return color_; }
    // Line height in the object's local units; default 1.
    void SetHeight(float height) { height_ = height; }
    float Height() const { return height_; }
    void SetAlign(TextAlign align) { align_ = align; }
    TextAlign Align() const { return align_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // Bumped whenever the text changes, for the renderer's layout cache.
    std::uint32_t Version() const { return version_; }

  private:
    std::string text_;
    Rgba color_{1.0f, 1.0f, 1.0f, 1.0f};
    float height_ = 1.0f;
    TextAlign align_ = TextAlign::Left;
    bool enabled_ = true;
    std::uint32_t version_ = 0;
};

}  // namespace tessfall
