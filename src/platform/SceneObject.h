#pragma once

#include "core/Vec3.h"
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Renderer.h"
#include "platform/TextLabel.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tessfall {

// One node of the scene tree. Its parent owns it (roots are owned by the scene); objects are
// made by Scene::CreateObject or Scene::Clone and live as long as the scene. References to
// objects and components stay valid however the tree changes.
//
// Transform: world = parent's world × translate(local position) × rotate-z(local rotation) ×
// scale(local scale). Rotation is in degrees, counter-clockwise seen from the camera (from +x
// toward +y). Scales may be non-uniform, so a rotated child of a non-uniformly scaled parent is
// sheared; WorldToLocal inverts the whole chain exactly (within float rounding).
//
// Activation: an object is active in the hierarchy when it and every ancestor are active. An
// inactive object is neither updated, drawn nor hit by the pointer, and neither are its
// descendants, whose own flags are kept.
class SceneObject {
  public:
    virtual ~SceneObject() = default;

    virtual const std::string& GetName() const = 0;
    virtual void SetName(std::string_view name) = 0;

    // Moves the object under parent (null: to the root), keeping its local transform, so it
    // moves with its new parent; it becomes the parent's last child. Making an object a child
    // of itself or of its own descendant is refused and logged.
    virtual void SetParent(SceneObject* parent) = 0;
    virtual SceneObject* GetParent() const = 0;
    // Direct children in the order they became children.
    virtual int ChildCount() const = 0;
    virtual SceneObject& GetChild(int index) const = 0;

    virtual void SetLocalPosition(Vec3 position) = 0;
    virtual Vec3 LocalPosition() const = 0;
    // Degrees about the z axis.
    virtual void SetLocalRotationZ(float degrees) = 0;
    virtual float LocalRotationZ() const = 0;
    // Default (1, 1, 1).
    virtual void SetLocalScale(Vec3 scale) = 0;
    virtual Vec3 LocalScale() const = 0;

    // The object's origin in world coordinates.
    virtual Vec3 WorldPosition() const = 0;
    // Moves the object so its origin is at the world point (changes the local position only).
    // Under a parent whose scale has a zero component the local position is left unchanged.
    virtual void SetWorldPosition(Vec3 position) = 0;
    // A world point in this object's local coordinates (the inverse of LocalToWorld). With a
    // zero scale somewhere in the chain the result is (0, 0, 0).
    virtual Vec3 WorldToLocal(Vec3 worldPoint) const = 0;
    virtual Vec3 LocalToWorld(Vec3 localPoint) const = 0;

    virtual void SetActive(bool active) = 0;
    // The object's own flag.
    virtual bool IsActiveSelf() const = 0;
    // Its own flag and all its ancestors'.
    virtual bool IsActiveInHierarchy() const = 0;

    // Scene layer 0..31 (values outside are clamped); the camera's culling mask selects the
    // layers drawn. Default 0. Not inherited: each object has its own.
    virtual void SetLayer(int layer) = 0;
    virtual int Layer() const = 0;

    // Attaches the component (Component.h tells when it starts and updates); returns it.
    virtual Component& AddComponent(std::unique_ptr<Component> component) = 0;
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Components in the order they were added.
    virtual int ComponentCount() const = 0;
    virtual Component& GetComponent(int index) const = 0;
    // The first component of type T (or derived from it), or null.
    template <class T>
    T* FindComponent() const {
        for (int i = 0; i < ComponentCount(); ++i) {
            if (auto* c = dynamic_cast<T*>(&GetComponent(i))) {
                return c;
            }
        }
        return nullptr;
    }

    // At most one renderer, one collider and one text label per object. Add* creates it when
    // absent and returns the object's one; Get* returns null when absent.
    virtual Renderer& AddRenderer() = 0;
    virtual Renderer* GetRenderer() const = 0;
    virtual BoxCollider& AddCollider() = 0;
    virtual BoxCollider* GetCollider() const = 0;
    virtual TextLabel& AddTextLabel() = 0;
    virtual TextLabel* GetTextLabel() const = 0;
};

}  // namespace tessfall
