#pragma once

#include <string_view>

namespace tessfall {

// Developer traces: one plain text line per call, no trailing newline. Carries no behaviour.
class DebugLog {
  public:
    virtual ~DebugLog() = default;
    virtual void Write(std::string_view line) = 0;
};

}  // namespace tessfall
