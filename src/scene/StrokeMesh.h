#pragma once

#include "core/Vec2.h"
#include "platform/Mesh.h"

#include <vector>

namespace tessfall::scene {

// A pen stroke along a polyline: the centre line of a glyph's part. Open strokes end in round
// caps; closed ones join their last point back to the first.
struct Stroke {
    std::vector<Vec2> points;
    bool closed = false;

    // Appends an arc of the circle around `center` from angle `fromRadians` to `toRadians`
    // (either direction), one point per at most 15°, the first point included.
    Stroke& Arc(Vec2 center, float radius, float fromRadians, float toRadians);
    // Appends a quadratic Bézier curve from the last point (or `from` when the stroke is empty)
    // through the pull of `control` to `to`, in eight pieces.
    Stroke& Curve(Vec2 from, Vec2 control, Vec2 to);
    Stroke& Line(Vec2 to) {
        points.push_back(to);
        return *this;
    }
};

// How a stroke is drawn: `width` across, and for a bevelled stroke a flat top `bevelHeight`
// nearer the camera (−z) than its outline, joined to it by faces `bevelWidth` wide on each
// side, shaded smoothly along the stroke so arcs read as round.
struct Pen {
    float width = 0.1f;
    bool bevel = false;
    float bevelWidth = 0.0f;
    float bevelHeight = 0.0f;
};

// Appends the strokes to `mesh` (positions, normals; no texture coordinates). A corner that
// turns by more than 100° is drawn as two strokes meeting in round caps, which keeps it from
// growing a long mitre spike. Parts of a glyph may overlap: flat parts lie in one plane, and
// bevelled parts share one profile, so the depth test shows their union.
void AppendStrokes(Mesh& mesh, const std::vector<Stroke>& strokes, const Pen& pen);

}  // namespace tessfall::scene
