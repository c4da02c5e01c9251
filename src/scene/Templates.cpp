/*
 * Builds a hidden set of source objects and hands back pointers to them. One helper makes an
 * object with a mesh, a shader and a colour under a shared parent; the builder stores the
 * resulting addresses in the factory's slots and in the returned struct. The parent is created
 * first because the helper attaches to it. The pointers are plain ones, so they serve only as long
 * as the scene's objects exist.
 */
#include "scene/Templates.h"

#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "scene/DigitMeshes.h"
#include "scene/HudTextures.h"
#include "scene/Layout.h"
#include "scene/PlateMeshes.h"
#include "scene/TileMeshes.h"

#include <string>

namespace tessfall::scene {
namespace {

SceneObject& MakeTemplate(Scene& scene, SceneObject& root, const std::string& name,
                          std::shared_ptr<const Mesh> mesh, ShaderKind shader, Rgba color) {
    SceneObject& object = scene.CreateObject(name);
    object.SetParent(&root);
    Renderer& renderer = object.AddRenderer();
    renderer.SetMesh(std::move(mesh));
    renderer.GetMaterial().SetShader(shader);
    renderer.GetMaterial().SetColor(color);
    return object;
}

}  // namespace

Templates BuildTemplates(Scene& scene, const Look& look) {
    Templates t;
    t.root = &scene.CreateObject("Templates");
    // Switched off before the first child is attached, so no template is active in the scene even
    // while the set is being built.
    t.root->SetActive(false);
    SceneObject& root = *t.root;

    SceneObject& factoryObject = scene.CreateObject("TilePrefabFactory");
    t.factory = &factoryObject.AddComponent<TilePrefabFactory>();
    TilePrefabFactory& f = *t.factory;
    const Rgba white{1.0f, 1.0f, 1.0f};
    f.triFlat =
        &MakeTemplate(scene, root, "triFlat", MakeTileMesh(3, false), ShaderKind::Unlit, white);
    f.triBevel =
        &MakeTemplate(scene, root, "triBevel", MakeTileMesh(3, true), ShaderKind::Lit, white);
    f.hexaFlat =
        &MakeTemplate(scene, root, "hexaFlat", MakeTileMesh(6, false), ShaderKind::Unlit, white);
    f.hexaBevel =
        &MakeTemplate(scene, root, "hexaBevel", MakeTileMesh(6, true), ShaderKind::Lit, white);
    // The digit's value is its index in both arrays: slot 7 holds "flat7" or "bevel7", so a lookup
    // needs no search.
    for (int d = 0; d < 10; ++d) {
        const auto i = static_cast<std::size_t>(d);
        f.numberFlat[i] =
            &MakeTemplate(scene, root, "flat" + std::to_string(d), MakeDigitMesh(d, false),
                          ShaderKind::Unlit, look.flatDigits);
        f.numberBevel[i] = &MakeTemplate(scene, root, "bevel" + std::to_string(d),
                                         MakeDigitMesh(d, true), ShaderKind::Lit, look.digits);
    }

    t.pickerRow = &MakeTemplate(scene, root, "levelRow",
                                MakePickerRowMesh(hud::kPickerRowWidth, hud::kPickerRowHeight),
                                ShaderKind::Unlit, white);
    t.pickerRow->GetRenderer()->GetMaterial().SetTexture("_MainTex", MakePickerRowTexture());

    // Built by hand because it gets a NumberBehaviour here rather than a mesh and material of its
    // own.
    SceneObject& number = scene.CreateObject("levelNo");
    number.SetParent(&root);
    // In front of the row's plate, so the digits draw first and the plate batches apart.
    number.SetLocalPosition({0.0f, 0.0f, -0.05f});
    const float s = hud::kPickerNumberScale;
    number.SetLocalScale({s, s, s});
    t.pickerNumber = &number.AddComponent<NumberBehaviour>();
    t.pickerNumber->form = TilePrefabFactory::TileForm::Flat;
    t.pickerNumber->horizontalAlign = NumberBehaviour::HorizontalAlign::Center;
    // The width limit is divided by the object's scale because it is measured inside that scale:
    // at a scale of 0.5, a room of 2 units outside becomes 4 units inside. The digit width is
    // already in the meshes' units and needs no division.
    t.pickerNumber->maxWidth = hud::kPickerNumberWidth / s;
    t.pickerNumber->digitWidth = kDigitWidth;
    t.pickerNumber->disabled = true;
    return t;
}

}  // namespace tessfall::scene
