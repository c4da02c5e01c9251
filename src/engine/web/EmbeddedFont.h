#pragma once

#include <cstdint>
#include <vector>

namespace tessfall::engine::web {

// The TrueType font of the glyph atlas, built into the web program: DejaVu Sans cut down to
// printable ASCII and the middle dot (a superset of the glyphs the atlas takes from a font) so
// it adds a few kilobytes to the payload instead of three quarters of a megabyte.
// Emscripten-free.
std::vector<std::uint8_t> EmbeddedFont();

}  // namespace tessfall::engine::web
