#pragma once

#include "core/Rgba.h"
#include "platform/Component.h"
#include "tess/Tess.h"

#include <array>
#include <vector>

namespace tessfall {

class SceneObject;

// The templates every tile and digit of the play field is cloned from, and the process-wide
// pool of those clones. One factory is in the scene; it registers itself when it starts, and the
// static operations use the registered one's templates.
//
// Identity: the pool never destroys an object. A clone handed out belongs to its caller until
// the caller hands it back (UnuseInstance); a returned clone is only hidden (renderer off) and
// keeps its parent, transform and material until it is handed out again for the same template.
// The pool refers into one scene: a factory that starts in another scene, or the registered
// factory going away, empties it, so no item outlives its scene. The pool, like the scene it
// refers into, is the frame thread's alone.
class TilePrefabFactory : public Component {
  public:
    enum class TileForm { Flat = 0, Bevel = 1 };

    // One clone ever made.
    struct RepositoryItem {
        const SceneObject* template_;  // the pool key
        SceneObject* instance;
        bool used = true;  // handed out; true from creation
    };

    ~TilePrefabFactory() override;

    // Templates, set in the scene. Each carries its renderer on its own root object, with a
    // material whose main colour can be set. Tile meshes match one tile of the tessellation at
    // rotation 0 and scale 1, centred on the origin. A template may be inactive (templates are
    // usually kept hidden): clones are activated when handed out.
    SceneObject* hexaFlat = nullptr;
    SceneObject* hexaBevel = nullptr;
    SceneObject* triFlat = nullptr;
    SceneObject* triBevel = nullptr;
    std::array<SceneObject*, 10> numberBevel{};  // indexed by digit
    std::array<SceneObject*, 10> numberFlat{};

    // Registers this factory (emptying the pool if another one was registered) and writes
    // "cnt:" with the number of four-tile Tri1 shapes to the debug log.
    void Start() override;

    // One tile under parent, at the tile's centre and rotation, scaled 0.98 (triangles) or 0.9
    // (hexagons), its material coloured. Null, with nothing made, when no template fits: a
    // symmetry count other than 3 or 6, an empty template slot, or no registered factory.
    static SceneObject* CreateTile(const Tess::Tile& tile, TileForm form, Rgba color,
                                   SceneObject* parent);
    static SceneObject* CreateTile(const Tess::IntCoord& coord, TileForm form, Rgba color,
                                   SceneObject* parent);
    // CreateTile for each tile in the group's order; a tile without a template gives a null
    // entry.
    static std::vector<SceneObject*> CreateTileGroup(const Tess::TileGroup& tileGroup,
                                                     TileForm form, Rgba color,
                                                     SceneObject* parent);
    static std::vector<SceneObject*> CreateTileGroup(const Tess::IntCoordGroup& coordGroup,
                                                     TileForm form, Rgba color,
                                                     SceneObject* parent);
    // The same, appended to `out`: callers that redraw often keep one list and reuse its
    // storage.
    static void CreateTileGroup(const Tess::TileGroup& tileGroup, TileForm form, Rgba color,
                                SceneObject* parent, std::vector<SceneObject*>& out);
    // Every group of the list side by side, five to a row, 10 units apart in x and y, the k-th
    // centred on (10 × (k mod 5), 10 × (k div 5)). The objects stay handed out.
    static void CreateTileGroupList(const Tess::IntCoordGroupList& coordGroupList, TileForm form,
                                    Rgba color, SceneObject* parent);
    // The last decimal digit of |number| under parent, at its origin, unturned, at scale 1; its
    // colour is the template's. Null when the slot is empty or no factory is registered.
    static SceneObject* CreateNumber(int number, TileForm form, SceneObject* parent);

    // Hands an object back: hidden and free for the next request for its template. Null and
    // objects that are not in the pool are left alone.
    static void UnuseInstance(SceneObject* instance);
    // Each object of the list in order; the list ends empty (its storage is kept).
    static void UnuseInstance(std::vector<SceneObject*>& instanceList);

    // The registered factory, or null.
    static TilePrefabFactory* GetFactory() { return factory; }
    // Every clone made since the pool was last emptied, oldest first.
    static const std::vector<RepositoryItem>& GetRepository() { return repository; }
    // Forgets every item and the registered factory, for tests and programs that tear a scene
    // down by other means.
    static void ResetPool();

  private:
    // A free clone of the template (the oldest), or a new one.
    static SceneObject* UseTemplate(const SceneObject& original);
    static void AddToRepository(const SceneObject& original, SceneObject& instance);
    SceneObject* TileTemplate(int symetryCount, TileForm form) const;

    static inline TilePrefabFactory* factory = nullptr;
    static inline std::vector<RepositoryItem> repository;
};

}  // namespace tessfall
