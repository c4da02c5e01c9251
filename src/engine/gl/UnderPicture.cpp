/*
 * Tells when items can be redrawn over a kept picture of the others, and copies that picture out
 * of the framebuffer. Works checks the framebuffer's format, DrawsOver judges one pair of items by
 * pixels, depth and list order, and Take refreshes the texture and the quad that maps it back onto
 * the same pixels.
 */
#include "engine/gl/UnderPicture.h"

#include "platform/Mesh.h"

namespace tessfall::engine {

bool DrawsOver(const LayeredItem& over, const LayeredItem& under, float margin) {
    if (!over.rect.Overlaps(under.rect)) {
        return true;
    }
    // An unknown span holds only placeholder zeros, so it must fail before its numbers are
    // compared. The comparison is strict: with farthest 0.25 and margin 0.125, a nearest of 0.5
    // passes and 0.375 does not.
    if (!over.depth.known || !under.depth.known ||
        !(over.depth.farthest + margin < under.depth.nearest)) {
        return false;
    }
    // An item listed later is hidden behind this one only if this one wrote depth.
    return under.index < over.index || over.replaces;
}

bool UnderPicture::Works(std::string& why) {
    GLint red = 0, green = 0, blue = 0, alpha = 0, samples = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    GLint range[2] = {0, 0};
    GLint precision = 0;
    glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    if (red != 8 || green != 8 || blue != 8 || (alpha != 0 && alpha != 8)) {
        why = "the framebuffer's colour is not 8 bits a channel";
    } else if (samples != 0) {
        why = "the framebuffer is multisampled";
    } else if (precision < 23) {
        why = "the fragment stage has no high-precision floats";
    } else {
        return true;
    }
    return false;
}

void UnderPicture::Take(const PixelRect& rect, int width, int height, bool alpha, float depth) {
    texture_.CopyFramebuffer(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0, alpha);
    // The pixels are copied on each call, but the quad depends only on these values, so it is
    // uploaded again only when one changes or after Forget.
    if (!taken_ || rect != rect_ || width != width_ || height != height_ || depth != depth_) {
        // Maps pixel edges to clip space: x = 270 in a width of 1080 gives -0.5, and x = width
        // gives 1.
        const auto clipX = [width](int x) { return 2.0f * static_cast<float>(x) / width - 1.0f; };
        const auto clipY = [height](int y) { return 2.0f * static_cast<float>(y) / height - 1.0f; };
        Mesh quad;
        quad.positions = {{clipX(rect.x0), clipY(rect.y0), depth},
                          {clipX(rect.x1), clipY(rect.y0), depth},
                          {clipX(rect.x1), clipY(rect.y1), depth},
                          {clipX(rect.x0), clipY(rect.y1), depth}};
        quad.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        quad.indices = {0, 1, 2, 0, 2, 3};
        quad_.Upload(quad);
    }
    rect_ = rect;
    width_ = width;
    height_ = height;
    depth_ = depth;
    taken_ = true;
}

}  // namespace tessfall::engine
