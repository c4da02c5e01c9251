/*
 * Steps a headless frame loop for tests and finds scene objects by name in a pre-order walk: an
 * object is matched before its children, and one root's whole subtree is searched before the next
 * root.
 */
#include "support/EngineFixture.h"

namespace tessfall::testsupport {
namespace {

SceneObject* FindBelow(SceneObject& object, std::string_view name) {
    if (object.GetName() == name) {
        return &object;
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (SceneObject* found = FindBelow(object.GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

SceneObject* FindObject(const Scene& scene, std::string_view name) {
    for (int i = 0; i < scene.RootCount(); ++i) {
        if (SceneObject* found = FindBelow(scene.GetRoot(i), name)) {
            return found;
        }
    }
    return nullptr;
}

void EngineFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        loop.RunFrame();
    }
}

Vec2 EngineFixture::ScreenOf(Vec3 world) const {
    return loop.GetMainCamera().WorldToScreen(world).XY();
}

SceneObject& EngineFixture::Find(std::string_view name) {
    if (SceneObject* found = FindObject(scene(), name)) {
        return *found;
    }
    ADD_FAILURE() << "no object named " << name;
    // ADD_FAILURE lets the test run on, so the reference must still be valid: the first root or,
    // in an empty scene, a new object.
    return scene().RootCount() > 0 ? scene().GetRoot(0) : scene().CreateObject(name);
}

}  // namespace tessfall::testsupport
