#pragma once

// A renderer that draws nothing (headless backend, benchmarks): it records how many frames and
// items it was handed, how many of those frames changed nothing (a renderer that keeps its
// picture would have drawn nothing), and checks the list's order invariant, so tests see what
// would be drawn. It counts every frame as drawn.
// Depends on engine/scene only.

#include "engine/scene/RenderDevice.h"

#include <cstdint>

namespace tessfall::engine {

class NullRenderDevice final : public RenderDevice {
  public:
    bool Render(const DrawList& list, const FrameView& view) override;

    std::int64_t FramesRendered() const { return frames_; }
    // Frames handed with the view and every item unchanged.
    std::int64_t StillFrames() const { return stillFrames_; }
    // Whether the latest frame was one of those.
    bool LastFrameStill() const { return lastStill_; }
    int LastItemCount() const { return lastItems_; }
    int LastOpaqueCount() const { return lastOpaque_; }
    const FrameView& LastView() const { return lastView_; }
    // False once any list was out of order (a transparent item before an opaque one, or the
    // transparent ones not back to front within a queue).
    bool OrderAlwaysValid() const { return orderValid_; }

  private:
    std::int64_t frames_ = 0;
    std::int64_t stillFrames_ = 0;
    bool lastStill_ = false;
    int lastItems_ = 0;
    int lastOpaque_ = 0;
    FrameView lastView_;
    bool orderValid_ = true;
};

}  // namespace tessfall::engine
