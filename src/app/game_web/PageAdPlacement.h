#pragma once

#include "engine/ads/AdPlacementApi.h"

namespace tessfall::game {

// The page's own ad-placement functions, window.adBreak and window.adConfig, behind
// AdPlacementApi. The callbacks of a break reach the package as the page calls them, between
// frames or inside adBreak; a page function that throws ends its break with breakStatus
// "error". Depends on emscripten (EM_JS) and the page.
class PageAdPlacement final : public engine::AdPlacementApi {
  public:
    // Whether the page defines window.adBreak as a function (then the game's full-screen
    // advertisements go through it).
    static bool IsOffered();

    void AdConfig() override;
    void AdBreak(Break placement) override;
};

}  // namespace tessfall::game
