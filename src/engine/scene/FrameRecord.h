#pragma once

#include "engine/scene/DrawList.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessfall::engine {

// Tells what a frame changes since the one before: Mark sets the view's `unchanged` and each
// item's `unchanged` and `previous` (the item of the previous frame's list,
// DrawList::PreviousItems, that drew the same), and says whether the frame draws the same
// picture as the one before. Everything the renderer draws from is compared, by value: the view
// (size, matrices, clear colour, light) and per item its kind, queue and pass, world matrix, the
// mesh's identity and version, the material's or label's state and the main texture's identity
// and version (DrawItem), floats by their bits.
//
// A list of the previous length is matched place by place. One that gained or lost items (a
// shape landing adds tiles, a cleared row drops them) is matched in order, skipping on either
// side the fewest items that bring the two back in step, so the items around the change still
// count as unchanged. Allocates nothing.
class FrameRecord {
  public:
    // Returns true when anything differs from the previous call's list and view (always on
    // the first call).
    bool Mark(DrawList& list, FrameView& view);

    // How far ahead, in either list, the match of a list of another length looks for the
    // item that brings the two back in step; past that the items in between count as changed.
    static constexpr std::size_t kLookAhead = 16;

  private:
    std::array<std::uint32_t, 40> view_{};
    bool hasView_ = false;
};

// The frame draws exactly the picture the previous one drew: its view and every item are
// unchanged and no item of the previous frame is gone.
bool ShowsPreviousPicture(const DrawList& list, const FrameView& view);

}  // namespace tessfall::engine
