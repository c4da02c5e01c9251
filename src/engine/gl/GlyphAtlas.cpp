#include "engine/gl/GlyphAtlas.h"

#include <cstdio>
#include <memory>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tessfall::engine {

bool GlyphAtlas::Bake(const std::vector<std::uint8_t>& fontData, float pixelHeight, int width,
                      int height, std::string& error) {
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

    std::vector<int> codepoints(kCharacters.begin(), kCharacters.end());
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width * height));
    stbtt_pack_context context;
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
    const int ok = stbtt_PackFontRanges(&context, fontData.data(), offset, &range, 1);
    stbtt_PackEnd(&context);
    if (ok == 0) {
        error =
            "the glyphs do not fit into " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }

    glyphs_ = {};
    present_ = {};
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        float x = 0.0f;
        float y = 0.0f;
        stbtt_aligned_quad quad;
        stbtt_GetPackedQuad(packed.data(), width, height, static_cast<int>(i), &x, &y, &quad, 0);
        Glyph& glyph = glyphs_[static_cast<std::size_t>(codepoints[i])];
        const bool empty =
            stbtt_IsGlyphEmpty(&font, stbtt_FindGlyphIndex(&font, codepoints[i])) != 0;
        glyph = {quad.s0, quad.t0, quad.s1, quad.t1, quad.x0, quad.y0, quad.x1, quad.y1, x, !empty};
        present_[static_cast<std::size_t>(codepoints[i])] = true;
    }

    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    capHeight_ = stbtt_GetCodepointBox(&font, 'H', &x0, &y0, &x1, &y1) != 0
                     ? static_cast<float>(y1) * scale
                     : pixelHeight * 0.7f;
    pixelHeight_ = pixelHeight;

    pixels_ = Texture(width, height, Rgba(1.0f, 1.0f, 1.0f, 0.0f));
    pixels_.filter = TextureFilter::Linear;
    pixels_.wrap = TextureWrap::Clamp;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        pixels_.pixels[i * 4 + 3] = coverage[i];
    }
    pixels_.MarkChanged();
    baked_ = true;
    return true;
}

GlyphAtlas GlyphAtlas::WithoutPixels() const {
    GlyphAtlas layout;
    layout.baked_ = baked_;
    layout.pixelHeight_ = pixelHeight_;
    layout.capHeight_ = capHeight_;
    layout.glyphs_ = glyphs_;
    layout.present_ = present_;
    return layout;
}

const GlyphAtlas::Glyph* GlyphAtlas::GlyphOf(char c) const {
    const auto code = static_cast<unsigned char>(c);
    return code < 128 && present_[code] ? &glyphs_[code] : nullptr;
}

float GlyphAtlas::MeasureLine(std::string_view text, float height) const {
    float pen = 0.0f;
    for (const char c : text) {
        if (const Glyph* g = GlyphOf(c)) {
            pen += g->advance;
        }
    }
    return pen * height / pixelHeight_;
}

float GlyphAtlas::AppendLine(std::string_view text, float height, TextAlign align,
                             Mesh& out) const {
    const float k = height / pixelHeight_;
    const float width = MeasureLine(text, height);
    float pen =
        align == TextAlign::Left ? 0.0f : (align == TextAlign::Center ? -width * 0.5f : -width);
    const float baseline = -capHeight_ * k * 0.5f;
    const Vec3 front(0.0f, 0.0f, -1.0f);
    auto add = [&out, front](Vec3 position, Vec2 uv) {
        out.positions.push_back(position);
        out.normals.push_back(front);
        out.uvs.push_back(uv);
    };
    for (const char c : text) {
        const Glyph* glyph = GlyphOf(c);
        if (glyph == nullptr) {
            continue;
        }
        const Glyph& g = *glyph;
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
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (std::ferror(file.get()) != 0) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace tessfall::engine
