#pragma once

#include "logic/LogSink.h"

#include <string>
#include <string_view>

namespace tessfall {

// The text of one developer trace line of the rules, built only while the game has a log sink.
// Off, every call is a test of one flag: nothing is formatted and nothing allocated, so the
// rules trace on every path without paying for it.
class RuleTrace {
  public:
    explicit RuleTrace(bool on) : on(on) {}

    bool IsOn() const { return on; }
    const std::string& Text() const { return text; }

    RuleTrace& operator<<(std::string_view part) {
        if (on) {
            text += part;
        }
        return *this;
    }
    RuleTrace& operator<<(float value) {
        if (on) {
            AppendFloat(text, value);
        }
        return *this;
    }

  private:
    bool on;
    std::string text;
};

}  // namespace tessfall
