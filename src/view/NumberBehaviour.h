#pragma once

#include "platform/Component.h"
#include "view/TilePrefabFactory.h"

#include <cstdint>
#include <vector>

namespace tessfall {

class SceneObject;

// A non-negative integer as a row of pooled digit tiles along its object's local x: the score,
// the level number, the level picker's rows, the game-over menu's numbers. Digits are 0.4 apart,
// with 0.15 more between groups of three counted from the right; a row wider than its place
// (maxWidth) is drawn smaller as a whole, so that it fits. It redraws only when the number,
// form, alignment or place differ from what it last drew (and on its first run), every frame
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
    // The widest the row may be, local units, from the first digit's left edge to the last
    // one's right edge; 0 for no limit. A wider row is scaled down uniformly, digits and gaps
    // alike, about the component's origin (so the alignment holds) until it is this wide; a
    // row that fits (within 0.001) is drawn at full size, as without a limit.
    float maxWidth = 0.0f;
    // The width of one digit template, local units: what the row's outer edges add to the
    // distance between its first and last digits.
    float digitWidth = 0.0f;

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
    float oldMaxWidth = 0.0f;
    bool changed = true;
    // The instances shown, leftmost first; null where the pool had no template.
    std::vector<SceneObject*> digits;
};

}  // namespace tessfall
