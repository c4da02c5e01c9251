#include "app/autoplay/Autoplay.h"

#include "engine/scene/Backend.h"

#include <cmath>
#include <cstdint>

namespace tessfall::game {

void Autoplay::Tap(engine::Backend& backend, Key key) {
    // Down and up before the next frame's events are read: pressed in that frame.
    backend.InjectKey(key, true);
    backend.InjectKey(key, false);
}

void Autoplay::AfterFrame(const FallGameBehaviour& game, engine::Backend& backend) {
    const FallGameLogic* logic = game.GetLogic();
    if (logic == nullptr) {
        return;
    }
    if (&game != game_) {
        // Another app's game (the player switched tilings): its own well and step count.
        game_ = &game;
        bot_.reset();
        plannedStep_ = 0;
        dropped_ = true;
    }
    if (game.IsGameOver()) {
        // Half a second of 60 frames between taps, so each lands in frames of its own.
        if (++overFrames_ % 30 == 0) {
            Tap(backend, Key::Escape);
        }
        return;
    }
    overFrames_ = 0;
    if (player_ == Player::Drop) {
        Tap(backend, Key::Space);
        return;
    }
    if (!bot_) {
        // The well is that of every game of the tessellation: one bot serves every game.
        bot_ = std::make_unique<bots::GreedyBot>(*logic, draws_);
    }
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    if (output == nullptr || output->gameOver) {
        return;
    }
    // A new game's first step brings its first shape in, which makes a new plan.
    const std::uint64_t step = game.GetStepCount();
    if (output->newShapeCreated && output->newShape && step != plannedStep_) {
        plannedStep_ = step;
        plan_ = bot_->PlanIntents(*logic, *output);
        targetX_ = bot_->PlannedLanding().x;
        next_ = 0;
        stuck_ = 0;
        lastDirection_ = 0;
        dropped_ = false;
        ++shapesPlanned_;
    }
    if (dropped_) {
        return;
    }
    if (next_ < plan_.size() && plan_[next_].rotation != 0) {
        Tap(backend, plan_[next_++].rotation > 0 ? Key::Q : Key::E);
        return;
    }
    const float x = output->ghostPosition.x;
    if (lastDirection_ != 0) {
        stuck_ = std::fabs(x - lastX_) < 0.001f ? stuck_ + 1 : 0;
    }
    const int direction = x < targetX_ ? 1 : -1;
    // A column step may leave the shape where it was: the lattice moves a shape of one
    // orientation within one row only by whole steps of its pattern. As many steps as the
    // pattern has columns without a move: a wall or the stack. A change of direction: the
    // place is passed (at this height it lies between two of the shape's places).
    if (std::fabs(x - targetX_) > 0.5f * logic->HorizontalStep() &&
        stuck_ < logic->GetPatternColumnCount() &&
        (lastDirection_ == 0 || direction == lastDirection_)) {
        Tap(backend, direction > 0 ? Key::D : Key::A);
        lastDirection_ = direction;
        lastX_ = x;
        return;
    }
    Tap(backend, Key::Space);
    dropped_ = true;
}

}  // namespace tessfall::game
