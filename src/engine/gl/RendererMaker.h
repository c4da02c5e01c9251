#pragma once

#include "engine/gl/GlRenderer.h"
#include "platform/DebugLog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessfall::engine {

// Makes the GL renderer for the current context the same way on every platform (desktop at
// start, web at start and after each restored context): the glyph atlas baked once from the font
// data, and the warnings of GlRenderer::Create written to the log as "renderer: <warning>", each
// one once for the maker's life, so a context lost and restored again does not repeat them. The log
// must outlive the maker.
class RendererMaker {
  public:
    // Bakes the glyphs now.
    RendererMaker(const std::vector<std::uint8_t>& fontData, DebugLog& log);
    RendererMaker(GlRenderer::Glyphs glyphs, DebugLog& log);

    // Null, with the reason in `error`, when the current context cannot run the renderer.
    std::unique_ptr<GlRenderer> Make(std::string& error);

  private:
    GlRenderer::Glyphs glyphs_;
    DebugLog* log_;
    std::vector<std::string> logged_;  // warnings written so far
};

}  // namespace tessfall::engine
