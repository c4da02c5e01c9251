/*
 * Takes numbers from one atomic counter; relaxed order suffices, since only uniqueness matters.
 */
#include "platform/StateId.h"

#include <atomic>

namespace tessfall {

std::uint64_t NewStateId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tessfall
