/*
 * Collects a frame's items in walk order, then finds the drawing order by sorting small integer
 * keys instead of whole items. A frame goes Clear, Add per item, Sort; until Sort runs, added
 * items do not show in Items().
 */
#include "engine/scene/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessfall::engine {

namespace {

// A float's bits reordered so unsigned comparison follows numeric order.
std::uint32_t OrderedBits(float v) {
    if (std::isnan(v)) {
        v = 0.0f;
    }
    // memcpy rather than std::bit_cast, which the web toolchain's libc++ 13 lacks.
    std::uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    // Negatives are inverted and the rest get the top bit: -1 becomes 0x407FFFFF, below 1 at
    // 0xBF800000.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

std::uint64_t SortKeyOf(const DrawItem& item) {
    const std::uint64_t queue = static_cast<std::uint64_t>(std::clamp(item.queue, 0, 8191));
    std::uint64_t depth = OrderedBits(item.depth);
    if (item.transparent) {
        depth = 0xFFFFFFFFu - depth;  // far first
    }
    // Bit 63 holds transparency, bits 50 to 62 the queue (hence the clamp to 8191), bits 18 to 49
    // the depth.
    return (static_cast<std::uint64_t>(item.transparent ? 1 : 0) << 63) | (queue << 50) |
           (depth << 18);
}

}  // namespace

void DrawList::Clear() {
    previous_.swap(items_);
    items_.clear();
    added_.clear();
    opaqueCount_ = 0;
}

void DrawList::Add(const DrawItem& item) {
    added_.push_back(item);
    added_.back().sequence = static_cast<std::uint32_t>(added_.size() - 1);
}

void DrawList::Sort() {
    keys_.clear();
    int opaque = 0;
    for (std::size_t i = 0; i < added_.size(); ++i) {
        keys_.push_back({SortKeyOf(added_[i]), static_cast<std::uint32_t>(i)});
        if (!added_[i].transparent) {
            ++opaque;
        }
    }
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
        // std::sort is not stable, so the index keeps equal keys in walk order.
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    items_.clear();
    for (const SortKey& k : keys_) {
        items_.push_back(added_[k.index]);
    }
    opaqueCount_ = opaque;
}

}  // namespace tessfall::engine
