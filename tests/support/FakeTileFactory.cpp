/*
 * Builds a tile factory out of bare scene objects: a holder carries the factory component, and
 * each template slot is then pointed at its own inactive root object.
 */
#include "support/FakeTileFactory.h"

#include "platform/SceneObject.h"

#include <cstddef>
#include <string>

namespace tessfall::testsupport {

SceneObject& AddFakeTemplate(Scene& scene, const std::string& name) {
    SceneObject& object = scene.CreateObject(name);
    object.AddRenderer();
    object.SetActive(false);
    return object;
}

TilePrefabFactory& AddFakeTileFactory(Scene& scene) {
    SceneObject& holder = scene.CreateObject("factory");
    auto& factory = holder.AddComponent<TilePrefabFactory>();
    factory.triFlat = &AddFakeTemplate(scene, "triFlat");
    factory.triBevel = &AddFakeTemplate(scene, "triBevel");
    factory.hexaFlat = &AddFakeTemplate(scene, "hexaFlat");
    factory.hexaBevel = &AddFakeTemplate(scene, "hexaBevel");
    // One index fills both digit arrays, so numberBevel must be at least as long as numberFlat; d
    // = 3 makes "flat3" and "bevel3".
    for (std::size_t d = 0; d < factory.numberFlat.size(); ++d) {
        factory.numberFlat[d] = &AddFakeTemplate(scene, "flat" + std::to_string(d));
        factory.numberBevel[d] = &AddFakeTemplate(scene, "bevel" + std::to_string(d));
    }
    return factory;
}

}  // namespace tessfall::testsupport
