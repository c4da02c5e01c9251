#pragma once

// What the simulated package (SimulatedAds.h) knows of one advertisement object: its unit, how
// far it has loaded and, for a banner, what it shows. The object owns its slot; the package
// follows loading ones by weak reference.

#include "engine/ads/AdCreative.h"
#include "platform/Advertising.h"

#include <string>

namespace tessfall::engine {

enum class SimLoadStatus { Idle, Loading, Loaded, Failed, Shown, Destroyed };

struct SimAdSlot {
    std::string unitId;
    SimLoadStatus status = SimLoadStatus::Idle;
    float secondsToLoad = 0.0f;
    bool banner = false;
    AdSize size;  // banners only
    const AdCreative* creative = &kAdCreatives[0];
};

}  // namespace tessfall::engine
