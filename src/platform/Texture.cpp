/*
 * Keeps an RGBA8 image in one byte array and converts between float colours and bytes as pixels
 * are written and read. Construction and copying take a new id from a shared atomic counter, while
 * assignment keeps the constant id and raises the version. Setting a pixel leaves the version
 * alone, so many edits need just one MarkChanged at the end.
 */
#include "platform/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tessfall {

namespace {

std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) {  // also NaN
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    // Rounds to nearest: 0.5 gives 127.5, stored as 128. The checks above keep the result within a
    // byte.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

Texture::Texture() : id(NextTextureId()) {}

Texture::Texture(int w, int h, Rgba fill) : id(NextTextureId()) {
    // A negative size must become 0 before the cast to size_t, which would turn it into a huge
    // count.
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::copy(px, px + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Texture::Texture(const Texture& other)
    : width(other.width),
      height(other.height),
      pixels(other.pixels),
      filter(other.filter),
      wrap(other.wrap),
      id(NextTextureId()),
      version(0) {}

Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        width = other.width;
        height = other.height;
        pixels = other.pixels;
        filter = other.filter;
        wrap = other.wrap;
        MarkChanged();
    }
    return *this;
}

void Texture::SetPixel(int x, int y, Rgba color) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    // With width 4, pixel (1, 2) starts at byte (2 × 4 + 1) × 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    // The size fields and the array are public and can disagree, so the array's own length is
    // checked too.
    if (i + 3 >= pixels.size()) {
        return;
    }
    pixels[i] = ToByte(color.r);
    pixels[i + 1] = ToByte(color.g);
    pixels[i + 2] = ToByte(color.b);
    pixels[i + 3] = ToByte(color.a);
}

Rgba Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    if (i + 3 >= pixels.size()) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f,
            pixels[i + 3] / 255.0f};
}

}  // namespace tessfall
