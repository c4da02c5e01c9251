#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tessfall {

// A menu's event: argument-less callbacks bound when the scene is built; raising it calls them
// in the order bound. A callback may bind more: those are called from the next raise on.
class Event {
  public:
    void Bind(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }
    void Raise() const {
        // A copy: a callback that binds more must not move the one running.
        const std::vector<std::function<void()>> callbacks = callbacks_;
        for (const std::function<void()>& callback : callbacks) {
            callback();
        }
    }
    bool IsBound() const { return !callbacks_.empty(); }

  private:
    std::vector<std::function<void()>> callbacks_;
};

}  // namespace tessfall
