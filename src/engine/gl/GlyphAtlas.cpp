/*
 * Rasterises a font's glyphs into an alpha texture and lays out UTF-8 lines as quads over it. Bake
 * packs the font's glyphs, has AddPauseSign draw into the same packing, and files the boxes
 * through Store; GlyphOf finds them again for MeasureLine and AppendLine. Boxes and advances stay
 * in pixels at the baked height, and layout scales them by height / pixelHeight_.
 */
#include "engine/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tessfall::engine {
namespace {

// Lies above all code points, so GlyphOf finds it in neither table and the callers skip it like an
// unbaked character.
constexpr char32_t kNotACharacter = 0xFFFFFFFFu;

// The code point whose UTF-8 sequence starts at text[i], with i moved past it; a byte that
// starts no well-formed sequence is passed over alone and gives kNotACharacter.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 would exceed U+10FFFF,
    // so they get length 0.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kNotACharacter;
    }
    // The mask keeps the lead's payload bits. For 0xC2 0xB7 it is 0x1F, leaving 2; then (2 << 6) |
    // 0x37 gives 0xB7, the middle dot.
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            // Passes over the lead alone, so the byte that broke the sequence is read again as a
            // possible start.
            ++i;
            return kNotACharacter;
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    i += length;
    return c;
}

// How much of [a0, a1) lies in [b0, b1).
float Overlap(float a0, float a1, float b0, float b1) {
    return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

bool GlyphAtlas::Bake(const std::vector<std::uint8_t>& fontData, float pixelHeight, int width,
                      int height, std::string& error) {
    // Cleared first, so each failure return below leaves the atlas reported as unbaked.
    baked_ = false;
    if (fontData.size() < 12 || width <= 0 || height <= 0 || pixelHeight <= 0.0f) {
        error = "no font data";
        return false;
    }
    stbtt_fontinfo font;
    const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
    if (offset < 0 || stbtt_InitFont(&font, fontData.data(), offset) == 0) {
        error = "not a TrueType font";
        return false;
    }
    // Without this reset, a character the new font lacks could still be found with the previous
    // font's box.
    glyphs_ = {};
    present_ = {};
    extraGlyphs_ = {};
    extraPresent_ = {};
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The top of the H above the baseline, in font units with y up, scaled to pixels. AddPauseSign
    // sizes its bars from this, so it must be set before packing.
    capHeight_ = stbtt_GetCodepointBox(&font, 'H', &x0, &y0, &x1, &y1) != 0
                     ? static_cast<float>(y1) * scale
                     : pixelHeight * 0.7f;
    pixelHeight_ = pixelHeight;

    // The order of this list links the arrays: entry i here is entry i of packed, and the storing
    // loop below relies on that.
    std::vector<int> codepoints(kCharacters.begin(), kCharacters.end());
    for (const char32_t c : kExtraCharacters) {
        // Glyph 0 would be the font's box for a missing character: such a one stays unbaked.
        if (c != kPauseSign && stbtt_FindGlyphIndex(&font, static_cast<int>(c)) != 0) {
            codepoints.push_back(static_cast<int>(c));
        }
    }
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width * height));
    stbtt_pack_context context;
    // Stride 0 means tightly packed rows of width bytes; the padding of 1 keeps neighbouring
    // glyphs apart under linear filtering.
    if (stbtt_PackBegin(&context, coverage.data(), width, height, 0, 1, nullptr) == 0) {
        error = "cannot start packing";
        return false;
    }
    // 2× horizontal oversampling keeps small labels legible under linear filtering.
    stbtt_PackSetOversampling(&context, 2, 1);
    stbtt_pack_range range{};
    range.font_size = pixelHeight;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    // The sign is tried only once the font's glyphs fit, and before stbtt_PackEnd, which frees the
    // pack_info it packs into.
    const bool ok = stbtt_PackFontRanges(&context, fontData.data(), offset, &range, 1) != 0 &&
                    AddPauseSign(context.pack_info, coverage, width, height);
    stbtt_PackEnd(&context);
    if (!ok) {
        error =
            "the glyphs do not fit into " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }

    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        float x = 0.0f;
        float y = 0.0f;
        stbtt_aligned_quad quad;
        // The pen starts at 0 for each glyph, so the quad comes out relative to the pen and x ends
        // as the advance.
        stbtt_GetPackedQuad(packed.data(), width, height, static_cast<int>(i), &x, &y, &quad, 0);
        const bool empty =
            stbtt_IsGlyphEmpty(&font, stbtt_FindGlyphIndex(&font, codepoints[i])) != 0;
        Store(static_cast<char32_t>(codepoints[i]),
              {quad.s0, quad.t0, quad.s1, quad.t1, quad.x0, quad.y0, quad.x1, quad.y1, x, !empty});
    }

    pixels_ = Texture(width, height, Rgba(1.0f, 1.0f, 1.0f, 0.0f));
    pixels_.filter = TextureFilter::Linear;
    pixels_.wrap = TextureWrap::Clamp;
    // The image is already white with zero alpha, so only alpha bytes are written: coverage[5]
    // goes to pixels[23].
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        pixels_.pixels[i * 4 + 3] = coverage[i];
    }
    pixels_.MarkChanged();
    baked_ = true;
    return true;
}

bool GlyphAtlas::AddPauseSign(void* packer, std::vector<std::uint8_t>& coverage, int width,
                              int height) {
    // As tall as a capital and about as wide as a digit: two bars each about a quarter of the
    // height wide, as far apart.
    const float tall = capHeight_;
    const float bar = tall * 0.27f;
    const float gap = tall * 0.26f;
    const float bearing = tall * 0.08f;
    const float ink = 2.0f * bar + gap;
    // A clear texel around the ink, for filtering; the ink's bottom on a texel edge (the
    // baseline) and its sides antialiased by the part of each texel they cover.
    const int rows = static_cast<int>(std::ceil(tall)) + 2;
    const int columns = static_cast<int>(std::ceil(ink)) + 2;
    stbrp_rect rect{};
    rect.w = columns + 1;  // and the packer's padding
    rect.h = rows + 1;
    // The packer writes the chosen position into rect.x and rect.y; the extra column and row
    // reserved above are not drawn into.
    stbrp_pack_rects(static_cast<stbrp_context*>(packer), &rect, 1);
    if (rect.was_packed == 0) {
        return false;
    }
    // A fractional height is taken up at the top edge. With tall = 18.5, baseline is 20 and top
    // 1.5, so row 1 is half covered: a fully covered column there stores 127.5 rounded to 128.
    const float baseline = 1.0f + std::ceil(tall);
    const float top = baseline - tall;
    for (int y = 0; y < rows; ++y) {
        const float fy = static_cast<float>(y);
        const float vertical = Overlap(fy, fy + 1.0f, top, baseline);
        for (int x = 0; x < columns; ++x) {
            const float fx = static_cast<float>(x);
            const float horizontal = Overlap(fx, fx + 1.0f, 1.0f, 1.0f + bar) +
                                     Overlap(fx, fx + 1.0f, 1.0f + bar + gap, 1.0f + ink);
            coverage[static_cast<std::size_t>((rect.y + y) * width + rect.x + x)] =
                static_cast<std::uint8_t>(std::lround(255.0f * vertical * horizontal));
        }
    }
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    Glyph sign;
    sign.u0 = static_cast<float>(rect.x) / w;
    sign.v0 = static_cast<float>(rect.y) / h;
    sign.u1 = static_cast<float>(rect.x + columns) / w;
    sign.v1 = static_cast<float>(rect.y + rows) / h;
    // The box includes the clear texel, so it starts one pixel left of the ink, which itself
    // begins at bearing. With y down from the baseline, tall = 18.5 gives y0 = -20 and y1 = 21 -
    // 20 = 1.
    sign.x0 = bearing - 1.0f;
    sign.x1 = sign.x0 + static_cast<float>(columns);
    sign.y0 = -baseline;
    sign.y1 = static_cast<float>(rows) - baseline;
    sign.advance = ink + 2.0f * bearing;
    sign.visible = true;
    Store(kPauseSign, sign);
    return true;
}

// ASCII is indexed by its code, the extras by their place in kExtraCharacters; GlyphOf must search
// the same way. Any other character is dropped.
void GlyphAtlas::Store(char32_t c, const Glyph& glyph) {
    if (c < 128) {
        glyphs_[c] = glyph;
        present_[c] = true;
        return;
    }
    for (std::size_t k = 0; k < kExtraCharacters.size(); ++k) {
        if (kExtraCharacters[k] == c) {
            extraGlyphs_[k] = glyph;
            extraPresent_[k] = true;
        }
    }
}

// Copies field by field to leave out pixels_, so a new field that layout depends on must be added
// here too.
GlyphAtlas GlyphAtlas::WithoutPixels() const {
    GlyphAtlas layout;
    layout.baked_ = baked_;
    layout.pixelHeight_ = pixelHeight_;
    layout.capHeight_ = capHeight_;
    layout.glyphs_ = glyphs_;
    layout.present_ = present_;
    layout.extraGlyphs_ = extraGlyphs_;
    layout.extraPresent_ = extraPresent_;
    return layout;
}

// The pointer leads into this atlas's own tables, so it must not be kept past a later Bake or the
// atlas itself.
const GlyphAtlas::Glyph* GlyphAtlas::GlyphOf(char32_t c) const {
    if (c < 128) {
        return present_[c] ? &glyphs_[c] : nullptr;
    }
    for (std::size_t k = 0; k < kExtraCharacters.size(); ++k) {
        if (kExtraCharacters[k] == c) {
            return extraPresent_[k] ? &extraGlyphs_[k] : nullptr;
        }
    }
    return nullptr;
}

float GlyphAtlas::MeasureLine(std::string_view text, float height) const {
    float pen = 0.0f;
    // No increment here: NextCodePoint moves i on by at least one byte, even for malformed input.
    for (std::size_t i = 0; i < text.size();) {
        if (const Glyph* g = GlyphOf(NextCodePoint(text, i))) {
            pen += g->advance;
        }
    }
    // Advances totalling 80 pixels in an atlas baked at 32 measure 1.25 at height 0.5.
    return pen * height / pixelHeight_;
}

float GlyphAtlas::AppendLine(std::string_view text, float height, TextAlign align,
                             Mesh& out) const {
    const float k = height / pixelHeight_;
    const float width = MeasureLine(text, height);
    float pen =
        align == TextAlign::Left ? 0.0f : (align == TextAlign::Center ? -width * 0.5f : -width);
    // Puts the baseline half a capital's height below y = 0, so capitals reach equally far above
    // and below it.
    const float baseline = -capHeight_ * k * 0.5f;
    const Vec3 front(0.0f, 0.0f, -1.0f);
    auto add = [&out, front](Vec3 position, Vec2 uv) {
        out.positions.push_back(position);
        out.normals.push_back(front);
        out.uvs.push_back(uv);
    };
    for (std::size_t i = 0; i < text.size();) {
        const Glyph* glyph = GlyphOf(NextCodePoint(text, i));
        if (glyph == nullptr) {
            continue;
        }
        const Glyph& g = *glyph;
        // Indices are 16-bit, so the last usable vertex is 65535. A quad that would pass it is
        // left out, but the pen still advances and the returned width is unchanged.
        if (g.visible && out.positions.size() + 4 <= 65536) {
            // Glyph boxes are in pixels with y down; the scene's y is up.
            const float left = pen + g.x0 * k;
            const float right = pen + g.x1 * k;
            const float top = baseline - g.y0 * k;
            const float bottom = baseline - g.y1 * k;
            const auto base = static_cast<std::uint16_t>(out.positions.size());
            add({left, bottom, 0.0f}, {g.u0, g.v1});
            add({right, bottom, 0.0f}, {g.u1, g.v1});
            add({right, top, 0.0f}, {g.u1, g.v0});
            add({left, top, 0.0f}, {g.u0, g.v0});
            // Two triangles sharing the bottom-left to top-right diagonal. The offset by base lets
            // a line be appended to a mesh that already holds others.
            for (const int i : {0, 1, 2, 0, 2, 3}) {
                out.indices.push_back(static_cast<std::uint16_t>(base + i));
            }
        }
        pen += g.advance * k;
    }
    return width;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        return bytes;
    }
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    // fread gives 0 both at the end and on an error; the ferror check afterwards tells them apart
    // and discards a partial read.
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (std::ferror(file.get()) != 0) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace tessfall::engine
