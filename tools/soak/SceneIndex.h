#pragma once

#include "core/Vec2.h"

#include <cstdint>
#include <vector>

namespace tessfall {
class ButtonBehaviour;
class Engine;
class MenuBehaviour;
class NumberBehaviour;
class SceneObject;
namespace engine {
class FrameLoop;
}
}  // namespace tessfall

namespace tessfall::soak {

// What of the app the soak finds in the scene itself rather than by name, so that buttons and
// menus added to the app are pressed and checked without a change here: every button (a
// ButtonBehaviour), every menu (a MenuBehaviour) and every number display. Found by a walk of
// the whole tree, done again only when the scene holds more objects than at the last walk
// (objects are never freed).
class SceneIndex {
  public:
    // Walks the scene when it grew since the last call.
    void Refresh(engine::FrameLoop& loop);

    const std::vector<ButtonBehaviour*>& Buttons() const { return buttons_; }
    const std::vector<MenuBehaviour*>& Menus() const { return menus_; }
    int NumberDisplays() const { return numberDisplays_; }

    // The buttons a player can press now: object active in the hierarchy, component enabled,
    // collider present and enabled; under `within` when given. In scene order.
    void PressableButtons(std::vector<ButtonBehaviour*>& out,
                          const SceneObject* within = nullptr) const;
    // Menus whose object is active in the hierarchy (shown), in scene order.
    void VisibleMenus(std::vector<MenuBehaviour*>& out) const;

  private:
    std::int64_t objectsSeen_ = -1;
    std::vector<ButtonBehaviour*> buttons_;
    std::vector<MenuBehaviour*> menus_;
    int numberDisplays_ = 0;
};

// The screen pixel at the centre of a button's collider, through the main camera.
Vec2 ScreenPointOf(const Engine& engine, const ButtonBehaviour& button);
// Whether `object` is `ancestor` or below it.
bool IsWithin(const SceneObject& object, const SceneObject& ancestor);

}  // namespace tessfall::soak
