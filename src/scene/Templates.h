#pragma once

#include "scene/Look.h"
#include "view/NumberBehaviour.h"
#include "view/TilePrefabFactory.h"

namespace tessfall {
class Scene;
class SceneObject;
}  // namespace tessfall

namespace tessfall::scene {

// The originals every pooled tile and digit is cloned from, and the level picker's row
// templates, all under one inactive root ("Templates") so that none of them is drawn or run.
//
//   tiles   flat ones unlit (the scheme's grid, ghost and dust colours show exactly), bevelled
//           ones lit by the scene's light; one per form and polygon (TileMeshes.h)
//   digits  flat ones unlit in the look's flat-digit colour, bevelled ones lit in its digit
//           colour (DigitMeshes.h); a digit keeps its template's colour
//   picker  a row's plate (the row image, tinted by the picker) and its number (flat digits,
//           centred, in front of the plate)
struct Templates {
    SceneObject* root = nullptr;
    TilePrefabFactory* factory = nullptr;  // on its own active object, so it starts and registers
    SceneObject* pickerRow = nullptr;
    NumberBehaviour* pickerNumber = nullptr;
};

Templates BuildTemplates(Scene& scene, const Look& look);

}  // namespace tessfall::scene
