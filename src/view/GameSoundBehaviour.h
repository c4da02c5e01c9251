#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <optional>

namespace tessfall {

class Engine;
class FallGameBehaviour;

// The stored sound choice: 1 once the player muted the game, 0 (or absent) otherwise.
inline constexpr const char* kMutedKey = "muted";

// Mutes or unmutes the engine's sound and stores the choice under kMutedKey at once.
void SetSoundMuted(Engine& engine, bool muted);
// What the SOUND ON / OFF switch does: the other of the two, stored; true when now muted.
bool ToggleSoundMuted(Engine& engine);

// The game's sound: which effect plays when. It reads the game's steps, as the player sees
// them, and never changes the game. Must come after the game in the update walk (a later
// component of its object, or a later object), so it hears each step in the frame it was
// taken; each frame it plays, in this order:
//   Turn      the shape turned
//   SideStep  it moved sideways by half a column or more, without a turn
//   Landing   a falling shape came to rest (not the first shape of a game, nor the one after
//             a continue)
//   RowClear  with the rows that landing cleared
//   LevelUp   that landing raised the game level (a level chosen on the picker is silent)
//   GameOver  the first step that reports the game over
// Menu buttons and the rewarded advertisement sound from the shell.
//
// At Start it sets the mute switch: the run's own choice when there is one (--mute, ?mute=1),
// otherwise the stored one.
class GameSoundBehaviour : public Component {
  public:
    // Set in the scene.
    FallGameBehaviour* game = nullptr;  // required
    std::optional<bool> mutedForRun;    // none: as stored

    void Start() override;
    void Update() override;

  private:
    void PlayStep();
    // Tiles of one whole cell row of the current game's well.
    int RowTiles() const;

    // The game's step and game counts as last heard; 0: none yet (once the game has a step's
    // output, both counts are 1 or more).
    std::uint64_t seenSteps = 0;
    std::uint64_t seenGame = 0;
    bool shapeFalling = false;   // after the latest step heard
    bool gameOverHeard = false;  // the latest step heard reported the game over
    float shapeX = 0.0f;         // the falling shape's centre x after it
    int level = 0;               // the game level as of the previous frame
};

}  // namespace tessfall
