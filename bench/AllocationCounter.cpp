#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free on purpose; GCC cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<long long> g_taggedAllocations{0};
thread_local bool t_tagged = false;

}  // namespace

// A program using AllocationCount() pulls this file in from the static library, and with it
// these replacements, which then take precedence over the standard library's.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_tagged) {
        g_taggedAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tessfall::bench {

long long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

long long TaggedAllocationCount() {
    return g_taggedAllocations.load(std::memory_order_relaxed);
}

AllocationTag::AllocationTag() : outer_(!t_tagged) {
    t_tagged = true;
}

AllocationTag::~AllocationTag() {
    if (outer_) {
        t_tagged = false;
    }
}

}  // namespace tessfall::bench
