#pragma once

#include "soak/SoakOptions.h"

#include <memory>

namespace tessfall::soak {

class Launch;
struct JobContext;

// Who plays a job: the input of each frame, given to the launch's backend.
class Player {
  public:
    virtual ~Player() = default;
    // A new start of the app.
    virtual void Begin(Launch& launch) = 0;
    // Input for the frame about to run (JobContext::frame).
    virtual void BeforeFrame(Launch& launch) = 0;
    // After the frame ran: input for the next one.
    virtual void AfterFrame(Launch& launch) = 0;
};

// autoplay: the greedy bot at the keys through the backend's injected input; at a game's end the
// continue offer is taken, declined or left to run out at random, the game-over menu's NEW GAME
// button pressed, and an advertisement closed with the back key (or its close button).
// random: taps, drags, swipes, one- and two-finger touches, key presses and holds, Escape,
// presses on any button that can be pressed (found in the scene, so new buttons are pressed
// too), the app leaving and coming back, and the screen resized or turned, at random times.
// Both draw from the context's player stream.
std::unique_ptr<Player> MakePlayer(Driver driver, JobContext& context);

}  // namespace tessfall::soak
