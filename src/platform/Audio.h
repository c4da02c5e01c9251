#pragma once

#include <cstdint>
#include <string_view>

namespace tessfall {

// The short effects the game plays; each is made by the platform's sound output, none is a
// sample file.
enum class SoundEffect : std::uint8_t {
    Turn,         // the falling shape turned
    SideStep,     // the falling shape moved a column
    Landing,      // a shape came to rest
    RowClear,     // rows went; rises with the number of rows
    LevelUp,      // the game level rose by play
    GameOver,     // the game ended
    ButtonPress,  // a menu button was pressed and released
    Reward,       // the rewarded advertisement granted its reward
    Count
};

// The effect's name in records and logs: "turn", "sideStep", "landing", "rowClear", "levelUp",
// "gameOver", "button", "reward".
constexpr std::string_view SoundEffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Turn:
            return "turn";
        case SoundEffect::SideStep:
            return "sideStep";
        case SoundEffect::Landing:
            return "landing";
        case SoundEffect::RowClear:
            return "rowClear";
        case SoundEffect::LevelUp:
            return "levelUp";
        case SoundEffect::GameOver:
            return "gameOver";
        case SoundEffect::ButtonPress:
            return "button";
        case SoundEffect::Reward:
            return "reward";
        case SoundEffect::Count:
            break;
    }
    return "none";
}

// The platform's sound output, reached through Engine::GetAudio(). Called on the engine's
// thread only; a call never blocks, never allocates and never fails: a platform without sound
// (no device, a page that has not been touched yet) plays nothing and says so once in its log.
class Audio {
  public:
    virtual ~Audio() = default;

    // Starts the effect now, over whatever is playing. `rows` is the number of rows a RowClear
    // cleared at once (1, 2, 3, 4 or more, each higher than the one before); other effects
    // ignore it. Nothing is played while muted.
    virtual void Play(SoundEffect effect, int rows = 0) = 0;
    // Muting silences what is playing (faded out, not cut) and everything played until
    // unmuted; on the web it also stops the vibration that goes with a row clear.
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
};

}  // namespace tessfall
