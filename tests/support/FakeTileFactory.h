#pragma once

#include "platform/Scene.h"
#include "view/TilePrefabFactory.h"

#include <string>

namespace tessfall::testsupport {

// A tile factory for the view's and the shell's tests, made at the scene's roots: an object
// "factory" with a TilePrefabFactory whose templates have a renderer and no mesh, each inactive
// as a scene keeps them, named "triFlat", "triBevel", "hexaFlat", "hexaBevel" and, for the
// digits, "flat0" ... "flat9" and "bevel0" ... "bevel9". Clones keep their template's name,
// which is how tests tell what an object is. The factory registers itself in its first frame.
TilePrefabFactory& AddFakeTileFactory(Scene& scene);

// A template as the fake factory makes them: a root object with a renderer, inactive.
SceneObject& AddFakeTemplate(Scene& scene, const std::string& name);

}  // namespace tessfall::testsupport
