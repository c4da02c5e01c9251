#pragma once

#include <memory>

namespace tessfall {

class Engine;
class SceneObject;
namespace engine {
class ComponentHost;
}

// A behaviour attached to one scene object (SceneObject::AddComponent). The engine calls:
//   Start   once, at the beginning of the first frame in which the object is active in the
//           hierarchy and the component enabled — before that frame's pointer callbacks and
//           updates. Components waiting to start are started in the order they were added;
//           one added during a Start starts in the same frame.
//   Update  once per frame while the object is active in the hierarchy and the component
//           enabled, after every Start of that frame (order: Engine.h).
//   Pointer callbacks, from the object's collider, after Start and before Update (Engine.h).
// GetSceneObject and GetEngine are valid from AddComponent on (not in the constructor).
class Component {
  public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    virtual void Start() {}
    virtual void Update() {}

    // The primary button went down while this object's collider was under the pointer.
    virtual void OnPointerPressed() {}
    // The primary button went up after a press that began on this collider, wherever the
    // pointer is now.
    virtual void OnPointerReleased() {}
    // The same release while the pointer is over this collider; comes right after
    // OnPointerReleased. Press on, drag off and release: no call; drag back on first: one call.
    virtual void OnPointerReleasedOver() {}
    // The collider became / stopped being the one under the pointer.
    virtual void OnPointerEntered() {}
    virtual void OnPointerLeft() {}

    // The component a clone of this object gets, not yet attached; null (the default) leaves
    // this component out of clones. Derived classes can use the protected copy constructor.
    virtual std::unique_ptr<Component> CloneForCopy() const { return nullptr; }

    SceneObject& GetSceneObject() const { return *object_; }
    Engine& GetEngine() const { return *engine_; }

    // A disabled component gets no Start, Update or pointer callbacks until enabled again.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    bool HasStarted() const { return started_; }

  protected:
    Component() = default;
    // Copies only the enabled flag: the copy is unattached and not started.
    Component(const Component& other) : enabled_(other.enabled_) {}

  private:
    friend class engine::ComponentHost;
    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
};

}  // namespace tessfall
