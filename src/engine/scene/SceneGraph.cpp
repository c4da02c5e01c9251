/*
 * Holds the scene tree and runs the start, pointer and update phases over it. New components queue
 * in pendingStart_ until StartPending finds them enabled, active and in modal scope; before that
 * they get neither pointer calls nor updates. DispatchPointer turns a hit test into enter, leave,
 * press and release calls, remembering the hovered and pressed nodes between frames. UpdateAll
 * first lists the components, then calls them. Callbacks may change the scene while a phase runs,
 * so loops re-check state before each call.
 */
#include "engine/scene/SceneGraph.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tessfall::engine {

void ComponentHost::Attach(Component& component, SceneObject& object, Engine& engine) {
    component.object_ = &object;
    component.engine_ = &engine;
}

SceneGraph::SceneGraph(Engine& engine) : engine_(engine) {}

SceneGraph::~SceneGraph() = default;

SceneObject& SceneGraph::CreateObject(std::string_view name) {
    roots_.push_back(std::make_unique<SceneNode>(*this, name));
    ++objectCount_;
    return *roots_.back();
}

// Copies a subtree depth first. It sets the copy's parent_ but does not put the copy in that
// parent's list; the caller must do so. Colliders and components are registered with the graph as
// they are made, and a component whose CloneForCopy returns null is left out.
std::unique_ptr<SceneNode> SceneGraph::CloneNode(const SceneNode& original, SceneNode* parent) {
    auto node = std::make_unique<SceneNode>(*this, original.name_);
    ++objectCount_;
    node->parent_ = parent;
    node->position_ = original.position_;
    node->rotationDegrees_ = original.rotationDegrees_;
    node->scale_ = original.scale_;
    node->localMatrixDirty_ = true;
    node->active_ = original.active_;
    node->layer_ = original.layer_;
    if (original.renderer_) {
        node->renderer_ = std::make_unique<Renderer>(*original.renderer_);
    }
    if (original.label_) {
        node->label_ = std::make_unique<TextLabel>(*original.label_);
    }
    if (original.collider_) {
        node->collider_ = std::make_unique<BoxCollider>(*original.collider_);
        // The copy does not go through AddCollider, so it is registered here; otherwise HitTest
        // would not find it.
        OnColliderAdded(*node);
    }
    // Index loops: a component's CloneForCopy may add to the original's lists.
    for (std::size_t i = 0; i < original.components_.size(); ++i) {
        if (std::unique_ptr<Component> copy = original.components_[i]->CloneForCopy()) {
            node->components_.push_back(std::move(copy));
            OnComponentAdded(*node, *node->components_.back());
        }
    }
    // The count is fixed before descending, so children added to the original while its children
    // are copied are not cloned.
    const std::size_t childCount = original.children_.size();
    node->children_.reserve(childCount);
    for (std::size_t i = 0; i < childCount; ++i) {
        node->children_.push_back(CloneNode(*original.children_[i], node.get()));
    }
    return node;
}

SceneObject& SceneGraph::Clone(const SceneObject& original, SceneObject* parent) {
    const auto* source = dynamic_cast<const SceneNode*>(&original);
    if (source == nullptr || &source->graph_ != this) {
        throw std::invalid_argument("Scene::Clone: the original belongs to another scene");
    }
    SceneNode* target = nullptr;
    if (parent != nullptr) {
        target = dynamic_cast<SceneNode*>(parent);
        if (target == nullptr || &target->graph_ != this) {
            throw std::invalid_argument("Scene::Clone: the parent belongs to another scene");
        }
    }
    // The whole copy is made before it joins the tree, so cloning an object under itself or
    // under its own descendant copies the tree as it was.
    std::unique_ptr<SceneNode> copy = CloneNode(*source, target);
    SceneNode& result = *copy;
    (target != nullptr ? target->children_ : roots_).push_back(std::move(copy));
    return result;
}

void SceneGraph::Reparent(SceneNode& node, SceneNode* newParent) {
    auto& from = node.parent_ != nullptr ? node.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(),
                           [&](const std::unique_ptr<SceneNode>& p) { return p.get() == &node; });
    if (it == from.end()) {
        return;
    }
    // Ownership is taken out before the erase, which would otherwise destroy the node with its
    // slot. The node then goes to the end of its new list, so it also updates after its new
    // siblings.
    std::unique_ptr<SceneNode> owned = std::move(*it);
    from.erase(it);
    node.parent_ = newParent;
    (newParent != nullptr ? newParent->children_ : roots_).push_back(std::move(owned));
}

void SceneGraph::OnComponentAdded(SceneNode& node, Component& component) {
    ComponentHost::Attach(component, node, engine_);
    pendingStart_.push_back(&component);
}

void SceneGraph::OnColliderAdded(SceneNode& node) {
    colliderNodes_.push_back(&node);
}

// A refused object leaves the current modal root in place.
void SceneGraph::SetModalRoot(SceneObject* root) {
    SceneNode* node = nullptr;
    if (root != nullptr) {
        node = dynamic_cast<SceneNode*>(root);
        if (node == nullptr || &node->graph_ != this) {
            std::string line = "SetModalRoot refused: \"";
            line += root->GetName();
            line += "\" belongs to another scene";
            engine_.GetLog().Write(line);
            return;
        }
    }
    modalRoot_ = node;
}

bool SceneGraph::IsInModalScope(const SceneNode& node) const {
    if (modalRoot_ == nullptr) {
        return true;
    }
    for (const SceneNode* n = &node; n != nullptr; n = n->parent_) {
        if (n == modalRoot_) {
            return true;
        }
    }
    return false;
}

// Components that may not start yet keep their place in the queue and are tried again on the next
// call.
void SceneGraph::StartPending() {
    // Index loop: a Start may add components, which start in this same phase.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c == nullptr || c->HasStarted()) {
            pendingStart_[i] = nullptr;
            continue;
        }
        // The cast holds because components are attached through OnComponentAdded, which takes a
        // SceneNode.
        if (c->IsEnabled() && c->GetSceneObject().IsActiveInHierarchy() &&
            IsInModalScope(static_cast<const SceneNode&>(c->GetSceneObject()))) {
            // The slot is cleared and the flag set before Start runs, so Start sees itself as
            // started and cannot be run twice. Start may also grow the vector and move its
            // storage, hence the copied pointer c rather than a reference to the slot.
            pendingStart_[i] = nullptr;
            ComponentHost::MarkStarted(*c);
            c->Start();
        }
    }
    // Compacted after the loop, as erasing inside it would shift the indexes; std::remove keeps
    // the order of those still waiting.
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                        pendingStart_.end());
}

template <class Fn>
void SceneGraph::ForEachLiveComponent(SceneNode& node, Fn fn) {
    // Goes by index because fn may add components to this node; those have not started, so they
    // are passed over. Activity is tested again for each component, since the one before may have
    // switched the node off.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        if (!node.IsActiveInHierarchy()) {
            return;
        }
        Component& c = *node.components_[i];
        if (c.IsEnabled() && c.HasStarted()) {
            fn(c);
        }
    }
}

// The pointer is taken into each collider's local space, so rotated and scaled boxes need no
// special case. The lowest world z wins and a tie goes to the collider added later: with z 2, 1, 1
// in that order, the third is hit.
SceneNode* SceneGraph::HitTest(Vec3 pointerWorld) const {
    SceneNode* best = nullptr;
    float bestZ = 0.0f;
    for (SceneNode* node : colliderNodes_) {
        if (!node->collider_->IsEnabled() || !node->IsActiveInHierarchy() ||
            !IsInModalScope(*node)) {
            continue;
        }
        const Mat4 world = node->WorldMatrix();
        Mat4 inverse;
        // A node flattened by a zero scale has no inverse and cannot be hit.
        if (!world.InvertAffine(inverse)) {
            continue;
        }
        const Vec3 local = inverse.TransformPoint(pointerWorld);
        if (!node->collider_->ContainsLocal(local.XY())) {
            continue;
        }
        const float z = world.Translation().z;
        if (best == nullptr || z <= bestZ) {
            best = node;
            bestZ = z;
        }
    }
    return best;
}

void SceneGraph::DispatchPointer(Vec3 pointerWorld, bool pressed, bool released, bool held) {
    // pressedOn_ is cleared before the callbacks, so a release arriving in this same call finds no
    // target and does not report twice.
    if (pressedOn_ != nullptr && !IsInModalScope(*pressedOn_)) {
        SceneNode* cancelled = pressedOn_;
        pressedOn_ = nullptr;
        ForEachLiveComponent(*cancelled, [](Component& c) { c.OnPointerReleased(); });
    }
    SceneNode* hit = HitTest(pointerWorld);
    if (hit != hovered_) {
        SceneNode* left = hovered_;
        // Updated before the callbacks run, so they already see the new node through HoveredNode.
        hovered_ = hit;
        if (left != nullptr) {
            ForEachLiveComponent(*left, [](Component& c) { c.OnPointerLeft(); });
        }
        if (hit != nullptr) {
            ForEachLiveComponent(*hit, [](Component& c) { c.OnPointerEntered(); });
        }
    }
    auto press = [&] {
        pressedOn_ = hovered_;
        if (pressedOn_ != nullptr) {
            ForEachLiveComponent(*pressedOn_, [](Component& c) { c.OnPointerPressed(); });
        }
    };
    // The release goes to the node the press began on, even when the pointer has since moved off
    // it; only `over` tells the two cases apart, and it is fixed before any callback runs.
    auto release = [&] {
        SceneNode* target = pressedOn_;
        pressedOn_ = nullptr;
        if (target == nullptr) {
            return;
        }
        const bool over = target == hovered_;
        ForEachLiveComponent(*target, [&](Component& c) {
            c.OnPointerReleased();
            if (over) {
                c.OnPointerReleasedOver();
            }
        });
    };
    // The held state tells the order of two edges in one frame. Still held means the button went
    // up and came down again; not held means a quick tap, handled below as press, then release.
    if (pressed && released && held) {
        release();  // up, then down again within the frame
        press();
    } else {
        if (pressed) {
            press();
        }
        if (released) {
            release();
        }
    }
}

// Lists parents before children and siblings in order, and skips everything below an inactive
// node.
void SceneGraph::CollectUpdates(SceneNode& node) {
    if (!node.active_) {
        return;
    }
    for (const auto& c : node.components_) {
        updateList_.push_back(c.get());
    }
    for (const auto& child : node.children_) {
        CollectUpdates(*child);
    }
}

// Works from a list made up front, so an Update may create, clone or reparent objects without
// upsetting the walk; components added meanwhile are not in this frame's list.
void SceneGraph::UpdateAll() {
    updateList_.clear();
    if (modalRoot_ != nullptr) {
        CollectUpdates(*modalRoot_);
    } else {
        for (const auto& root : roots_) {
            CollectUpdates(*root);
        }
    }
    for (Component* c : updateList_) {
        // Checked at the moment of the call, since an earlier Update in this walk may have
        // disabled the component, deactivated an ancestor or set a modal root.
        if (c->IsEnabled() && c->HasStarted() && c->GetSceneObject().IsActiveInHierarchy() &&
            IsInModalScope(static_cast<const SceneNode&>(c->GetSceneObject()))) {
            c->Update();
        }
    }
}

}  // namespace tessfall::engine
