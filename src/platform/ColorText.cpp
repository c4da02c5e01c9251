#include "platform/ColorText.h"

#include <charconv>

namespace tessfall {

namespace {

void AppendShortest(std::string& out, float value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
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
