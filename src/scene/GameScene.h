#pragma once

#include "logic/ShapeRandom.h"
#include "scene/Hints.h"
#include "scene/Hud.h"
#include "scene/LayoutBehaviour.h"
#include "scene/PlayField.h"
#include "scene/Templates.h"
#include "tess/Tess.h"
#include "view/ColorScheme.h"
#include "view/GameSoundBehaviour.h"

#include <functional>
#include <optional>
#include <vector>

namespace tessfall {
class Engine;
class SceneObject;
}  // namespace tessfall

namespace tessfall::scene {

struct GameSceneSettings {
    Tess::TessTypes tess = Tess::TessTypes::Tri1;  // Tri1 or Hexa2
    ColorScheme::Scheme scheme = ColorScheme::Scheme::LIGHT;
    // Each new game's shape draws; by default a generator seeded by the clock.
    std::function<RandomSource()> newGameRandomSource;
    // Sound muted or not for this run (--mute, ?mute=1), over the stored choice; none: as
    // stored.
    std::optional<bool> muted;
    // The controls the first game's hints name until the player presses something: touch on
    // a device with a touch screen, keys otherwise.
    InputKind firstInput = InputKind::Keys;
};

// The game scene, everything the program and the shell need from it. It starts no game by
// itself: the shell's main manager does (GameSession.h), or a caller calls the game's Init. Roots,
// in their order
// (which is the update order, and the drawing order among equals):
//   Layout        LayoutBehaviour: camera and placement, first so it starts first
//   Backdrop, Board (PlayField.h)
//   Queue, Score, Level, LevelPicker, ScoreCaption, LevelCaption, QueueCaption,
//   PauseButton (Hud.h)
//   MenuAnchor    an empty object kept at the well's centre (LayoutBehaviour), in front of
//                 the play field: menus are made its children, at z < 0, so that they come
//                 centred over the well on every screen
//   Templates, TilePrefabFactory (Templates.h), unless shared with another game scene
//   Hints         the first game's hints (Hints.h), after the driver whose steps they count
struct GameScene {
    std::vector<SceneObject*> roots;  // the roots this scene made
    FallGameBehaviour* game = nullptr;
    GameSoundBehaviour* sound = nullptr;  // on the game's object, after the game
    TilePrefabFactory* factory = nullptr;
    LayoutBehaviour* layout = nullptr;
    SceneObject* menuAnchor = nullptr;
    HintsBehaviour* hints = nullptr;
    PlayField playField;
    Hud hud;
    Templates templates;
};

// Builds the scene into the engine, before its first frame; the lighting is set for the
// scene's bevelled tiles. Every object lives as long as the engine's scene. A second game scene
// in the same engine (another tiling) takes the first one's templates, given as `shared`: one
// tile pool serves both, and the scene gets neither Templates nor TilePrefabFactory of its own.
GameScene BuildGameScene(Engine& engine, const GameSceneSettings& settings,
                         const Templates* shared = nullptr);

// The preview queue's size relative to the falling shape, per tessellation (the same for both:
// at least 60 % of the well's tiles).
float QueueScaleFor(Tess::TessTypes tess);

}  // namespace tessfall::scene
