#pragma once

#include "engine/gl/GlApi.h"
#include "platform/Texture.h"

namespace tessfall::engine {

// A Texture uploaded into GL. Repeat wrapping only for power-of-two sizes (WebGL 1 and GLES2
// refuse to sample other sizes with GL_REPEAT); no mipmaps. Owns its GL object; movable, not
// copyable; needs the context current.
class GlTexture {
  public:
    GlTexture() = default;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    ~GlTexture();

    // Uploads (or re-uploads) the image with its filter and wrap settings. A texture whose
    // pixel array does not match its size uploads as one white texel.
    void Upload(const Texture& texture);

    // Replaces the image by the pixels [x, x + width) × [y, y + height) of the bound framebuffer,
    // RGBA or RGB (a framebuffer without alpha), sampled nearest and clamped. Binds the texture.
    void CopyFramebuffer(int x, int y, int width, int height, bool alpha);

    GLuint Id() const { return id_; }

  private:
    GLuint id_ = 0;
};

}  // namespace tessfall::engine
