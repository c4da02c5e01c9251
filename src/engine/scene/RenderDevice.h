#pragma once

#include "engine/scene/DrawList.h"

namespace tessfall::engine {

// The drawing side of a backend: the GLES2/WebGL1 renderer on desktop and web, a null one in
// headless. Called once per frame by the frame loop after the draw submission; it clears to
// view.clearColor, draws list.Items() in order and leaves presenting to the backend.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;
    virtual void Render(const DrawList& list, const FrameView& view) = 0;
};

}  // namespace tessfall::engine
