#pragma once

// The flat shapes the advertisement card and banner are drawn with, made in code in the units
// they are laid out in (screen pixels). Each is a triangle fan at z = 0 facing the camera,
// without normals or texture coordinates (drawn unlit in one colour).

#include "platform/Mesh.h"

#include <memory>

namespace tessfall::engine {

// A width × height rectangle centred on the origin, its corners rounded with radius (at most
// half the shorter side; 0 gives square corners).
std::shared_ptr<Mesh> MakeRoundedRectMesh(float width, float height, float radius);

// A regular polygon of `corners` corners on the circle of `circumradius` around the origin, the
// first at `firstCornerRadians` from +x; a disc is one with many corners.
std::shared_ptr<Mesh> MakePolygonMesh(int corners, float circumradius, float firstCornerRadians);

// A rectangle from x = 0 to x = 1, `height` tall and centred on y = 0: a bar whose length is its
// object's x scale, growing to the right.
std::shared_ptr<Mesh> MakeBarMesh(float height);

// An X: two strokes of `thickness` crossing at the origin, `size` wide and tall.
std::shared_ptr<Mesh> MakeCrossMesh(float size, float thickness);

}  // namespace tessfall::engine
