#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tessfall::engine {

// Hands an advertising package's events to the engine's frame thread one frame later than the
// call or tick that caused them, so they never run inside a call the game made. Events run in
// the order posted; one posted while others run waits for a later frame.
class AdEventQueue {
  public:
    // event runs at the first DeliverBefore(f) with f > frame.
    void Post(std::int64_t frame, std::function<void()> event) {
        pending_.push_back({frame, std::move(event)});
    }
    // Runs the events posted before `frame`.
    void DeliverBefore(std::int64_t frame);
    bool IsEmpty() const { return pending_.empty(); }
    void Clear() { pending_.clear(); }

  private:
    struct Pending {
        std::int64_t frame;
        std::function<void()> event;
    };
    std::vector<Pending> pending_;  // in the order posted, so by frame
};

}  // namespace tessfall::engine
