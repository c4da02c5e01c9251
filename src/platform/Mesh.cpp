/*
 * Gives each mesh its identity for GPU caches and checks its arrays: construction and copying take
 * a new id from a shared atomic counter, while assignment keeps the constant id and raises the
 * version.
 */
#include "platform/Mesh.h"

#include <atomic>

namespace tessfall {

namespace {

std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Mesh::Mesh() : id(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      indices(other.indices),
      id(NextMeshId()),
      version(0) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        uvs = other.uvs;
        indices = other.indices;
        MarkChanged();
    }
    return *this;
}

bool Mesh::IsValid() const {
    const std::size_t n = positions.size();
    // The largest 16-bit index is 65535, hence the limit of 65536 vertices. A mesh with no
    // vertices and no indices passes.
    if (n > 65536 || indices.size() % 3 != 0) {
        return false;
    }
    if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n)) {
        return false;
    }
    for (std::uint16_t i : indices) {
        if (i >= n) {
            return false;
        }
    }
    return true;
}

}  // namespace tessfall
