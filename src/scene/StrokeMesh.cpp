#include "scene/StrokeMesh.h"

#include "core/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace tessfall::scene {
namespace {

constexpr float kMaxArcStep = std::numbers::pi_v<float> / 12.0f;  // 15°
constexpr int kCurvePieces = 8;
constexpr int kCapPieces = 8;
// Corners that turn further are split into two strokes with round caps.
constexpr float kMaxJoinTurn = 100.0f * std::numbers::pi_v<float> / 180.0f;
constexpr Vec3 kFront{0.0f, 0.0f, -1.0f};

Vec2 Normalized(Vec2 v) {
    const float length = v.Magnitude();
    return length > 0.0f ? v / length : Vec2(0.0f, 0.0f);
}

// Counter-clockwise perpendicular: the left side of a direction.
Vec2 Left(Vec2 d) {
    return {-d.y, d.x};
}

float TurnBetween(Vec2 from, Vec2 to) {
    const float cross = from.x * to.y - from.y * to.x;
    return std::fabs(std::atan2(cross, Vec2::Dot(from, to)));
}

class Builder {
  public:
    Builder(Mesh& mesh, const Pen& pen) : mesh_(mesh), pen_(pen) {
        outer_ = pen.width * 0.5f;
        inner_ = pen.bevel ? outer_ - pen.bevelWidth : outer_;
        slope_ = pen.bevel && pen.bevelWidth > 0.0f ? pen.bevelHeight / pen.bevelWidth : 0.0f;
        top_ = pen.bevel ? -pen.bevelHeight : 0.0f;
    }

    // One piece: no corner in it turns by more than kMaxJoinTurn.
    void Piece(const std::vector<Vec2>& p, bool closed) {
        const std::size_t n = p.size();
        const std::size_t segments = closed ? n : n - 1;
        // Offsets of the outline from the centre line, per point: the mitre of the two
        // neighbouring segments' left normals, scaled so both sides stay `width` apart.
        std::vector<Vec2> offset(n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool hasPrev = closed || i > 0;
            const bool hasNext = closed || i + 1 < n;
            const Vec2 prev = hasPrev ? Left(Direction(p, (i + n - 1) % n, i)) : Vec2();
            const Vec2 next = hasNext ? Left(Direction(p, i, (i + 1) % n)) : Vec2();
            if (!hasPrev) {
                offset[i] = next;
            } else if (!hasNext) {
                offset[i] = prev;
            } else {
                const Vec2 mitre = Normalized(prev + next);
                offset[i] = mitre / Vec2::Dot(mitre, next);
            }
        }
        // Top face (or the whole flat stroke).
        Strip(p, offset, segments, inner_, -inner_, top_, top_, kFront, kFront);
        if (pen_.bevel) {
            // Slanted faces, outer edge at z = 0 to the top's edge.
            Strip(p, offset, segments, outer_, inner_, 0.0f, top_, {}, {});
            Strip(p, offset, segments, -inner_, -outer_, top_, 0.0f, {}, {});
        }
        if (!closed) {
            Cap(p[0], -Direction(p, 0, 1));
            Cap(p[n - 1], Direction(p, n - 2, n - 1));
        }
    }

  private:
    static Vec2 Direction(const std::vector<Vec2>& p, std::size_t from, std::size_t to) {
        return Normalized(p[to] - p[from]);
    }

    std::uint16_t Vertex(Vec2 xy, float z, Vec3 normal) {
        mesh_.positions.emplace_back(xy, z);
        mesh_.normals.push_back(normal);
        return static_cast<std::uint16_t>(mesh_.positions.size() - 1);
    }

    // The normal of a slanted face whose outline edge looks along `outward` (unit, in xy).
    Vec3 SlantNormal(Vec2 outward) const {
        const Vec3 n(outward * slope_, -1.0f);
        return n / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    }

    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        mesh_.indices.push_back(a);
        mesh_.indices.push_back(b);
        mesh_.indices.push_back(c);
    }

    // A band along the stroke between the offsets `a` (at depth za) and `b` (at depth zb),
    // measured along each point's offset (left positive). A given normal is used throughout;
    // a zero one means the slant normal looking away from the centre line.
    void Strip(const std::vector<Vec2>& p, const std::vector<Vec2>& offset, std::size_t segments,
               float a, float b, float za, float zb, Vec3 normalA, Vec3 normalB) {
        const std::size_t n = p.size();
        const bool slanted = normalA.z == 0.0f;
        const auto base = static_cast<std::uint16_t>(mesh_.positions.size());
        for (std::size_t i = 0; i < n; ++i) {
            Vec3 na = normalA;
            Vec3 nb = normalB;
            if (slanted) {
                const Vec2 outward = Normalized(offset[i]) * (a > 0.0f ? 1.0f : -1.0f);
                na = nb = SlantNormal(outward);
            }
            Vertex(p[i] + offset[i] * a, za, na);
            Vertex(p[i] + offset[i] * b, zb, nb);
        }
        for (std::size_t s = 0; s < segments; ++s) {
            const auto i = static_cast<std::uint16_t>(base + 2 * s);
            const auto j = static_cast<std::uint16_t>(base + 2 * ((s + 1) % n));
            Triangle(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(j + 1));
            Triangle(i, static_cast<std::uint16_t>(j + 1), j);
        }
    }

    // A round end looking along `outward`: a half disc, with its slanted rim when bevelled.
    void Cap(Vec2 center, Vec2 outward) {
        const Vec2 side = Left(outward);
        const auto direction = [&](int k) {
            const float phi =
                std::numbers::pi_v<float> * (static_cast<float>(k) / kCapPieces - 0.5f);
            return outward * std::cos(phi) + side * std::sin(phi);
        };
        const std::uint16_t c = Vertex(center, top_, kFront);
        const auto first = static_cast<std::uint16_t>(mesh_.positions.size());
        for (int k = 0; k <= kCapPieces; ++k) {
            Vertex(center + direction(k) * inner_, top_, kFront);
        }
        for (int k = 0; k < kCapPieces; ++k) {
            Triangle(c, static_cast<std::uint16_t>(first + k),
                     static_cast<std::uint16_t>(first + k + 1));
        }
        if (!pen_.bevel) {
            return;
        }
        const auto ring = static_cast<std::uint16_t>(mesh_.positions.size());
        for (int k = 0; k <= kCapPieces; ++k) {
            const Vec2 e = direction(k);
            Vertex(center + e * outer_, 0.0f, SlantNormal(e));
            Vertex(center + e * inner_, top_, SlantNormal(e));
        }
        for (int k = 0; k < kCapPieces; ++k) {
            const auto o = static_cast<std::uint16_t>(ring + 2 * k);
            Triangle(o, static_cast<std::uint16_t>(o + 2), static_cast<std::uint16_t>(o + 3));
            Triangle(o, static_cast<std::uint16_t>(o + 3), static_cast<std::uint16_t>(o + 1));
        }
    }

    Mesh& mesh_;
    const Pen& pen_;
    float outer_ = 0.0f;
    float inner_ = 0.0f;
    float slope_ = 0.0f;
    float top_ = 0.0f;
};

// The stroke's points without repeats (and without a closing repeat of the first point).
std::vector<Vec2> Cleaned(const Stroke& stroke) {
    std::vector<Vec2> points;
    for (const Vec2& p : stroke.points) {
        if (points.empty() || (p - points.back()).Magnitude() > 1e-6f) {
            points.push_back(p);
        }
    }
    if (stroke.closed && points.size() > 2 &&
        (points.front() - points.back()).Magnitude() <= 1e-6f) {
        points.pop_back();
    }
    return points;
}

bool IsSharp(const std::vector<Vec2>& p, std::size_t i) {
    const std::size_t n = p.size();
    const Vec2 in = p[i] - p[(i + n - 1) % n];
    const Vec2 out = p[(i + 1) % n] - p[i];
    return TurnBetween(in, out) > kMaxJoinTurn;
}

}  // namespace

Stroke& Stroke::Arc(Vec2 center, float radius, float fromRadians, float toRadians) {
    const float sweep = toRadians - fromRadians;
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kMaxArcStep)));
    for (int k = 0; k <= pieces; ++k) {
        const float angle =
            fromRadians + sweep * static_cast<float>(k) / static_cast<float>(pieces);
        points.emplace_back(center.x + radius * std::cos(angle),
                            center.y + radius * std::sin(angle));
    }
    return *this;
}

Stroke& Stroke::Curve(Vec2 from, Vec2 control, Vec2 to) {
    if (points.empty()) {
        points.push_back(from);
    }
    const Vec2 start = points.back();
    for (int k = 1; k <= kCurvePieces; ++k) {
        const float t = static_cast<float>(k) / kCurvePieces;
        const float u = 1.0f - t;
        points.push_back(start * (u * u) + control * (2.0f * u * t) + to * (t * t));
    }
    return *this;
}

void AppendStrokes(Mesh& mesh, const std::vector<Stroke>& strokes, const Pen& pen) {
    Builder builder(mesh, pen);
    for (const Stroke& stroke : strokes) {
        std::vector<Vec2> p = Cleaned(stroke);
        if (p.size() < 2) {
            continue;
        }
        bool closed = stroke.closed && p.size() > 2;
        if (closed) {
            // A closed stroke with a sharp corner opens there and is split like an open one.
            for (std::size_t i = 0; i < p.size(); ++i) {
                if (IsSharp(p, i)) {
                    std::vector<Vec2> open(p.begin() + static_cast<std::ptrdiff_t>(i), p.end());
                    open.insert(open.end(), p.begin(),
                                p.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    p = std::move(open);
                    closed = false;
                    break;
                }
            }
        }
        if (closed) {
            builder.Piece(p, true);
            continue;
        }
        std::size_t start = 0;
        for (std::size_t i = 1; i + 1 < p.size(); ++i) {
            const Vec2 in = p[i] - p[i - 1];
            const Vec2 out = p[i + 1] - p[i];
            if (TurnBetween(in, out) > kMaxJoinTurn) {
                builder.Piece(std::vector<Vec2>(p.begin() + static_cast<std::ptrdiff_t>(start),
                                                p.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                              false);
                start = i;
            }
        }
        builder.Piece(std::vector<Vec2>(p.begin() + static_cast<std::ptrdiff_t>(start), p.end()),
                      false);
    }
}

}  // namespace tessfall::scene
