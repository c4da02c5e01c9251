#pragma once

#include "bots/Bots.h"
#include "bots/ShapeDraws.h"
#include "platform/Input.h"
#include "view/FallGameBehaviour.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessfall::engine {
class Backend;
}

namespace tessfall::game {

// The greedy bot at the keys of the real program: after each frame it looks at the game's
// latest step, plans each new shape's placement once (GreedyBot::PlanIntents, on copies of the
// game whose draws are frozen, so they must be `draws`, the game's own source), and presses
// keys through the backend's key injection — Q or E for the plan's turns, then A or D, one
// column a frame, until the ghost stands where the plan would land, then Space — so the
// presses reach the game as a player's would, through the backend's input, the view's key
// translation and its step. It steers to the planned landing rather than replaying the plan's
// column steps: the view holds the fall for a moment after a turn, so the real shape moves at
// other heights than the trial's, where other columns are within one step.
//
// The dropping player presses Space in every frame instead: each shape lands where it comes in,
// so a game ends within a few dozen shapes (for runs that must reach the game's end quickly).
//
// At a game over either player declines the continue and closes an advertisement once it can:
// it taps Escape every half second while the game is over, which gives up the offer and is the
// back key of the advertisement's card; the game-over menu ignores it. So a run ends on the
// game-over menu, which it leaves to the person watching.
class Autoplay {
  public:
    enum class Player { Greedy, Drop };

    explicit Autoplay(bots::ShapeDraws& draws, Player player = Player::Greedy)
        : draws_(draws), player_(player) {}

    // After a frame: plans a shape that came in during it, and injects the plan's next keys,
    // which the next frame's events carry.
    void AfterFrame(const FallGameBehaviour& game, engine::Backend& backend);

    // Shapes planned so far.
    int ShapesPlanned() const { return shapesPlanned_; }

  private:
    static void Tap(engine::Backend& backend, Key key);

    bots::ShapeDraws& draws_;
    Player player_;
    const FallGameBehaviour* game_ = nullptr;  // the game the bot and the plan are for
    std::unique_ptr<bots::GreedyBot> bot_;
    // The step whose new shape the plan is for: frames the driver skips keep that step's
    // output, and the shape is planned once.
    std::uint64_t plannedStep_ = 0;
    std::vector<bots::Intent> plan_;
    std::size_t next_ = 0;   // the next of the plan's turns
    float targetX_ = 0.0f;   // where the plan would land the shape, logic units
    float lastX_ = 0.0f;     // the ghost's x before the latest column step
    int lastDirection_ = 0;  // of the latest column step: -1 left, +1 right, 0 none yet
    int stuck_ = 0;          // column steps running that left the shape where it was
    bool dropped_ = true;
    int shapesPlanned_ = 0;
    int overFrames_ = 0;  // frames since the game ended
};

}  // namespace tessfall::game
