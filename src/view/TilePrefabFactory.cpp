/*
 * Clones tiles and digits from the registered factory's templates and recycles them through a
 * shared list. Creation picks a template, takes a free clone of it or makes a new one in
 * UseTemplate, then sets the transform afresh. UnuseInstance marks a clone free and switches its
 * renderer off. Start must have registered a factory first; until then the creating calls return
 * null.
 */
#include "view/TilePrefabFactory.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

#include <charconv>
#include <numbers>

namespace tessfall {
namespace {

constexpr float kTriangleScale = 0.98f;
constexpr float kHexagonScale = 0.9f;

// Anything but 3 gets the hexagon scale; CreateTile gets here only after TileTemplate has accepted
// the count as 3 or 6.
float TileScale(int symetryCount) {
    return symetryCount == 3 ? kTriangleScale : kHexagonScale;
}

// The four-tile Tri1 shapes, counted once per process: the catalogue never changes.
int TriangleTetrominoCount() {
    static const int count =
        Tess::IntCoordGroupList::NTiles(Tess::GetTessType(Tess::TessTypes::Tri1), 4).Count();
    return count;
}

}  // namespace

TilePrefabFactory::~TilePrefabFactory() {
    // A factory that has since been replaced must leave the pool alone, as it now holds the other
    // one's clones.
    if (factory == this) {
        ResetPool();
    }
}

void TilePrefabFactory::Start() {
    if (factory != this) {
        // Items of another factory belong to its scene, which may be gone.
        repository.clear();
    }
    factory = this;
    char line[24] = "cnt:";
    // After the four-character prefix 20 places remain, and an int needs at most 11. No terminator
    // is written, so the view takes its length from end.
    const auto end = std::to_chars(line + 4, line + sizeof line, TriangleTetrominoCount()).ptr;
    GetEngine().GetLog().Write(std::string_view(line, static_cast<std::size_t>(end - line)));
}

void TilePrefabFactory::ResetPool() {
    // Drops the records only; the clones themselves stay in the scene, and handing one back later
    // does nothing.
    repository.clear();
    factory = nullptr;
}

SceneObject* TilePrefabFactory::TileTemplate(int symetryCount, TileForm form) const {
    const bool flat = form == TileForm::Flat;
    // Without this check an unknown form would count as not flat and get the bevelled template.
    if (form != TileForm::Flat && form != TileForm::Bevel) {
        return nullptr;
    }
    switch (symetryCount) {
        case 3:
            return flat ? triFlat : triBevel;
        case 6:
            return flat ? hexaFlat : hexaBevel;
        default:
            return nullptr;
    }
}

// Needs a registered factory, whose scene receives new clones. A reused clone still has its last
// parent, transform and colour, so the caller has to set whatever matters to it.
SceneObject* TilePrefabFactory::UseTemplate(const SceneObject& original) {
    for (RepositoryItem& item : repository) {
        if (item.template_ == &original && !item.used) {
            item.used = true;
            item.instance->SetActive(true);
            // Undoes the hiding done by UnuseInstance.
            if (Renderer* renderer = item.instance->GetRenderer()) {
                renderer->SetEnabled(true);
            }
            return item.instance;
        }
    }
    SceneObject& clone = factory->GetEngine().GetScene().Clone(original);
    clone.SetLocalPosition({0.0f, 0.0f, 0.0f});
    clone.SetLocalRotationZ(0.0f);
    clone.SetActive(true);
    AddToRepository(original, clone);
    return &clone;
}

void TilePrefabFactory::AddToRepository(const SceneObject& original, SceneObject& instance) {
    repository.push_back(RepositoryItem{&original, &instance, true});
}

SceneObject* TilePrefabFactory::CreateTile(const Tess::Tile& tile, TileForm form, Rgba color,
                                           SceneObject* parent) {
    if (factory == nullptr) {
        return nullptr;
    }
    const SceneObject* original = factory->TileTemplate(tile.symetryCount(), form);
    if (original == nullptr) {
        return nullptr;
    }
    SceneObject* object = UseTemplate(*original);
    object->SetParent(parent);
    object->SetLocalPosition({tile.center.x, tile.center.y, 0.0f});
    // Converts radians to degrees: π / 3 becomes 60.
    object->SetLocalRotationZ(tile.rotation() / std::numbers::pi_v<float> * 180.0f);
    const float s = TileScale(tile.symetryCount());
    object->SetLocalScale({s, s, s});
    if (Renderer* renderer = object->GetRenderer()) {
        renderer->GetMaterial().SetColor(color);
    }
    return object;
}

SceneObject* TilePrefabFactory::CreateTile(const Tess::IntCoord& coord, TileForm form, Rgba color,
                                           SceneObject* parent) {
    return CreateTile(Tess::Tile(coord), form, color, parent);
}

void TilePrefabFactory::CreateTileGroup(const Tess::TileGroup& tileGroup, TileForm form, Rgba color,
                                        SceneObject* parent, std::vector<SceneObject*>& out) {
    for (int i = 0; i < tileGroup.Count(); ++i) {
        // Null results are appended too, so the entries added match the group's tiles one for one.
        out.push_back(CreateTile(tileGroup.Item(i), form, color, parent));
    }
}

std::vector<SceneObject*> TilePrefabFactory::CreateTileGroup(const Tess::TileGroup& tileGroup,
                                                             TileForm form, Rgba color,
                                                             SceneObject* parent) {
    std::vector<SceneObject*> objects;
    objects.reserve(static_cast<std::size_t>(tileGroup.Count()));
    CreateTileGroup(tileGroup, form, color, parent, objects);
    return objects;
}

std::vector<SceneObject*> TilePrefabFactory::CreateTileGroup(const Tess::IntCoordGroup& coordGroup,
                                                             TileForm form, Rgba color,
                                                             SceneObject* parent) {
    return CreateTileGroup(Tess::TileGroup(coordGroup), form, color, parent);
}

void TilePrefabFactory::CreateTileGroupList(const Tess::IntCoordGroupList& coordGroupList,
                                            TileForm form, Rgba color, SceneObject* parent) {
    for (int k = 0; k < coordGroupList.Count(); ++k) {
        Tess::TileGroup group(coordGroupList.Item(k));
        // Group 7 goes to (10 × 2, 10 × 1) = (20, 10). The list returned by the call below is
        // dropped, so these objects can be reached afterwards only through the repository or the
        // scene.
        group.Center(Vec2(10.0f * static_cast<float>(k % 5), 10.0f * static_cast<float>(k / 5)));
        CreateTileGroup(group, form, color, parent);
    }
}

SceneObject* TilePrefabFactory::CreateNumber(int number, TileForm form, SceneObject* parent) {
    if (factory == nullptr) {
        return nullptr;
    }
    // The remainder keeps the sign of number; its magnitude is the last digit, for INT_MIN too.
    const int remainder = number % 10;
    // −237 leaves −7, hence 7. Negating after the remainder avoids negating INT_MIN, which would
    // overflow; it leaves −8, hence 8.
    const int digit = remainder < 0 ? -remainder : remainder;
    const SceneObject* original = nullptr;
    if (form == TileForm::Bevel) {
        original = factory->numberBevel[static_cast<std::size_t>(digit)];
    } else if (form == TileForm::Flat) {
        original = factory->numberFlat[static_cast<std::size_t>(digit)];
    }
    if (original == nullptr) {
        return nullptr;
    }
    SceneObject* object = UseTemplate(*original);
    object->SetParent(parent);
    object->SetLocalPosition({0.0f, 0.0f, 0.0f});
    object->SetLocalRotationZ(0.0f);
    object->SetLocalScale({1.0f, 1.0f, 1.0f});
    return object;
}

void TilePrefabFactory::UnuseInstance(SceneObject* instance) {
    if (instance == nullptr) {
        return;
    }
    // Remembers whether the object was found, so that one from outside the pool doesn't have its
    // renderer switched off.
    bool pooled = false;
    for (RepositoryItem& item : repository) {
        if (item.instance == instance) {
            item.used = false;
            pooled = true;
        }
    }
    if (pooled) {
        if (Renderer* renderer = instance->GetRenderer()) {
            renderer->SetEnabled(false);
        }
    }
}

void TilePrefabFactory::UnuseInstance(std::vector<SceneObject*>& instanceList) {
    for (SceneObject* instance : instanceList) {
        UnuseInstance(instance);
    }
    // The caller must not keep the pointers: a clone handed back may soon belong to someone else,
    // and returning it a second time would free it under its new owner.
    instanceList.clear();
}

}  // namespace tessfall
