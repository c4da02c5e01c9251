#pragma once

#include "core/Vec2.h"
#include "platform/Mesh.h"

#include <memory>
#include <vector>

namespace tessfall::engine {

// Procedural meshes for tiles and widgets. GL-free (they fill the CPU-side platform Mesh), so the
// scene data, tests and tools can build them without a context. Every face looks at the camera
// (normal toward −z; the camera looks along +z) and "in front" means a smaller z. Texture
// coordinates map the square around the outline's circumcircle onto 0..1.

// The outline of a regular polygon: `corners` points counter-clockwise on the circle of radius
// `circumradius` around the origin, the first at angle `firstCornerRadians` from +x.
std::vector<Vec2> RegularPolygon(int corners, float circumradius, float firstCornerRadians);

// A flat plate: the convex outline filled at z = 0.
void AppendFlatPolygon(Mesh& mesh, const std::vector<Vec2>& outline);

// A bevelled block: a top face inset by `bevelWidth` and raised to z = −`height`, joined to the
// full outline at z = 0 by one slanted face per edge, so a directional light shades each edge
// differently. The outline must be convex and counter-clockwise, and `bevelWidth` smaller than
// its inradius.
void AppendBevelPolygon(Mesh& mesh, const std::vector<Vec2>& outline, float bevelWidth,
                        float height);

// The tiles of the tilings at rotation 0 and scale 1, centred on their origin: an equilateral
// triangle of side 2 with a corner toward +x, and a regular hexagon of side 1 with a corner
// straight up.
std::shared_ptr<Mesh> MakeTriangleTileMesh(bool bevel);
std::shared_ptr<Mesh> MakeHexagonTileMesh(bool bevel);

// An axis-aligned rectangle of the given size centred on the origin at z = 0, uv 0..1 with
// v = 0 at the bottom edge.
std::shared_ptr<Mesh> MakeQuadMesh(float width, float height);

}  // namespace tessfall::engine
