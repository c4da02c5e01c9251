#pragma once

#include "platform/SceneObject.h"

#include <string_view>

namespace tessfall {

// Makes scene objects. New objects are active roots; they are first updated in the frame after
// the one in which they were made when made during an update walk (Engine.h).
class Scene {
  public:
    virtual ~Scene() = default;

    // An empty object: no renderer, collider, label or component; identity transform, layer 0.
    virtual SceneObject& CreateObject(std::string_view name) = 0;
    // A deep copy of original and its descendants: names, local transforms, active flags,
    // layers, renderers (material copied, mesh shared), colliders, text labels, and each
    // component's CloneForCopy. The copy's root goes under parent (null: the root) and keeps
    // original's local transform; descendants keep their order. Pointers held inside copied
    // components are copied as they are (not redirected into the copy).
    virtual SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr) = 0;

    // Top-level objects in the order they became roots.
    virtual int RootCount() const = 0;
    virtual SceneObject& GetRoot(int index) const = 0;
};

}  // namespace tessfall
