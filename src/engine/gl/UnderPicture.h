#pragma once

#include "engine/gl/GlTexture.h"
#include "engine/gl/GpuMesh.h"
#include "engine/gl/ScreenRect.h"

#include <string>

namespace tessfall::engine {

// What drawing one list item over a picture of others needs to know of it.
struct LayeredItem {
    int index = 0;    // its place in the frame's list, which is the drawing order
    PixelRect rect;   // the pixels it can cover (ProjectBounds)
    DepthSpan depth;  // how near and far it lies (ProjectDepth)
    // A mesh that writes depth and blends nothing: what it covers is replaced, and whatever is
    // drawn there after it and lies farther fails the depth test.
    bool replaces = false;
};

// Whether drawing `over` onto a picture of `under` (taken without it) leaves every pixel as
// drawing the two in list order does, with the depth test on: they share no pixel, or `over`
// lies nearer everywhere by more than `margin` (what the depth buffer rounds, in device depth)
// and `under` either comes first in the list or is drawn after an `over` that replaces it.
// Holding for every pair of an item drawn over and an item in the picture, drawing the first
// in list order onto the picture, from a cleared depth, gives the whole frame's pixels.
bool DrawsOver(const LayeredItem& over, const LayeredItem& under, float margin);

// A part of the window copied from the framebuffer, to be drawn back where it was taken: the
// picture of the items that stay under the few that keep changing (a menu button's pulse over
// the still scene), so the frames that follow copy it back and draw only those few over it.
// Owns its GL objects; needs the context current.
class UnderPicture {
  public:
    // Whether a copied picture is drawn back exactly on the bound framebuffer: 8-bit colour
    // channels, no multisampling, and high-precision floats in the fragment stage (to find each
    // texel across a picture thousands of pixels wide). Otherwise `why` says what is missing.
    static bool Works(std::string& why);

    // Copies `rect` of the bound framebuffer, whose viewport is width × height; with alpha when
    // it has alpha. Binds the picture's texture. The quad lies at device depth `depth`.
    void Take(const PixelRect& rect, int width, int height, bool alpha, float depth);
    void Forget() { taken_ = false; }

    bool Taken() const { return taken_; }
    const PixelRect& Rect() const { return rect_; }
    GLuint Texture() const { return texture_.Id(); }
    // Covers Rect() in clip space, its texture coordinates the picture's.
    const GpuMesh& Quad() const { return quad_; }

  private:
    GlTexture texture_;
    GpuMesh quad_;
    PixelRect rect_;
    int width_ = 0, height_ = 0;  // the viewport the quad was made for
    float depth_ = 0.0f;
    bool taken_ = false;
};

}  // namespace tessfall::engine
