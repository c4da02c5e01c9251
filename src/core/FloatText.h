#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace tessfall {

// The shortest decimal text that reads back as the same float, as std::to_chars(float) writes
// it: fixed notation unless scientific is shorter ("0.1", "100", "1e+10", "1.5e-07").
//
// AppendShortestFloatPortable builds the same text with snprintf and strtof, for standard
// libraries without floating-point to_chars (the web toolchain's libc++ 13). It finds the
// fewest significant digits that read back exactly, then writes them both ways and keeps the
// shorter, fixed on a tie. Slower: fine for log and debug text.
inline void AppendShortestFloatPortable(std::string& out, float value) {
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (value == 0.0f) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    const auto readsBack = [value](const char* text) {
        return std::strtof(text, nullptr) == value;
    };
    int digits = 1;
    char scientific[64];
    for (; digits <= 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        if (readsBack(scientific)) {
            break;
        }
    }
    // The same digits in fixed notation: the decimals are the digits after the point.
    char fixed[64];
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    const int length =
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    const bool fixedFits =
        length > 0 && length < static_cast<int>(sizeof fixed) && readsBack(fixed);
    if (fixedFits && std::strlen(fixed) <= std::strlen(scientific)) {
        out += fixed;
    } else {
        out += scientific;
    }
}

inline void AppendShortestFloat(std::string& out, float value) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
#else
    AppendShortestFloatPortable(out, value);
#endif
}

}  // namespace tessfall
