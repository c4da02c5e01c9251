#include "scene/TileMeshes.h"

#include "engine/mesh/MeshBuilder.h"

#include <cmath>
#include <numbers>

namespace tessfall::scene {

std::shared_ptr<Mesh> MakeTileMesh(int symetryCount, bool bevel) {
    std::shared_ptr<Mesh> mesh = symetryCount == 3 ? engine::MakeTriangleTileMesh(bevel)
                                                   : engine::MakeHexagonTileMesh(bevel);
    if (bevel) {
        for (Vec3& p : mesh->positions) {
            p.z -= kBevelLift;
        }
    }
    return mesh;
}

std::vector<Vec2> TileOutline(const Tess::Tile& tile) {
    // A triangle's rotation points a corner; a hexagon's faces an edge, so its corners lie
    // half a sixth of a turn further on.
    const bool triangle = tile.symetryCount() == 3;
    const int corners = triangle ? 3 : 6;
    const double radius = triangle ? 2.0 / std::sqrt(3.0) : 1.0;
    const double first = tile.rotation() + (triangle ? 0.0 : std::numbers::pi / 6.0);
    std::vector<Vec2> outline;
    outline.reserve(static_cast<std::size_t>(corners));
    for (int k = 0; k < corners; ++k) {
        const double angle = first + 2.0 * std::numbers::pi * k / corners;
        outline.emplace_back(tile.center.x + static_cast<float>(radius * std::cos(angle)),
                             tile.center.y + static_cast<float>(radius * std::sin(angle)));
    }
    return outline;
}

}  // namespace tessfall::scene
