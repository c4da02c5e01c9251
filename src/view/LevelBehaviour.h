#pragma once

#include "platform/Component.h"

namespace tessfall {

class FallGameScore;
class NumberBehaviour;
class SceneObject;

// The current game level: its number, a bar in the level's colour filling towards the next
// level, and another background at the final level. Follows the bound score every frame.
class LevelBehaviour : public Component {
  public:
    // Set in the scene. Each background's renderer draws the bar texture ("_MainTex" offset x
    // 0.5 shows it empty, 0 full, at offset y −0.45).
    SceneObject* levelBackground = nullptr;
    SceneObject* levelBackgroundFinal = nullptr;
    NumberBehaviour* levelNumberBehaviour = nullptr;

    // Binds the widget to a new game's score (which must outlive the binding) and shows it.
    void NewGame(const FallGameScore& gameScore);
    // Shows a 1-based level, the progress towards the next one (0..1) and whether it is final.
    void SetStatus(int level, float levelUpProgress, bool finalLevel);

    void Update() override;

  private:
    const FallGameScore* score = nullptr;  // none until the first NewGame
};

}  // namespace tessfall
