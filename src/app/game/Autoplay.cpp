#include "app/game/Autoplay.h"

#include "engine/scene/Backend.h"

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
    if (logic != logic_) {
        // A new game: the well is that of every game of the tessellation, the plan is stale.
        logic_ = logic;
        plan_.clear();
        next_ = 0;
        plannedShape_.reset();
        if (!bot_) {
            bot_ = std::make_unique<bots::GreedyBot>(*logic, draws_);
        }
    }
    const FallGameBehaviour::StepOutput* output = game.GetLastOutput();
    if (output != nullptr && !output->gameOver && output->newShapeCreated && output->newShape &&
        output->newShape != plannedShape_) {
        plannedShape_ = output->newShape;
        plan_ = bot_->PlanIntents(*logic, *output);
        next_ = 0;
        ++shapesPlanned_;
    }
    if (next_ >= plan_.size()) {
        if (fastHeld_) {
            backend.InjectKey(Key::S, false);
            fastHeld_ = false;
        }
        return;
    }
    const bots::Intent& intent = plan_[next_++];
    if (intent.rotation > 0) {
        Tap(backend, Key::Q);
    } else if (intent.rotation < 0) {
        Tap(backend, Key::E);
    }
    if (intent.move < 0.0f) {
        Tap(backend, Key::A);
    } else if (intent.move > 0.0f) {
        Tap(backend, Key::D);
    }
    if (intent.fast != fastHeld_) {
        backend.InjectKey(Key::S, intent.fast);
        fastHeld_ = intent.fast;
    }
    if (intent.drop) {
        Tap(backend, Key::Space);
    }
}

}  // namespace tessfall::game
