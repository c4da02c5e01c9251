#pragma once

#include "core/Vec2.h"
#include "tess/Tess.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tessfall::tessdetail {

// std::nearbyint in the default rounding mode (half to even), without the library call: below
// 2^23, adding and subtracting 2^23 rounds the fraction away in that mode and both steps are
// otherwise exact; from 2^23 on every float is an integer already. NaN comes back as NaN.
inline float RoundHalfEven(float q) {
    constexpr float two23 = 8388608.0f;
    if (q >= 0.0f) {
        return q < two23 ? (q + two23) - two23 : q;
    }
    if (q < 0.0f) {
        return q > -two23 ? -((-q + two23) - two23) : q;
    }
    return q;
}

// std::fmod(x, y) without the library call, bit for bit, given inverseY = 1.0 / y in double
// (worked out once for many remainders). The remainder of two floats is exactly representable,
// so any exact route gives the same value: in double, n = floor(|x| * inverseY) is at most one
// off the true quotient (below 2^29, the two roundings shift it by less than 2^-23); n |y| (at
// most 29 + 24 bits) and |x| - n |y| are exact, and one step of |y| corrects the quotient. The
// sign is x's, as fmod's. NaN, infinities, a divisor that is not positive and quotients of 2^29
// or more take the library call.
inline float Remainder(float x, float y, double inverseY) {
    const double a = std::fabs(static_cast<double>(x));
    const double b = static_cast<double>(y);
    if (!(b > 0.0 && std::isfinite(y) && a < b * 536870912.0)) {
        return std::fmod(x, y);
    }
    const double n = std::floor(a * inverseY);
    double r = a - n * b;
    if (r < 0.0) {
        r = r + b;
    } else if (r >= b) {
        r = r - b;
    }
    return std::copysign(static_cast<float>(r), x);
}

inline float Remainder(float x, float y) {
    return Remainder(x, y, 1.0 / static_cast<double>(y));
}

// The shortest shift along one axis onto the lattice, in (−size/2, size/2]; inverseSize is
// 1.0 / size in double.
inline float WrapToCell(float delta, float size, double inverseSize) {
    float d = Remainder(delta, size, inverseSize);
    if (d < 0.0f) {
        d = d + size;
    }
    if (d > size * 0.5f) {
        d = d - size;
    }
    return d;
}

// The nearest cell index along one axis; refuses what no 32-bit cell index can hold, so a wild
// centre is reported instead of converted with undefined behaviour.
inline int NearestCell(float quotient) {
    const float rounded = RoundHalfEven(quotient);
    // 2147483520 is the largest float below 2^31.
    if (!(std::fabs(rounded) <= 2147483520.0f)) {
        throw std::invalid_argument("IntCoord(Tile): tile centre beyond the lattice");
    }
    return static_cast<int>(rounded);
}

// The base tile centres of a tessellation gathered once, for the many nearest-tile searches of
// one snap; the built-in tilings fit in the fixed buffer.
class BaseCenters {
  public:
    explicit BaseCenters(const Tess& tess)
        : count(tess.TileCount()), stopBelow(tess.nearestSearchExit) {
        Vec2* out = fixed.data();
        if (count > static_cast<int>(fixed.size())) {
            spill.resize(static_cast<std::size_t>(count));
            out = spill.data();
        }
        for (int k = 0; k < count; ++k) {
            out[k] = tess.BaseTile(k).center;
        }
        centers = out;
    }
    BaseCenters(const BaseCenters&) = delete;
    BaseCenters& operator=(const BaseCenters&) = delete;

    const Vec2* data() const { return centers; }
    int size() const { return count; }
    // Squared distance under which the nearest-tile search may stop (0: never).
    float exit() const { return stopBelow; }

  private:
    int count;
    float stopBelow;
    std::array<Vec2, 8> fixed{};
    std::vector<Vec2> spill;
    const Vec2* centers = nullptr;
};

// The lattice tile nearest to `target`, given the base tile centres of the tessellation: for
// each base tile the nearest cell, then the least squared distance; on a tie the lower tile
// number wins. With no base tiles the result is (0, 0, 0).
//
// Fast path: once a tile lies within a quarter of the least centre distance dmin, every other
// lattice tile is at least 3/4 dmin away, so no later base tile can come strictly nearer and
// the search stops with the result the full search gives. Only near the origin (|x|, |y| below
// 4096, where the rounding of a distance is far below dmin / 2), so that a far target still
// meets every base tile's range check.
inline void NearestLatticeTile(const BaseCenters& bases, Vec2 cell, Vec2 target, int& x, int& y,
                               int& tile) {
    const Vec2* baseCenters = bases.data();
    const int baseCount = bases.size();
    const float exit =
        (std::fabs(target.x) < 4096.0f && std::fabs(target.y) < 4096.0f) ? bases.exit() : 0.0f;
    x = 0;
    y = 0;
    tile = 0;
    float best = 0.0f;
    for (int k = 0; k < baseCount; ++k) {
        const Vec2 base = baseCenters[k];
        const int cx = NearestCell((target.x - base.x) / cell.x);
        const int cy = NearestCell((target.y - base.y) / cell.y);
        const Vec2 candidate =
            base + Vec2(cell.x * static_cast<float>(cx), cell.y * static_cast<float>(cy));
        const float d = (candidate - target).SqrMagnitude();
        if (k == 0 || d < best) {
            best = d;
            x = cx;
            y = cy;
            tile = k;
        }
        if (best < exit) {
            return;
        }
    }
}

}  // namespace tessfall::tessdetail
