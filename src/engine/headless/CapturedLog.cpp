// Headless backend: a debug log kept in memory, optionally echoed to standard error.
// Depends on the standard library only.

#include "engine/headless/CapturedLog.h"

#include <algorithm>
#include <cstdio>

namespace tessfall::engine {

void CapturedLog::Write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo_) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

int CapturedLog::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l == text; }));
}

int CapturedLog::CountContaining(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

}  // namespace tessfall::engine
