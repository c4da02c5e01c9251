/*
 * Fills one GL texture object from a CPU image or from the bound framebuffer, setting its filter
 * and wrap modes each time. The object is generated by whichever upload runs first and reused
 * afterwards. An id_ of 0 means no object, and a move leaves 0 in its source so that each name has
 * one owner to delete it.
 */
#include "engine/gl/GlTexture.h"

#include <cstdint>
#include <utility>

namespace tessfall::engine {
namespace {

bool IsPowerOfTwo(int n) {
    // Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, but 6 & 5 is 4. Zero
    // would pass the bit test, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

GlTexture::GlTexture(GlTexture&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) {
            glDeleteTextures(1, &id_);
        }
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

GlTexture::~GlTexture() {
    if (id_ != 0) {
        glDeleteTextures(1, &id_);
    }
}

void GlTexture::Upload(const Texture& texture) {
    if (id_ == 0) {
        glGenTextures(1, &id_);
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool consistent =
        texture.width > 0 && texture.height > 0 &&
        texture.pixels.size() ==
            static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4;
    static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
    const int width = consistent ? texture.width : 1;
    const int height = consistent ? texture.height : 1;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 consistent ? texture.pixels.data() : kWhite);
    const bool repeat =
        texture.wrap == TextureWrap::Repeat && IsPowerOfTwo(width) && IsPowerOfTwo(height);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint filter = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // GL's default minifying filter reads mipmaps; with only level 0 uploaded the texture would be
    // incomplete, so this must be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void GlTexture::CopyFramebuffer(int x, int y, int width, int height, bool alpha) {
    if (id_ == 0) {
        glGenTextures(1, &id_);
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA : GL_RGB, x, y, width, height, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}  // namespace tessfall::engine
