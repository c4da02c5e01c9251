/*
 * Holds one node of a scene tree: its local transform, its own active flag and layer, and the
 * parts attached to it. Ownership runs downward through unique_ptr while the link to the parent is
 * a plain pointer, so destroying a node destroys its whole subtree. Local getters read the fields
 * directly; world-space results depend on the parent chain as well.
 */
#pragma once

#include "engine/scene/Mat4.h"
#include "platform/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::engine {

class SceneGraph;

// The engine's scene object (SceneObject.h has the contract). Owns its children, components,
// renderer, collider and label. Made only by SceneGraph.
class SceneNode final : public SceneObject {
  public:
    SceneNode(SceneGraph& graph, std::string_view name);
    ~SceneNode() override;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    const std::string& GetName() const override { return name_; }
    void SetName(std::string_view name) override { name_.assign(name.data(), name.size()); }

    void SetParent(SceneObject* parent) override;
    SceneObject* GetParent() const override { return parent_; }
    int ChildCount() const override { return static_cast<int>(children_.size()); }
    // A bad index, negative ones included since they convert to huge unsigned values, throws
    // std::out_of_range.
    SceneObject& GetChild(int index) const override { return *children_.at(index); }

    void SetLocalPosition(Vec3 position) override;
    Vec3 LocalPosition() const override { return position_; }
    void SetLocalRotationZ(float degrees) override;
    float LocalRotationZ() const override { return rotationDegrees_; }
    void SetLocalScale(Vec3 scale) override;
    Vec3 LocalScale() const override { return scale_; }

    Vec3 WorldPosition() const override;
    void SetWorldPosition(Vec3 position) override;
    Vec3 WorldToLocal(Vec3 worldPoint) const override;
    Vec3 LocalToWorld(Vec3 localPoint) const override;

    // Changes this node's own flag and leaves the descendants' flags as they are.
    void SetActive(bool active) override { active_ = active; }
    bool IsActiveSelf() const override { return active_; }
    bool IsActiveInHierarchy() const override;

    void SetLayer(int layer) override;
    int Layer() const override { return layer_; }

    Component& AddComponent(std::unique_ptr<Component> component) override;
    int ComponentCount() const override { return static_cast<int>(components_.size()); }
    Component& GetComponent(int index) const override { return *components_.at(index); }

    Renderer& AddRenderer() override;
    Renderer* GetRenderer() const override { return renderer_.get(); }
    BoxCollider& AddCollider() override;
    BoxCollider* GetCollider() const override { return collider_.get(); }
    TextLabel& AddTextLabel() override;
    TextLabel* GetTextLabel() const override { return label_.get(); }

    // Engine side.
    SceneNode* ParentNode() const { return parent_; }
    // Unlike GetChild, this does no bounds check: index must be from 0 to ChildCount() - 1.
    SceneNode& ChildNode(int index) const { return *children_[index]; }
    // translate × rotate-z × scale of this node alone; cached until the transform changes.
    const Mat4& LocalMatrix() const;
    // Object-local to world through the whole parent chain.
    Mat4 WorldMatrix() const;

  private:
    friend class SceneGraph;

    SceneGraph& graph_;
    std::string name_;
    SceneNode* parent_ = nullptr;
    // Growing the vector moves the pointers and not the nodes, so a SceneNode& stays valid when
    // siblings are added.
    std::vector<std::unique_ptr<SceneNode>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<BoxCollider> collider_;
    std::unique_ptr<TextLabel> label_;
    // Scale applies first, then rotation, then translation: with scale 2, 180 degrees and position
    // x = 5, local x = 1 becomes 2, then -2, then 3.
    Vec3 position_{0.0f, 0.0f, 0.0f};
    float rotationDegrees_ = 0.0f;
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    bool active_ = true;
    int layer_ = 0;
    // Mutable so that the const LocalMatrix() can refill it.
    mutable Mat4 localMatrix_;
    // Code that writes position_, rotationDegrees_ or scale_ has to set this, or LocalMatrix()
    // keeps returning the old matrix.
    mutable bool localMatrixDirty_ = false;
};

}  // namespace tessfall::engine
