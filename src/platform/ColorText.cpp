#include "platform/ColorText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace tessfall {

namespace {

void AppendShortest(std::string& out, float value) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
#else
    // The web toolchain's libc++ 13 has no floating-point to_chars: the fewest %g digits that
    // read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) {
            break;
        }
    }
    out.append(buf);
#endif
}

}  // namespace

void AppendColorText(std::string& out, Rgba color) {
    out += "rgba(";
    AppendShortest(out, color.r);
    out += ", ";
    AppendShortest(out, color.g);
    out += ", ";
    AppendShortest(out, color.b);
    out += ", ";
    AppendShortest(out, color.a);
    out += ')';
}

std::string ColorText(Rgba color) {
    std::string out;
    AppendColorText(out, color);
    return out;
}

}  // namespace tessfall
