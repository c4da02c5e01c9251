#pragma once

#include "engine/scene/SceneNode.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tessfall::engine {

// Sets the engine-side fields of Component (its object, engine and started flag).
class ComponentHost {
  public:
    static void Attach(Component& component, SceneObject& object, Engine& engine);
    static void MarkStarted(Component& component) { component.started_ = true; }
};

// The scene tree: owns the roots (each node owns its children), knows every collider and the
// components waiting to start, and runs the start, pointer and update phases of a frame for
// FrameLoop. Nodes are never freed while the graph lives, so references stay valid.
class SceneGraph final : public Scene {
  public:
    explicit SceneGraph(Engine& engine);
    ~SceneGraph() override;
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    // Scene
    SceneObject& CreateObject(std::string_view name) override;
    SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr) override;
    int RootCount() const override { return static_cast<int>(roots_.size()); }
    SceneObject& GetRoot(int index) const override { return *roots_.at(index); }

    SceneNode& RootNode(int index) const { return *roots_[index]; }
    Engine& GetEngine() const { return engine_; }
    // Objects made so far, clones' descendants included; as none is freed while the graph
    // lives, also the number it holds. Tools tell from it whether a frame made any.
    std::int64_t ObjectCount() const { return objectCount_; }

    // Frame phases, in this order (Engine.h).
    void StartPending();
    // pointerWorld: the pointer through the main camera at depth 0; the primary button's edges
    // and state from InputState (pressed, released and held all true: up, then down again).
    void DispatchPointer(Vec3 pointerWorld, bool pressed, bool released, bool held);
    void UpdateAll();

    // The collider now under the pointer, and the one the current press began on (null: none).
    SceneNode* HoveredNode() const { return hovered_; }
    SceneNode* PressedNode() const { return pressedOn_; }

    // While a modal root is set, its subtree alone takes part in the start, pointer and update
    // phases (a full-screen advertisement over the game): components elsewhere wait to start
    // and are not updated, colliders elsewhere are not hit, and drawing is unchanged. It takes
    // effect at once, also for the rest of an update walk under way. The first pointer phase
    // under it ends what began outside: the hovered object there gets OnPointerLeft, and a
    // press that began there gets OnPointerReleased, never OnPointerReleasedOver. Null clears
    // it. An object of another scene is refused and logged.
    void SetModalRoot(SceneObject* root);
    SceneObject* ModalRoot() const { return modalRoot_; }

  private:
    friend class SceneNode;
    // Moves ownership of node from its current parent (or the roots) to newParent's children.
    void Reparent(SceneNode& node, SceneNode* newParent);
    void OnComponentAdded(SceneNode& node, Component& component);
    void OnColliderAdded(SceneNode& node);
    std::unique_ptr<SceneNode> CloneNode(const SceneNode& original, SceneNode* parent);
    void CollectUpdates(SceneNode& node);
    SceneNode* HitTest(Vec3 pointerWorld) const;
    // True without a modal root, else when node is the modal root or below it.
    bool IsInModalScope(const SceneNode& node) const;
    // Calls fn(component) for each started, enabled component of node while node stays active.
    template <class Fn>
    void ForEachLiveComponent(SceneNode& node, Fn fn);

    Engine& engine_;
    std::vector<std::unique_ptr<SceneNode>> roots_;
    std::vector<SceneNode*> colliderNodes_;  // in the order colliders were added
    std::vector<Component*> pendingStart_;   // in the order added
    std::vector<Component*> updateList_;     // this frame's update walk, reused
    SceneNode* hovered_ = nullptr;
    SceneNode* pressedOn_ = nullptr;
    SceneNode* modalRoot_ = nullptr;
    std::int64_t objectCount_ = 0;
};

}  // namespace tessfall::engine
