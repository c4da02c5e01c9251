#pragma once

#include "engine/scene/DrawList.h"

namespace tessfall::engine {

// The drawing side of a backend: the GLES2/WebGL1 renderer on desktop and web, a null one in
// headless. Called once per frame by the frame loop after the draw submission; it clears to
// view.clearColor, draws list.Items() in order and leaves presenting to the backend.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;
    // Returns whether it drew. A device may draw nothing when the frame would show the picture
    // it drew last (ShowsPreviousPicture, FrameRecord.h) and that picture is still shown;
    // the backend then does not present the frame.
    virtual bool Render(const DrawList& list, const FrameView& view) = 0;
    // The picture last drawn is no longer shown (a window uncovered, a page shown again): the
    // next Render draws in full, whatever changed.
    virtual void ForgetPicture() {}
    // Told by the backend: the framebuffer keeps what was drawn into it until it is drawn over
    // (a preserved back buffer, a canvas that preserves its drawing buffer), so a frame that
    // changes a part of the picture may redraw only that part. Off until told.
    virtual void SetPictureKept(bool /*kept*/) {}
};

}  // namespace tessfall::engine
