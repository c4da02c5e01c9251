/*
 * Implements one object of the scene tree: its transform, its active state and the parts attached
 * to it. Setters store local values and mark the local matrix stale; world values are worked out
 * on demand by walking up the parents. Whatever concerns the whole tree, such as a change of
 * parent, a new component or a new collider, is passed on to the SceneGraph.
 */
#include "engine/scene/SceneNode.h"

#include "engine/scene/SceneGraph.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tessfall::engine {

SceneNode::SceneNode(SceneGraph& graph, std::string_view name) : graph_(graph), name_(name) {}

SceneNode::~SceneNode() = default;

void SceneNode::SetParent(SceneObject* parent) {
    SceneNode* target = nullptr;
    if (parent != nullptr) {
        target = dynamic_cast<SceneNode*>(parent);
        bool refused = target == nullptr || &target->graph_ != &graph_;
        // Starts at the target itself, so a node is refused both under itself and under a
        // descendant; either would make a loop of owners cut off from the roots.
        for (SceneNode* p = target; p != nullptr && !refused; p = p->parent_) {
            refused = p == this;
        }
        if (refused) {
            std::string line = "SetParent refused: \"";
            line += name_;
            line += "\" cannot go under \"";
            line += parent->GetName();
            line += "\"";
            graph_.GetEngine().GetLog().Write(line);
            return;
        }
    }
    // Leaves the sibling order alone, as Reparent would move the node to the end of the list.
    if (target == parent_) {
        return;
    }
    // The local transform is kept, so the object moves in the world: a root at x 2 put under an
    // unrotated, unscaled parent at x 5 lands at x 7.
    graph_.Reparent(*this, target);
}

void SceneNode::SetLocalPosition(Vec3 position) {
    position_ = position;
    localMatrixDirty_ = true;
}

void SceneNode::SetLocalRotationZ(float degrees) {
    rotationDegrees_ = degrees;
    localMatrixDirty_ = true;
}

void SceneNode::SetLocalScale(Vec3 scale) {
    scale_ = scale;
    localMatrixDirty_ = true;
}

// Caches the local matrix alone, so moving a parent need not mark its children stale.
const Mat4& SceneNode::LocalMatrix() const {
    if (localMatrixDirty_) {
        localMatrix_ = Mat4::FromTransform(position_, rotationDegrees_, scale_);
        localMatrixDirty_ = false;
    }
    return localMatrix_;
}

// Multiplied afresh up to the root on each call, so the cost grows with depth; keep the result
// when it is needed more than once.
Mat4 SceneNode::WorldMatrix() const {
    return parent_ != nullptr ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

// The node's own rotation and scale do not move its origin, so the parent's matrix is enough.
Vec3 SceneNode::WorldPosition() const {
    return parent_ != nullptr ? parent_->WorldMatrix().TransformPoint(position_) : position_;
}

void SceneNode::SetWorldPosition(Vec3 position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
        return;
    }
    // Under a parent at x 10 with scale 2, world x 16 becomes local x 3. If the parent's matrix
    // has no inverse, the position stays as it was.
    Mat4 inverse;
    if (parent_->WorldMatrix().InvertAffine(inverse)) {
        SetLocalPosition(inverse.TransformPoint(position));
    }
}

Vec3 SceneNode::WorldToLocal(Vec3 worldPoint) const {
    Mat4 inverse;
    // Without an inverse the result is the origin, which a caller cannot tell from a real hit
    // there.
    if (!WorldMatrix().InvertAffine(inverse)) {
        return {0.0f, 0.0f, 0.0f};
    }
    return inverse.TransformPoint(worldPoint);
}

Vec3 SceneNode::LocalToWorld(Vec3 localPoint) const {
    return WorldMatrix().TransformPoint(localPoint);
}

bool SceneNode::IsActiveInHierarchy() const {
    for (const SceneNode* n = this; n != nullptr; n = n->parent_) {
        if (!n->active_) {
            return false;
        }
    }
    return true;
}

void SceneNode::SetLayer(int layer) {
    // Out-of-range layers go to the nearest end: -1 becomes 0 and 40 becomes 31.
    layer_ = std::clamp(layer, 0, 31);
}

Component& SceneNode::AddComponent(std::unique_ptr<Component> component) {
    if (!component) {
        throw std::invalid_argument("SceneObject::AddComponent: null component");
    }
    // The node owns the component before the graph stores its pointer. Start is not run here but
    // in a StartPending phase.
    components_.push_back(std::move(component));
    Component& added = *components_.back();
    graph_.OnComponentAdded(*this, added);
    return added;
}

Renderer& SceneNode::AddRenderer() {
    if (!renderer_) {
        renderer_ = std::make_unique<Renderer>();
    }
    return *renderer_;
}

BoxCollider& SceneNode::AddCollider() {
    // A repeated call returns the existing collider, which also keeps the node from entering the
    // graph's collider list twice.
    if (!collider_) {
        collider_ = std::make_unique<BoxCollider>();
        graph_.OnColliderAdded(*this);
    }
    return *collider_;
}

TextLabel& SceneNode::AddTextLabel() {
    if (!label_) {
        label_ = std::make_unique<TextLabel>();
    }
    return *label_;
}

}  // namespace tessfall::engine
