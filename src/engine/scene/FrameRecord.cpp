#include "engine/scene/FrameRecord.h"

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
    const std::vector<DrawItem>& previous = list.PreviousItems();
    const int count = list.Size();
    const bool sameLength = static_cast<int>(previous.size()) == count;
    view.unchanged = hasView_ && sameLength && v == view_;
    view_ = v;
    hasView_ = true;
    bool changed = !view.unchanged;
    for (int i = 0; i < count; ++i) {
        DrawItem& item = list.ItemAt(i);
        item.unchanged = sameLength && SameDrawing(item, previous[static_cast<std::size_t>(i)]);
        changed = changed || !item.unchanged;
    }
    return changed;
}

}  // namespace tessfall::engine
