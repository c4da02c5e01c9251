#pragma once

// Pictures for checks: a screenshot file read back (PNG through stb_image) or a framebuffer
// read from GL, as RGB pixels, with the colour checks the screenshot tests share. Checks look
// at regions and colours away from edges, never at whole images.

#include "core/Rgba.h"
#include "core/Vec2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessfall::testsupport {

// One pixel's colour, each channel 0..1.
struct Pixel {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The mean of the three channels.
float Brightness(Pixel p);

// Passes when each of r, g and b is within `tolerance` of the expected colour (alpha ignored);
// the message names both colours. The default allows the rounding of 8-bit channels.
::testing::AssertionResult ColorNear(Pixel actual, Rgba expected, float tolerance = 2.5f / 255.0f);

// How many pixels of two RGBA buffers of one size (as GlRenderer::ReadPixels returns them)
// differ in red, green or blue; alpha is ignored.
int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

class Image {
  public:
    // An empty image (0 × 0).
    Image() = default;
    // RGBA bytes, top row first, as GlRenderer::ReadPixels returns them.
    static Image FromRgba(int width, int height, const std::vector<std::uint8_t>& rgba);

    // Reads an image file (PNG, or any format stb_image reads); false, leaving the image empty,
    // when it cannot.
    bool Load(const std::string& path);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    // Row 0 is the top of the image; coordinates outside are clamped to the border.
    Pixel At(int x, int y) const;
    // The pixel under a world point for an orthographic camera centred on `center` that shows
    // `halfHeight` world units above and below it, its width following the image's aspect.
    Pixel AtWorld(Vec2 world, Vec2 center, float halfHeight) const;
    // How many pixels of the rows [top, bottom) and columns [left, right) (clamped to the
    // image) satisfy `test`.
    int Count(int left, int top, int right, int bottom,
              const std::function<bool(Pixel)>& test) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgb_;  // 3 bytes per pixel, rows top first
};

}  // namespace tessfall::testsupport
