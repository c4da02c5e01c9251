#pragma once

// A debug log that keeps every line in memory (headless backend, tests). Optionally echoes each
// line to standard error. Depends on nothing but the standard library.

#include "platform/DebugLog.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessfall::engine {

class CapturedLog final : public DebugLog {
  public:
    void Write(std::string_view line) override;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Lines equal to text.
    int Count(std::string_view text) const;
    // Lines that contain text.
    int CountContaining(std::string_view text) const;
    void Clear() { lines_.clear(); }
    void SetEcho(bool echo) { echo_ = echo; }

  private:
    std::vector<std::string> lines_;
    bool echo_ = false;
};

}  // namespace tessfall::engine
