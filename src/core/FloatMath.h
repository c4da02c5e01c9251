#pragma once

#include <cmath>

namespace tessfall::floatmath {

// Single-precision cosine and sine with the same bits on every C library the rules are built
// with, so that a turn moves tiles to the same floats on the desktop (glibc) and on the web
// (emscripten's musl). The libraries' own float functions are not correctly rounded, each in
// its own way: their cosf and sinf differ in the last bit on 0.6% of all floats (27.6 and 28.8
// million of the 2^32 bit patterns). Their double functions are within a double ulp of the
// exact value, so the float roundings of those agree: on every one of the 2^32 inputs,
// measured (tools/mathprobe/compare floatmath_cos; NaNs compared as NaN). On the rules' turn
// angles, multiples of 2π/6, these are also the bits glibc's cosf and sinf give.
inline float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

inline float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

}  // namespace tessfall::floatmath
