/*
 * Holds one set of glyphs and passes it to GlRenderer::Create on each Make; the constructor taking
 * font data bakes that set and delegates to the other.
 */
#include "engine/gl/RendererMaker.h"

#include <algorithm>
#include <utility>

namespace tessfall::engine {

RendererMaker::RendererMaker(const std::vector<std::uint8_t>& fontData, DebugLog& log)
    : RendererMaker(GlRenderer::BakeGlyphs(fontData), log) {}

RendererMaker::RendererMaker(GlRenderer::Glyphs glyphs, DebugLog& log)
    : glyphs_(std::move(glyphs)), log_(&log) {}

std::unique_ptr<GlRenderer> RendererMaker::Make(std::string& error) {
    std::string warning;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(glyphs_, error, warning);
    // Warnings are compared by their exact text, and logged even when no renderer was made.
    if (!warning.empty() && std::find(logged_.begin(), logged_.end(), warning) == logged_.end()) {
        log_->Write("renderer: " + warning);
        logged_.push_back(warning);
    }
    return renderer;
}

}  // namespace tessfall::engine
