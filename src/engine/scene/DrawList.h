#pragma once

#include "core/Rgba.h"
#include "core/Vec3.h"
#include "engine/scene/Mat4.h"
#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/TextLabel.h"

#include <cstdint>
#include <vector>

namespace tessfall::engine {

enum class DrawKind : std::uint8_t { Mesh = 0, Text = 1 };

// One thing to draw this frame. Pointers refer into the scene and are valid until the next
// frame's update walk begins; a renderer uses them only inside RenderDevice::Render.
struct DrawItem {
    Mat4 world;                            // object-local to world
    const Mesh* mesh = nullptr;            // Mesh items: never null
    const Material* material = nullptr;    // Mesh items: never null
    const TextLabel* text = nullptr;       // Text items: never null, text non-empty
    int layer = 0;                         // the object's scene layer, 0..31
    int queue = Material::kGeometryQueue;  // resolved render queue; 3000 for text
    float depth = 0.0f;                    // view distance: world z of the origin − camera z
    std::uint32_t sequence = 0;            // position in the drawing walk, for stable order
    // What the item is drawn from, as numbers that change with it, so it can be compared with
    // the previous frame's item once the objects may be gone (FrameRecord.h): the mesh's
    // identity and version, the material's or the label's state and the main texture's
    // identity and version (0 without one). Set by the frame loop.
    std::uint64_t meshId = 0;
    std::uint64_t stateId = 0;
    std::uint64_t textureId = 0;
    std::uint32_t meshVersion = 0;
    std::uint32_t textureVersion = 0;
    DrawKind kind = DrawKind::Mesh;
    bool transparent = false;  // queue > 2500; always true for text
    // Set by the frame loop (FrameRecord.h): drawn exactly as an item of the previous frame's
    // list was, the one at `previous` there; -1 when none was. Matched items keep their order
    // (a later item matches a later one), so a frame that adds or drops items can still tell
    // which of the others stayed as they were.
    bool unchanged = false;
    std::int32_t previous = -1;
};

// Everything the renderer needs besides the draw list.
struct FrameView {
    int width = 0;  // viewport pixels
    int height = 0;
    Mat4 viewProjection;  // world to clip space of the orthographic main camera
    Vec3 cameraPosition;
    Rgba clearColor;
    Lighting lighting;
    // Set by the frame loop (FrameRecord.h): the view is the previous frame's. With every item
    // unchanged and the list's length the previous one's too, the frame shows the previous
    // frame's picture (ShowsPreviousPicture).
    bool unchanged = false;
};

// The frame's draw submission, filled by the frame loop and consumed by a RenderDevice.
// Items() is sorted: first the opaque items (queue ≤ 2500) by queue, then front to back (for
// early depth rejection); then the transparent ones by queue, then back to front, ties in walk
// order. Opaque items are to be drawn with their material's depth write and blending as given;
// transparent ones after all opaque ones, in list order. The items before the latest Clear are
// kept (PreviousItems) for comparison. Storage is reused from frame to frame: once warm, filling
// and sorting allocate nothing.
class DrawList {
  public:
    void Clear();
    // Assigns item.sequence.
    void Add(const DrawItem& item);

    // Sorts as described above; call once after the last Add.
    void Sort();

    const std::vector<DrawItem>& Items() const { return items_; }
    DrawItem& ItemAt(int i) { return items_[static_cast<std::size_t>(i)]; }
    // Items() as they were before the latest Clear. Their pointers may no longer be valid:
    // only their values are to be read.
    const std::vector<DrawItem>& PreviousItems() const { return previous_; }
    // Items()[0, OpaqueCount()) are the opaque ones.
    int OpaqueCount() const { return opaqueCount_; }
    int Size() const { return static_cast<int>(items_.size()); }

  private:
    struct SortKey {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<DrawItem> added_;     // since Clear, in walk order
    std::vector<DrawItem> items_;     // sorted
    std::vector<DrawItem> previous_;  // sorted, before the latest Clear
    std::vector<SortKey> keys_;
    int opaqueCount_ = 0;
};

}  // namespace tessfall::engine
