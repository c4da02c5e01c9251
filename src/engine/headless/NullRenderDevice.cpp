// Headless backend: a renderer that draws nothing and checks the draw list's order.
// Depends on engine/scene only.

#include "engine/headless/NullRenderDevice.h"

#include "engine/scene/FrameRecord.h"

namespace tessfall::engine {

bool NullRenderDevice::Render(const DrawList& list, const FrameView& view) {
    ++frames_;
    lastStill_ = ShowsPreviousPicture(list, view);
    lastItems_ = list.Size();
    lastOpaque_ = list.OpaqueCount();
    lastView_ = view;
    const auto& items = list.Items();
    for (int i = 0; i < list.Size(); ++i) {
        const DrawItem& item = items[static_cast<std::size_t>(i)];
        if (item.transparent != (i >= lastOpaque_)) {
            orderValid_ = false;
        }
        if (i > lastOpaque_) {
            const DrawItem& prev = items[static_cast<std::size_t>(i - 1)];
            if (prev.queue > item.queue || (prev.queue == item.queue && prev.depth < item.depth)) {
                orderValid_ = false;
            }
        }
    }
    stillFrames_ += lastStill_ ? 1 : 0;
    return true;
}

}  // namespace tessfall::engine
