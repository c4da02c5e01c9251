#pragma once

#include "core/Vec2.h"
#include "core/Vec3.h"

#include <cstdint>
#include <vector>

namespace tessfall {

// A triangle mesh kept on the CPU, made in code. The renderer uploads it on first use and again
// whenever `version` changes. Vertex attributes are parallel arrays: positions.size() vertices,
// each with a normal and a texture coordinate when those arrays are non-empty (else the renderer
// supplies (0, 0, -1) normals and (0, 0) coordinates). Three indices per triangle, counter-
// clockwise seen from the camera (from -z). 16-bit indices, so at most 65 536 vertices.
// Meshes are shared between objects (renderers hold std::shared_ptr<const Mesh>).
struct Mesh {
    std::vector<Vec3> positions;  // object-local scene units
    std::vector<Vec3> normals;    // unit length, object-local
    std::vector<Vec2> uvs;        // texture coordinates, (0, 0) bottom-left of the texture
    std::vector<std::uint16_t> indices;

    // Process-unique identity for GPU caches; a copy gets a fresh id.
    const std::uint64_t id;
    // Bumped by MarkChanged; the renderer re-uploads when it differs from what it uploaded.
    std::uint32_t version = 0;

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // Call after editing the arrays of a mesh that may already have been drawn.
    void MarkChanged() { ++version; }
    // True when every index is below positions.size(), the index count is a multiple of three
    // and the normal and uv arrays are either empty or as long as positions.
    bool IsValid() const;
};

}  // namespace tessfall
