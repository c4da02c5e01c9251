/*
 * Keeps lists of the scene's buttons and menus and answers which of them can be pressed or seen
 * now. Refresh fills the lists by walking the tree; the queries filter them afresh at each call,
 * because active and enabled flags can change while the object count stays the same. Call Refresh
 * before a query, or it works on the scene as last walked.
 */
#include "soak/SceneIndex.h"

#include "engine/scene/FrameLoop.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "shell/ButtonBehaviour.h"
#include "shell/MenuBehaviour.h"
#include "view/NumberBehaviour.h"

namespace tessfall::soak {

namespace {

// Visits an object before its children, in child order, which gives the lists their scene order.
template <class Fn>
void Walk(SceneObject& object, Fn& fn) {
    fn(object);
    for (int i = 0; i < object.ChildCount(); ++i) {
        Walk(object.GetChild(i), fn);
    }
}

}  // namespace

void SceneIndex::Refresh(engine::FrameLoop& loop) {
    const engine::SceneGraph& graph = loop.Graph();
    // Any change in the count leads to a full rebuild; the initial -1 makes the first call walk.
    if (graph.ObjectCount() == objectsSeen_) {
        return;
    }
    objectsSeen_ = graph.ObjectCount();
    buttons_.clear();
    menus_.clear();
    numberDisplays_ = 0;
    auto note = [this](SceneObject& object) {
        for (int c = 0; c < object.ComponentCount(); ++c) {
            Component& component = object.GetComponent(c);
            if (auto* button = dynamic_cast<ButtonBehaviour*>(&component)) {
                buttons_.push_back(button);
            } else if (auto* menu = dynamic_cast<MenuBehaviour*>(&component)) {
                menus_.push_back(menu);
            } else if (dynamic_cast<NumberBehaviour*>(&component) != nullptr) {
                ++numberDisplays_;
            }
        }
    };
    for (int r = 0; r < graph.RootCount(); ++r) {
        Walk(graph.GetRoot(r), note);
    }
}

void SceneIndex::PressableButtons(std::vector<ButtonBehaviour*>& out,
                                  const SceneObject* within) const {
    out.clear();
    for (ButtonBehaviour* button : buttons_) {
        const SceneObject& object = button->GetSceneObject();
        const BoxCollider* collider = object.GetCollider();
        if (button->IsEnabled() && object.IsActiveInHierarchy() && collider != nullptr &&
            collider->IsEnabled() && (within == nullptr || IsWithin(object, *within))) {
            out.push_back(button);
        }
    }
}

void SceneIndex::VisibleMenus(std::vector<MenuBehaviour*>& out) const {
    out.clear();
    for (MenuBehaviour* menu : menus_) {
        // Unlike for buttons, the component's own enabled flag plays no part here.
        if (menu->GetSceneObject().IsActiveInHierarchy()) {
            out.push_back(menu);
        }
    }
}

Vec2 ScreenPointOf(const Engine& engine, const ButtonBehaviour& button) {
    const SceneObject& object = button.GetSceneObject();
    const BoxCollider* collider = object.GetCollider();
    // The centre is in the object's local space; without a collider the object's own origin is
    // used.
    const Vec2 centre = collider != nullptr ? collider->Center() : Vec2(0.0f, 0.0f);
    const Vec3 world = object.LocalToWorld(Vec3(centre.x, centre.y, 0.0f));
    return engine.GetMainCamera().WorldToScreen(world).XY();
}

bool IsWithin(const SceneObject& object, const SceneObject& ancestor) {
    // Starts at the object itself, so an object is within itself; a root's null parent ends the
    // climb.
    for (const SceneObject* o = &object; o != nullptr; o = o->GetParent()) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace tessfall::soak
