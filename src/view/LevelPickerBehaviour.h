#pragma once

#include "core/Vec3.h"
#include "platform/Component.h"

#include <limits>
#include <vector>

namespace tessfall {

class FallGameScore;
class NumberBehaviour;
class SceneObject;

// The column of all game levels that slides in from the left edge of the screen at the start
// of every game, waits, and slides out; pressing on a row, and dragging along the column,
// chooses the game's level. While a press on the column is held the column stays put and the
// chosen level's row stands out, brighter and a little larger.
//
// Placement: at its start the picker moves its own object to the screen's left edge (taken from
// the main camera once), writing a world position into its local position, so its parent must
// sit at the world origin without rotation or scale.
class LevelPickerBehaviour : public Component {
  public:
    // Set in the scene. background: the template of one row's background (its renderer shows
    // the row image, "_MainTex" offset y −0.35); levelNo: the template of a row's number, whose
    // local position is the number's offset within the row and whose form, alignment and
    // place (maxWidth, digitWidth) the rows take (it should draw nothing itself, e.g. be inactive:
    // rows are copies of it).
    SceneObject* background = nullptr;
    NumberBehaviour* levelNo = nullptr;
    // From one level's row to the next (level 1 is row 0); y must not be 0.
    Vec3 delta{0.0f, -1.0f, 0.0f};
    // From the shown to the hidden position; −x is the column's width, and the pointer counts
    // as on the column while it is left of half that width past the column's centre.
    Vec3 fadeDelta{-2.0f, 0.0f, 0.0f};
    // Seconds (> 0): how long the picker stays after a new game, its slide in and slide out.
    float totalTime = 3.0f;
    float transitionInTime = 0.3f;
    float transitionOutTime = 0.3f;

    void Start() override;
    void Update() override;

    // Makes (once) or reuses a row per level of the score, which must outlive the binding, and
    // starts the show.
    void NewGame(FallGameScore& gameScore);
    // Handles this frame's pointer; true while the picker holds it (the game must then not
    // advance), including the frame of the release.
    bool dispatchMouse();
    // Slides the column out from where it stands (a game that ended is no game's start); a
    // press on it ends. Nothing while it is hidden.
    void SlideOut();

    // The row shown marked (index = level − 1), or −1.
    int MarkedRow() const { return markedRow; }

  private:
    // At the first Start or NewGame: the screen edge, the placement, the rows' holder.
    void Create();
    // How far the column is out of its shown place: 0 shown, 1 hidden.
    float HiddenShare() const;
    // Marks row `index` (−1: none), unmarking the one marked before.
    void MarkRow(int index);

    Vec3 screenSize;  // world position of the screen's top-right corner
    FallGameScore* score = nullptr;
    // Seconds since the last NewGame; stands still while pressed. Long past before the first
    // game, so the picker starts hidden.
    float time = std::numeric_limits<float>::infinity();
    SceneObject* main = nullptr;  // holder of every row; slides and hides
    bool pressed = false;
    int markedRow = -1;
    Vec3 unmarkedScale{1.0f, 1.0f, 1.0f};        // the marked row's own scale
    std::vector<SceneObject*> transforms;        // row backgrounds, index = level − 1
    std::vector<NumberBehaviour*> levelNumbers;  // row numbers, index = level − 1
};

}  // namespace tessfall
