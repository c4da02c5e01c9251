#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tessfall::engine::audio {

// A fixed ring of Capacity − 1 items between exactly one producer thread and one consumer
// thread, without locks: each side writes only its own index, and publishes it with release
// ordering after touching the slot, so the other side reads a slot only once it is complete.
// A push onto a full ring fails at once (the item is dropped); nothing ever waits or allocates.
template <class T, std::size_t Capacity>
class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity is a power of two");

  public:
    // Producer side. False when the ring is full.
    bool Push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) & kMask;
        if (next == head_.load(std::memory_order_acquire)) {
            return false;
        }
        slots_[tail] = item;
        tail_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. False when the ring is empty.
    bool Pop(T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        item = slots_[head];
        head_.store((head + 1) & kMask, std::memory_order_release);
        return true;
    }

  private:
    static constexpr std::size_t kMask = Capacity - 1;

    std::array<T, Capacity> slots_{};
    // Apart, so the two threads do not share a cache line for their indices.
    alignas(64) std::atomic<std::size_t> head_{0};  // next to read; the consumer's
    alignas(64) std::atomic<std::size_t> tail_{0};  // next to write; the producer's
};

}  // namespace tessfall::engine::audio
