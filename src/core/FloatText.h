#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

namespace tessfall {

// The shortest decimal text that reads back as the same float (or double), as std::to_chars
// writes it: fixed notation unless scientific is shorter ("0.1", "100", "1e+10", "1.5e-07").
//
// The Portable functions build the same text with snprintf and strtof / strtod, for standard
// libraries without floating-point to_chars (the web toolchain's libc++ 13). They find the
// fewest significant digits that read back exactly, then write them both ways and keep the
// shorter, fixed on a tie. Slower: fine for log and debug text.
namespace detail {

// maxDigits: the significant digits that always read back (9 for float, 17 for double).
template <class T, class ReadBack>
void AppendShortestPortable(std::string& out, T value, int maxDigits, ReadBack readBack) {
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (value == T{0}) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    const auto readsBack = [&](const char* text) { return readBack(text) == value; };
    int digits = 1;
    char scientific[64];
    for (; digits <= maxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        if (readsBack(scientific)) {
            break;
        }
    }
    // The same digits in fixed notation: the decimals are the digits after the point.
    char fixed[400];  // the longest double in fixed notation has 309 digits before the point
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

}  // namespace detail

inline void AppendShortestFloatPortable(std::string& out, float value) {
    detail::AppendShortestPortable(out, value, 9,
                                   [](const char* text) { return std::strtof(text, nullptr); });
}

inline void AppendShortestDoublePortable(std::string& out, double value) {
    detail::AppendShortestPortable(out, value, 17,
                                   [](const char* text) { return std::strtod(text, nullptr); });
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

inline void AppendShortestDouble(std::string& out, double value) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
#else
    AppendShortestDoublePortable(out, value);
#endif
}

}  // namespace tessfall
