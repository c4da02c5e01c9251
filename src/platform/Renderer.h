#pragma once

#include "platform/Material.h"
#include "platform/Mesh.h"

#include <memory>
#include <utility>

namespace tessfall {

// Draws one mesh with one material at its scene object's world transform. Switching it off
// hides the object but keeps it updating (the pool hides objects this way). Owned by its scene
// object; a clone copies the material and shares the mesh.
class Renderer {
  public:
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // Null draws nothing.
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    const Mesh* GetMesh() const { return mesh_.get(); }
    const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }

    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

  private:
    bool enabled_ = true;
    std::shared_ptr<const Mesh> mesh_;
    Material material_;
};

}  // namespace tessfall
