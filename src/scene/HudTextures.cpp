/*
 * Paints the level bars, the picker rows and a vertical gradient pixel by pixel. Each maker
 * creates a new texture, turns a row's y into a height v with RowV, derives the row's shade or
 * colour from v and overwrites every pixel, so the starting fill never shows.
 */
#include "scene/HudTextures.h"

#include <cmath>

namespace tessfall::scene {
namespace {

constexpr int kBarWidth = 256;
constexpr int kBarHeight = 16;
constexpr float kTrackAlpha = 0.25f;

// The filled bar's shade at height v (0 bottom, 1 top): a soft rounded look.
float FillShade(float v) {
    // The root lifts the shade quickly from the bottom: 0.80 at v = 0, 0.90 at 0.25, 1.0 at 1.
    return 0.80f + 0.20f * std::sqrt(std::fmax(0.0f, v));
}

// Taken at the row's middle: of 16 rows the first gives 0.03125 and the last 0.96875.
float RowV(int y, int height) {
    return (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
}

}  // namespace

std::shared_ptr<Texture> MakeLevelBarTexture() {
    auto texture = std::make_shared<Texture>(kBarWidth, kBarHeight, Rgba(1.0f, 1.0f, 1.0f));
    for (int y = 0; y < kBarHeight; ++y) {
        const float shade = FillShade(RowV(y, kBarHeight));
        for (int x = 0; x < kBarWidth; ++x) {
            const bool filled = x < kBarWidth / 2;
            texture->SetPixel(
                x, y,
                filled ? Rgba(shade, shade, shade, 1.0f) : Rgba(1.0f, 1.0f, 1.0f, kTrackAlpha));
        }
    }
    return texture;
}

std::shared_ptr<Texture> MakeFinalLevelBarTexture() {
    auto texture = std::make_shared<Texture>(kBarWidth, kBarHeight, Rgba(1.0f, 1.0f, 1.0f));
    for (int y = 0; y < kBarHeight; ++y) {
        const float shade = FillShade(RowV(y, kBarHeight));
        for (int x = 0; x < kBarWidth; ++x) {
            // Pixels with the same x + y share a band, so the stripes slant: sums 0 to 7 are
            // light, 8 to 15 dark, and so on.
            const bool stripe = ((x + y) / 8) % 2 == 0;
            const float s = stripe ? std::fmin(1.0f, shade + 0.15f) : shade * 0.9f;
            texture->SetPixel(x, y, {s, s, s, 1.0f});
        }
    }
    return texture;
}

std::shared_ptr<Texture> MakePickerRowTexture() {
    constexpr int kHeight = 32;
    auto texture = std::make_shared<Texture>(2, kHeight, Rgba(1.0f, 1.0f, 1.0f));
    for (int y = 0; y < kHeight; ++y) {
        const float v = RowV(y, kHeight);
        // Rows 30 and 31 are the white rim; row 29 reaches only about 0.94, which sets the rim
        // off.
        const float shade = y >= kHeight - 2 ? 1.0f : 0.78f + 0.17f * v;
        for (int x = 0; x < 2; ++x) {
            texture->SetPixel(x, y, {shade, shade, shade, 1.0f});
        }
    }
    return texture;
}

std::shared_ptr<Texture> MakeGradientTexture(Rgba bottom, Rgba top) {
    constexpr int kHeight = 128;
    auto texture = std::make_shared<Texture>(2, kHeight, bottom);
    for (int y = 0; y < kHeight; ++y) {
        const Rgba c = Rgba::Lerp(bottom, top, RowV(y, kHeight));
        texture->SetPixel(0, y, c);
        texture->SetPixel(1, y, c);
    }
    return texture;
}

}  // namespace tessfall::scene
