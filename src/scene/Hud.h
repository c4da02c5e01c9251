#pragma once

#include "scene/Look.h"
#include "shell/ButtonBehaviour.h"
#include "view/LevelBehaviour.h"
#include "view/LevelPickerBehaviour.h"
#include "view/NumberBehaviour.h"
#include "view/QueueBehaviour.h"

namespace tessfall {
class Scene;
class SceneObject;
}  // namespace tessfall

namespace tessfall::scene {

// The widgets around the well, each on a root object of its own that the layout places and
// scales (LayoutBehaviour): the score, the level with its bar, the preview queue, the level
// picker, the three captions and the pause button. Their sizes in their own units are those
// of Layout.h's hud namespace.
struct Hud {
    SceneObject* score = nullptr;  // bevelled digits, centred
    NumberBehaviour* scoreNumber = nullptr;
    SceneObject* level = nullptr;  // its number (bevelled, left-aligned) and bar
    LevelBehaviour* levelBehaviour = nullptr;
    SceneObject* queue = nullptr;
    QueueBehaviour* queueBehaviour = nullptr;
    SceneObject* picker = nullptr;  // a root at the world origin's frame, as the picker needs
    LevelPickerBehaviour* levelPicker = nullptr;
    SceneObject* scoreCaption = nullptr;
    SceneObject* levelCaption = nullptr;
    SceneObject* queueCaption = nullptr;
    // A unit square the layout scales to the button's side: its collider, and a face (a
    // rounded plate with two bars) that shrinks while the button is held. The shell binds its
    // onClick and shows it only while no menu is open.
    SceneObject* pause = nullptr;
    ButtonBehaviour* pauseButton = nullptr;
};

// `queueScale`: the size of a preview relative to the falling shape. The picker's row
// templates are the caller's to set (Templates.h).
Hud BuildHud(Scene& scene, const Look& look, float queueScale);

}  // namespace tessfall::scene
