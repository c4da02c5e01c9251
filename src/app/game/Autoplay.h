#pragma once

#include "bots/Bots.h"
#include "bots/ShapeDraws.h"
#include "platform/Input.h"
#include "view/FallGameBehaviour.h"

#include <memory>
#include <vector>

namespace tessfall::engine {
class Backend;
}

namespace tessfall::game {

// The greedy bot at the keys of the real program: after each frame it looks at the game's
// latest step, plans each new shape's placement once (GreedyBot::PlanIntents, on copies of the
// game whose draws are frozen, so they must be `draws`, the game's own source), and presses
// what the plan's next frame asks for through the backend's key injection — Q or E to turn,
// A or D to move, S held to fall faster, Space to drop — so the presses reach the game as a
// player's would, through the backend's input, the view's key translation and its step.
class Autoplay {
  public:
    explicit Autoplay(bots::ShapeDraws& draws) : draws_(draws) {}

    // After a frame: plans a shape that came in during it, and injects the plan's next keys,
    // which the next frame's events carry.
    void AfterFrame(const FallGameBehaviour& game, engine::Backend& backend);

    // Shapes planned so far.
    int ShapesPlanned() const { return shapesPlanned_; }

  private:
    static void Tap(engine::Backend& backend, Key key);

    bots::ShapeDraws& draws_;
    std::unique_ptr<bots::GreedyBot> bot_;
    const FallGameLogic* logic_ = nullptr;  // the game the plan is for
    // The new shape the plan is for; held, so that a later shape cannot reuse its address.
    std::shared_ptr<const Tess::IntCoordGroup> plannedShape_;
    std::vector<bots::Intent> plan_;
    std::size_t next_ = 0;
    bool fastHeld_ = false;
    int shapesPlanned_ = 0;
};

}  // namespace tessfall::game
