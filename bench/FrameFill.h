#pragma once

// Where a frame's fill goes: the frame's draw list (FrameLoop::LastDrawList, as the renderer
// is handed it) rasterised on the CPU into a pixel grid of the frame's size, the way GLES2 would
// draw it — pixel centres, a top-left rule on shared edges, the depth test (LEQUAL) and depth
// writes as the renderer sets them, the alpha test, and each fragment's alpha from the
// material's colour and its texture (the glyph atlas for text) — without a GPU. Read-only: it
// changes nothing in the scene or the list.
//
// For each item it tells how many fragments it rasterised, how many the depth test or the
// alpha test dropped, how many it wrote (blended or not), how many of those changed nothing
// (blended with alpha 0) and how many a later opaque write replaced (so they are not in the
// picture). Items none of whose fragments survive can be cut without changing the picture;
// blended items whose every written fragment has alpha 1 could be drawn without blending.
// Textures are sampled with their own filter (nearest or bilinear, no mipmaps), alpha compared
// at 8 bits. Not modelled: depth written by fragments that changed no colour (what it hides
// stays counted), and a pixel an item writes twice (both writes count as shown).

#include "engine/scene/DrawList.h"

#include <cstdint>
#include <vector>

namespace tessfall::engine {
class GlyphAtlas;
}

namespace tessfall::bench {

// The pixels an item's fragments fell on, in window pixels (origin bottom-left); empty when
// x1 <= x0.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::int64_t Area() const {
        return x1 > x0 && y1 > y0 ? static_cast<std::int64_t>(x1 - x0) * (y1 - y0) : 0;
    }
};

struct ItemFill {
    int index = 0;  // in the draw list
    bool text = false;
    bool blended = false;  // blending on (not One / Zero)
    bool depthWrite = false;
    bool alphaTest = false;
    int queue = 0;
    int vertices = 0;
    int triangles = 0;
    PixelBox box;
    std::int64_t rasterised = 0;     // fragments inside the item's triangles and the viewport
    std::int64_t depthFailed = 0;    // dropped by the depth test
    std::int64_t discarded = 0;      // dropped by the alpha test
    std::int64_t written = 0;        // colour writes: rasterised − depthFailed − discarded
    std::int64_t noEffect = 0;       // written, blended with alpha 0: the pixel is unchanged
    std::int64_t opaqueWrites = 0;   // written replacing the pixel: unblended, or alpha 1
    std::int64_t replacedLater = 0;  // written (with effect), then replaced by a later item
    // Written fragments that are in the final picture.
    std::int64_t Visible() const { return written - noEffect - replacedLater; }
};

struct FrameFill {
    int width = 0;
    int height = 0;
    std::vector<ItemFill> items;
    // The clear's colour writes that no item replaced (the pixels where it shows).
    std::int64_t clearVisible = 0;
    // Pixels by how many colour writes they took from the items (the clear not counted):
    // writesHistogram[k] for k = 0 … 5, the last one "5 or more".
    std::int64_t writesHistogram[6] = {};

    std::int64_t Pixels() const { return static_cast<std::int64_t>(width) * height; }
};

// Rasterises `list` as seen through `view`. `atlas` lays out and textures the text items (they
// are left out, rasterised as nothing, when it is null or not baked).
FrameFill MeasureFrameFill(const engine::DrawList& list, const engine::FrameView& view,
                           const engine::GlyphAtlas* atlas);

}  // namespace tessfall::bench
