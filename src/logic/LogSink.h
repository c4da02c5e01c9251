#pragma once

#include "core/FloatText.h"

#include <charconv>
#include <functional>
#include <string>
#include <string_view>

namespace tessfall {

// Where the rules write their developer traces, one line per call. An empty sink discards
// them, and the rules then skip building the text at all (traces are on every move's path).
using LogSink = std::function<void(std::string_view)>;

// Appends the shortest decimal text that reads back as the same float.
inline void AppendFloat(std::string& out, float value) {
    AppendShortestFloat(out, value);
}

inline void AppendInt(std::string& out, long long value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

}  // namespace tessfall
