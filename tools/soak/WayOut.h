#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tessfall::soak {

class Launch;

// Frames of input within which a player gets back to play from any state: a minute at 60
// frames a second. Time enough for the slowest chain a player may meet: a card that lets
// itself be closed only after its seconds, the menu under it, another card after a new game.
inline constexpr std::int64_t kWayOutFrames = 3600;

struct WayOutResult {
    bool found = false;
    std::int64_t frames = 0;  // frames run
    std::string detail;       // where it was stuck, when not found
};

// What a player does to get back to play, from whatever state the app is in: let go of
// everything held and come back to the app; close a full-screen advertisement with its close
// button or the back key; on a menu press its RESUME (a button sending "Resume") or else its
// new-game button ("NewGame"), either on the screen, or else press Escape (which gives up a
// continue offer) and wait; otherwise wait. Back in play is a frame in which the game advances with
// no menu and no card up. runFrame runs one frame of the run. Deterministic: the same state gives
// the same input and outcome.
WayOutResult FindWayOut(Launch& launch, const std::function<void()>& runFrame);

}  // namespace tessfall::soak
