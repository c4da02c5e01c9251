// The embedded font. Standard library only; the bytes come from a source generated at build time.
#include "engine/web/EmbeddedFont.h"

#include <cstddef>

namespace tessfall::engine::web {

// Generated at build time (EmbedBytes.cmake) from the subset font.
extern const unsigned char kFontBytes[];
extern const std::size_t kFontBytesSize;

std::vector<std::uint8_t> EmbeddedFont() {
    return std::vector<std::uint8_t>(kFontBytes, kFontBytes + kFontBytesSize);
}

}  // namespace tessfall::engine::web
