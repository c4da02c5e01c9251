#pragma once

#include "platform/Mesh.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::engine {

// The glyphs the game shows, rasterised once from a TrueType font into one texture, and the
// layout of a line of text (UTF-8) into textured quads over that texture. Only the characters
// of kCharacters and kExtraCharacters are baked (digits, Latin letters, a little punctuation)
// so the texture stays small on the web; any other character, and any byte that starts no
// well-formed UTF-8 sequence, is skipped. GL-free: the renderer uploads `Pixels()`.
class GlyphAtlas {
  public:
    static constexpr std::string_view kCharacters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz .,:;!?-+*/%()'\"#=<>_";
    // Beyond ASCII: the middle dot between the parts of the hints, and the pause sign (two
    // bars, the pause button's). The font gives the dot; the sign the atlas draws itself, since
    // the font has none.
    static constexpr char32_t kMiddleDot = U'\u00B7';
    static constexpr char32_t kPauseSign = U'\u23F8';
    static constexpr std::array<char32_t, 2> kExtraCharacters = {kMiddleDot, kPauseSign};

    // Bakes at `pixelHeight` (ascender to descender) into a width × height texture. The font is
    // a trusted file of the installation (the rasteriser does not validate fonts). False, with
    // the reason in `error`, when the data is not a font or the glyphs do not fit.
    bool Bake(const std::vector<std::uint8_t>& fontData, float pixelHeight, int width, int height,
              std::string& error);

    bool IsBaked() const { return baked_; }

    // White with the glyph coverage in alpha, so a label's colour tints it. Row 0 holds the
    // glyphs' tops: the quads' texture coordinates account for that.
    const Texture& Pixels() const { return pixels_; }

    // The same glyphs without the image (an empty Pixels()), for a user that has uploaded it and
    // only lays out text from then on.
    GlyphAtlas WithoutPixels() const;

    // Appends the quads of one line of text, `height` units from the font's ascender to its
    // descender, aligned horizontally on x = 0 as asked and centred vertically on y = 0 over the
    // height of a capital letter. Returns the line's width in the same units.
    float AppendLine(std::string_view text, float height, TextAlign align, Mesh& out) const;

    // The width AppendLine would give, without building anything.
    float MeasureLine(std::string_view text, float height) const;

  private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture rectangle
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen, pixels, y down
        float advance = 0;                     // pixels
        bool visible = false;                  // false for blanks, which get no quad
    };

    // Null for characters that were not baked.
    const Glyph* GlyphOf(char32_t c) const;
    // Packs and draws the pause sign into `coverage` beside the font's glyphs (`packer` is the
    // packing context's own); false when it does not fit.
    bool AddPauseSign(void* packer, std::vector<std::uint8_t>& coverage, int width, int height);
    void Store(char32_t c, const Glyph& glyph);

    bool baked_ = false;
    float pixelHeight_ = 1.0f;
    float capHeight_ = 0.0f;  // pixels above the baseline
    Texture pixels_;
    std::array<Glyph, 128> glyphs_{};
    std::array<bool, 128> present_{};
    std::array<Glyph, kExtraCharacters.size()> extraGlyphs_{};
    std::array<bool, kExtraCharacters.size()> extraPresent_{};
};

// Reads a whole file; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace tessfall::engine
