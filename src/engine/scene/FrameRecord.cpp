#include "engine/scene/FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace tessfall::engine {
namespace {

// Appends values to a word array as their bits.
class WordWriter {
  public:
    explicit WordWriter(std::uint32_t* out) : out_(out) {}

    void Put(std::uint32_t v) { out_[n_++] = v; }
    void Put(float v) { std::memcpy(out_ + n_++, &v, sizeof v); }
    void Put(const float* v, int count) {
        std::memcpy(out_ + n_, v, sizeof(float) * static_cast<std::size_t>(count));
        n_ += static_cast<std::size_t>(count);
    }
    void Put(Rgba c) {
        Put(c.r);
        Put(c.g);
        Put(c.b);
        Put(c.a);
    }
    void Put(Vec3 v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }

  private:
    std::uint32_t* out_;
    std::size_t n_ = 0;
};

// The world matrices' bits, all sixteen compared without branches.
bool SameBits(const Mat4& a, const Mat4& b) {
    std::uint32_t x[16];
    std::uint32_t y[16];
    std::memcpy(x, a.m, sizeof x);
    std::memcpy(y, b.m, sizeof y);
    std::uint32_t differ = 0;
    for (int k = 0; k < 16; ++k) {
        differ |= x[k] ^ y[k];
    }
    return differ == 0;
}

bool SameDrawing(const DrawItem& a, const DrawItem& b) {
    return a.stateId == b.stateId && a.meshId == b.meshId && a.meshVersion == b.meshVersion &&
           a.textureId == b.textureId && a.textureVersion == b.textureVersion &&
           a.queue == b.queue && a.kind == b.kind && a.transparent == b.transparent &&
           SameBits(a.world, b.world);
}

// SameDrawing, first ruling out by their places the items that are elsewhere: nearly every pair
// the match in order looks at ahead.
bool SameAtPlace(const DrawItem& a, const DrawItem& b) {
    return std::memcmp(&a.world.m[12], &b.world.m[12], 2 * sizeof(float)) == 0 && SameDrawing(a, b);
}

// The item matches previous[at]: it draws the same.
void Match(DrawItem& item, std::size_t at) {
    item.unchanged = true;
    item.previous = static_cast<std::int32_t>(at);
}

void Unmatch(DrawItem& item) {
    item.unchanged = false;
    item.previous = -1;
}

// Matches a list of another length than the previous one in order. Where the two differ, the
// nearest item ahead in either list that draws as the other side's current one tells which
// side gained items (those are left changed) or lost them (skipped); with none in reach, the
// current items are taken as one changed into the other.
void MatchInOrder(DrawList& list, const std::vector<DrawItem>& previous) {
    const std::size_t n = previous.size();
    const auto m = static_cast<std::size_t>(list.Size());
    const auto at = [&list](std::size_t k) -> DrawItem& {
        return list.ItemAt(static_cast<int>(k));
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < m) {
        DrawItem& item = at(j);
        if (i < n && SameAtPlace(item, previous[i])) {
            Match(item, i++);
            ++j;
            continue;
        }
        std::size_t lost = 0;
        std::size_t gained = 0;
        for (std::size_t d = 1; d <= FrameRecord::kLookAhead && (i + d < n || j + d < m); ++d) {
            if (i + d < n && SameAtPlace(item, previous[i + d])) {
                lost = d;
                break;
            }
            if (i < n && j + d < m && SameAtPlace(at(j + d), previous[i])) {
                gained = d;
                break;
            }
        }
        if (lost > 0) {
            i += lost;  // the next pass matches the item with previous[i]
        } else if (gained > 0) {
            for (const std::size_t end = j + gained; j < end; ++j) {
                Unmatch(at(j));
            }
        } else {
            Unmatch(item);
            ++j;
            i += i < n ? 1 : 0;
        }
    }
}

}  // namespace

bool FrameRecord::Mark(DrawList& list, FrameView& view) {
    std::array<std::uint32_t, 40> v{};
    WordWriter w(v.data());
    w.Put(static_cast<std::uint32_t>(view.width));
    w.Put(static_cast<std::uint32_t>(view.height));
    w.Put(view.viewProjection.m, 16);
    w.Put(view.cameraPosition);
    w.Put(view.clearColor);
    w.Put(view.lighting.direction);
    w.Put(view.lighting.color);
    w.Put(view.lighting.ambient);
    view.unchanged = hasView_ && v == view_;
    view_ = v;
    hasView_ = true;
    const std::vector<DrawItem>& previous = list.PreviousItems();
    const int count = list.Size();
    if (static_cast<int>(previous.size()) == count) {
        for (int i = 0; i < count; ++i) {
            DrawItem& item = list.ItemAt(i);
            if (SameDrawing(item, previous[static_cast<std::size_t>(i)])) {
                Match(item, static_cast<std::size_t>(i));
            } else {
                Unmatch(item);
            }
        }
    } else {
        MatchInOrder(list, previous);
    }
    return !ShowsPreviousPicture(list, view);
}

bool ShowsPreviousPicture(const DrawList& list, const FrameView& view) {
    const std::vector<DrawItem>& items = list.Items();
    return view.unchanged && items.size() == list.PreviousItems().size() &&
           std::all_of(items.begin(), items.end(), [](const DrawItem& i) { return i.unchanged; });
}

}  // namespace tessfall::engine
