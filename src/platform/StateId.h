#pragma once

#include <cstdint>

namespace tessfall {

// A process-unique number for one state of something the renderer draws from (a material, a
// text label): a new one is taken at each change, so two equal numbers mean the same state. A
// copy keeps its original's number until either of them changes. Never 0; thread-safe.
std::uint64_t NewStateId();

}  // namespace tessfall
