#pragma once

#include "engine/scene/DrawList.h"

#include <array>
#include <cstdint>

namespace tessfall::engine {

// Tells what a frame changes since the one before: Mark sets each item's `unchanged` (the item
// at its place in the previous frame's list, DrawList::PreviousItems, drew the same) and the
// view's `unchanged`, and says whether the frame draws the same picture as the one before.
// Everything the renderer draws from is compared, by value: the view (size, matrices, clear
// colour, light) and per item its kind, queue and pass, world matrix, the mesh's identity and
// version, the material's or label's state and the main texture's identity and version
// (DrawItem), floats by their bits. A list of another length changes every item. Allocates
// nothing.
class FrameRecord {
  public:
    // Returns true when anything differs from the previous call's list and view (always on
    // the first call).
    bool Mark(DrawList& list, FrameView& view);

  private:
    std::array<std::uint32_t, 40> view_{};
    bool hasView_ = false;
};

}  // namespace tessfall::engine
