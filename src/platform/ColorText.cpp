/*
 * Formats a colour as text by appending to the caller's string; ColorText wraps that for callers
 * wanting a new one.
 */
#include "platform/ColorText.h"

#include "core/FloatText.h"

namespace tessfall {

namespace {

void AppendShortest(std::string& out, float value) {
    AppendShortestFloat(out, value);
}

}  // namespace

// Text already in out is kept in front of the colour.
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
