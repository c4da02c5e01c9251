/*
 * Measures, in world x and y, what a scene subtree draws and where the main camera shows the safe
 * area.
 */
#include "SceneFixture.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace tessfall::scenetest {
namespace {

void AddDrawn(const SceneObject& object, Box& box) {
    // Ends the walk for the whole subtree: nothing below an inactive object is active.
    if (!object.IsActiveInHierarchy()) {
        return;
    }
    const Renderer* renderer = object.GetRenderer();
    // A disabled renderer hides only its own mesh; the children are still visited.
    if (renderer != nullptr && renderer->IsEnabled() && renderer->GetMesh() != nullptr) {
        for (const Vec3& p : renderer->GetMesh()->positions) {
            const Vec3 w = object.LocalToWorld(p);
            box.Add(Vec2(w.x, w.y));
        }
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        AddDrawn(object.GetChild(i), box);
    }
}

}  // namespace

Box DrawnBounds(const SceneObject& root) {
    Box box;
    AddDrawn(root, box);
    return box;
}

Box SafeAreaInWorld(const Engine& engine) {
    const ScreenRect& s = engine.GetScreen().safeArea;
    const Camera& camera = engine.GetMainCamera();
    const Vec3 low = camera.ScreenToWorld({s.x, s.y, 0.0f});
    // Screen(100, 200, 20, 10) gives y 10 and height 170, so this corner is pixel (100, 180).
    const Vec3 high = camera.ScreenToWorld({s.x + s.width, s.y + s.height, 0.0f});
    return {low.x, low.y, high.x, high.y};
}

}  // namespace tessfall::scenetest
