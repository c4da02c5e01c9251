/*
 * Turns pictures into packed RGB bytes and measures colours in them. FromRgba and Load fill the
 * same size and byte fields, and leave both dimensions at zero when they fail. At is the one
 * reader of those bytes, so its clamping and its scaling to 0..1 also hold for AtWorld and Count.
 */
#include "support/Image.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tessfall::testsupport {

int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int differing = 0;
    // A size mismatch fails the test but does not stop it, so only whole pixels present in both
    // buffers are read: with 10 bytes, those at 0 and 4.
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        differing += std::memcmp(&a[i], &b[i], 3) != 0 ? 1 : 0;
    }
    return differing;
}

float Brightness(Pixel p) {
    return (p.r + p.g + p.b) / 3.0f;
}

::testing::AssertionResult ColorNear(Pixel actual, Rgba expected, float tolerance) {
    if (std::fabs(actual.r - expected.r) <= tolerance &&
        std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "colour (%.3f, %.3f, %.3f), expected (%.3f, %.3f, %.3f) ± %.3f", actual.r,
                  actual.g, actual.b, expected.r, expected.g, expected.b, tolerance);
    return ::testing::AssertionFailure() << text;
}

Image Image::FromRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    Image image;
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // numbers.
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, width)) *
                               static_cast<std::size_t>(std::max(0, height));
    if (pixels == 0 || rgba.size() < pixels * 4) {
        return image;
    }
    image.width_ = width;
    image.height_ = height;
    image.rgb_.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        image.rgb_[i * 3] = rgba[i * 4];
        image.rgb_[i * 3 + 1] = rgba[i * 4 + 1];
        image.rgb_[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return image;
}

bool Image::Load(const std::string& path) {
    *this = Image();
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 3 makes stb_image deliver RGB whatever the file holds; `channels` receives the
    // file's own count, so it must not size the copy.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) {
        return false;
    }
    width_ = width;
    height_ = height;
    rgb_.assign(data,
                data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return true;
}

Pixel Image::At(int x, int y) const {
    if (IsEmpty()) {
        return {};
    }
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {rgb_[i] / 255.0f, rgb_[i + 1] / 255.0f, rgb_[i + 2] / 255.0f};
}

Pixel Image::AtWorld(Vec2 world, Vec2 center, float halfHeight) const {
    if (IsEmpty() || halfHeight <= 0.0f) {
        return {};
    }
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const float nx = (world.x - center.x) / (halfHeight * aspect);
    const float ny = (world.y - center.y) / halfHeight;
    // World y grows upwards and rows grow downwards, hence 1 - ny. In a 200 × 100 image centred on
    // (0, 0) with halfHeight 5, the point (5, 2.5) gives nx = ny = 0.5 and pixel (150, 25).
    return At(static_cast<int>((nx + 1.0f) * 0.5f * static_cast<float>(width_)),
              static_cast<int>((1.0f - ny) * 0.5f * static_cast<float>(height_)));
}

int Image::Count(int left, int top, int right, int bottom,
                 const std::function<bool(Pixel)>& test) const {
    // Without this clamping, At would count border pixels again for each position outside; a
    // region wholly outside leaves an empty range and gives 0.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += test(At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace tessfall::testsupport
