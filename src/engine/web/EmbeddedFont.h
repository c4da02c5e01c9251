#pragma once

#include <cstdint>
#include <vector>

namespace tessfall::engine::web {

// The TrueType font of the glyph atlas, built into the web program: DejaVu Sans cut down to
// printable ASCII (a superset of the glyphs the atlas bakes) so it adds a few kilobytes to the
// payload instead of three quarters of a megabyte. Emscripten-free.
std::vector<std::uint8_t> EmbeddedFont();

}  // namespace tessfall::engine::web
