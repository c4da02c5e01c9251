#pragma once

#include "platform/Component.h"
#include "view/TilePrefabFactory.h"

#include <cstdint>
#include <vector>

namespace tessfall {

class SceneObject;

// A non-negative integer as a row of pooled digit tiles along its object's local x: the score,
// the level number, the level picker's rows, the game-over menu's numbers. Digits are 0.4 apart,
// with 0.15 more between groups of three counted from the right. It redraws only when the
// number, form or alignment differ from what it last drew (and on its first run), every frame
// and at SetNumber.
class NumberBehaviour : public Component {
  public:
    enum class HorizontalAlign { Left = 0, Center = 1, Right = 2 };

    // Set in the scene.
    TilePrefabFactory::TileForm form = TilePrefabFactory::TileForm::Flat;
    // Left: the first digit at x = 0; Center: the midpoint of the first and last digits at 0;
    // Right: the last digit at 0 for up to three digits, and one group gap further right per
    // further group of three.
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    // Shown as its absolute value, which the redraw writes back.
    std::int32_t number = 0;
    // While set the component does nothing; the digits shown stay.
    bool disabled = false;

    // number = newNumber, then the redraw.
    void SetNumber(std::int32_t newNumber);
    // Draws number unless nothing changed since the last drawing (or disabled).
    void Redraw();

    void Update() override { Redraw(); }

  private:
    float spacing = 0.4f;        // between neighbouring digits, local units
    float groupSpacing = 0.15f;  // extra gap between groups of three digits, local units
    TilePrefabFactory::TileForm oldForm = TilePrefabFactory::TileForm::Flat;
    HorizontalAlign oldHorizontalAlign = HorizontalAlign::Left;
    std::int32_t oldNumber = 0;
    bool changed = true;
    // The instances shown, leftmost first; null where the pool had no template.
    std::vector<SceneObject*> digits;
};

}  // namespace tessfall
