#include "engine/ads/AdEventQueue.h"

#include <algorithm>
#include <iterator>

namespace tessfall::engine {

void AdEventQueue::DeliverBefore(std::int64_t frame) {
    // Frames are posted in order, so the due events are a prefix. They are taken out before
    // they run: they may post more, or clear the queue.
    const auto firstLater = std::find_if(pending_.begin(), pending_.end(),
                                         [frame](const Pending& p) { return p.frame >= frame; });
    if (firstLater == pending_.begin()) {
        return;
    }
    std::vector<Pending> due(std::make_move_iterator(pending_.begin()),
                             std::make_move_iterator(firstLater));
    pending_.erase(pending_.begin(), firstLater);
    for (Pending& p : due) {
        p.event();
    }
}

}  // namespace tessfall::engine
