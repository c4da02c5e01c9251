/*
 * Paints one texture holding a base and a face shade for each button style, so that buttons can
 * share it and differ by texture offset alone. MakeButtonAtlas fills it row by row, with BaseAt
 * and FaceAt giving the shade at each height. ButtonAtlasCell gives the rectangle that button
 * meshes are mapped onto.
 */
#include "scene/MenuTextures.h"

#include <algorithm>

namespace tessfall::scene {
namespace {

constexpr int kWidth = kButtonAtlasColumns * kButtonCellWidth;
constexpr int kHeight = kButtonAtlasRows * kButtonCellHeight;

Rgba Scaled(Rgba c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// v: 0 at the cell's bottom texel row, 1 at its top.
Rgba BaseAt(Rgba face, float v) {
    return Scaled(face, 0.62f + 0.08f * v);
}

Rgba FaceAt(Rgba face, float v) {
    // Of 32 texel rows these are the top four: 28 / 31 is 0.903, 27 / 31 only 0.871.
    if (v > 0.9f) {
        return Rgba::Lerp(face, {1.0f, 1.0f, 1.0f}, 0.45f);  // the rim catching the light
    }
    const Rgba top = Rgba::Lerp(face, {1.0f, 1.0f, 1.0f}, 0.16f);
    const Rgba bottom = Scaled(face, 0.9f);
    // Dividing by 0.9 lets the gradient reach its top shade just where the rim starts.
    return Rgba::Lerp(bottom, top, v / 0.9f);
}

}  // namespace

std::shared_ptr<Texture> MakeButtonAtlas(const MenuLook& look) {
    auto texture = std::make_shared<Texture>(kWidth, kHeight, Rgba(0.5f, 0.5f, 0.5f));
    for (int row = 0; row < kButtonStyleCount; ++row) {
        const Rgba face = look.faces[row];
        // Rows count from the top; texture rows from the bottom.
        const int bottomTexel = kHeight - (row + 1) * kButtonCellHeight;
        // Style 0 fills texel rows 480 to 511 of 512.
        for (int y = 0; y < kButtonCellHeight; ++y) {
            const float v = static_cast<float>(y) / static_cast<float>(kButtonCellHeight - 1);
            const Rgba base = BaseAt(face, v);
            const Rgba cap = FaceAt(face, v);
            for (int x = 0; x < kButtonCellWidth; ++x) {
                texture->SetPixel(x, bottomTexel + y, base);
                texture->SetPixel(kButtonCellWidth + x, bottomTexel + y, cap);
            }
        }
    }
    return texture;
}

AtlasCell ButtonAtlasCell() {
    // The atlas is 4 texels wide, so u runs from 0.125 to 0.375, the centres of the cell's two
    // texels.
    const float du = 0.5f / static_cast<float>(kWidth);
    const float dv = 0.5f / static_cast<float>(kHeight);
    return {{du, 1.0f - 1.0f / kButtonAtlasRows + dv}, {0.5f - du, 1.0f - dv}};
}

}  // namespace tessfall::scene
