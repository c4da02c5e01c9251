#pragma once

#include "core/Rgba.h"

#include <cstdint>
#include <vector>

namespace tessfall {

enum class TextureFilter { Nearest = 0, Linear = 1 };
enum class TextureWrap { Clamp = 0, Repeat = 1 };

// An RGBA8 image kept on the CPU, made in code (a progress bar, a button atlas, a glyph atlas).
// Rows are stored bottom row first, matching texture coordinate v = 0 at the bottom. The
// renderer uploads it on first use and again whenever `version` changes. GLES2 only repeats
// power-of-two textures: a Repeat texture of another size is drawn clamped.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4 bytes: r, g, b, a
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Process-unique identity for GPU caches; a copy gets a fresh id.
    const std::uint64_t id;
    std::uint32_t version = 0;

    Texture();
    // A width × height texture filled with one colour (components clamped to 0..1).
    Texture(int width, int height, Rgba fill);
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    // Call after editing pixels of a texture that may already have been drawn.
    void MarkChanged() { ++version; }
    // Sets one pixel; x, y outside the image are ignored. Components clamped to 0..1.
    void SetPixel(int x, int y, Rgba color);
    Rgba GetPixel(int x, int y) const;
};

}  // namespace tessfall
