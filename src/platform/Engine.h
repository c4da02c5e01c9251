#pragma once

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/DebugLog.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

#include <cstdint>

namespace tessfall {

// Everything the game's components reach of the engine, from Component::GetEngine().
//
// The engine, its scene objects and every component belong to the frame thread: nothing here
// takes a lock, and no other thread may touch them.
//
// One frame, on the one engine thread, in this order:
//   1. the backend's events become this frame's input; the frame time and the screen metrics
//      are taken;
//   2. components waiting to start are started (Component.h);
//   3. pointer callbacks: entered / left for the collider now under the pointer, then pressed,
//      then released and released-over (Component.h). The collider under the pointer is the
//      enabled one, on an object active in the hierarchy, whose box contains the pointer's
//      world point, nearest the camera (smallest world z; on a tie the collider added last);
//   4. the update walk: objects depth first, parents before children, roots and siblings in
//      their order; on each object its components in the order they were added. The walk's
//      list is fixed when it starts: objects and components made during it are walked from the
//      next frame on, an object moved during it keeps its place in this frame's walk, and one
//      deactivated during it is skipped if not yet reached;
//   5. drawing of every renderer and text label active at that point.
//
// The advertising package is not reached through here: it has its own interface in platform/.
class Engine {
  public:
    virtual ~Engine() = default;

    virtual Scene& GetScene() = 0;
    virtual const Input& GetInput() const = 0;
    // Seconds since the previous frame, capped at 1/3 s (a stall never asks for more), ≥ 0.
    virtual float DeltaTime() const = 0;
    // The number of the current frame, counting from 0.
    virtual std::int64_t FrameCount() const = 0;
    virtual const ScreenMetrics& GetScreen() const = 0;
    virtual Camera& GetMainCamera() = 0;
    virtual const Camera& GetMainCamera() const = 0;
    virtual Lighting& GetLighting() = 0;
    virtual PreferenceStore& GetPreferences() = 0;
    // The platform's sound output (Audio.h).
    virtual Audio& GetAudio() = 0;
    // False while the player has left the app: its window lost focus or was minimised, or its
    // page is hidden. The shell pauses the game then, and the game never advances meanwhile.
    virtual bool IsInForeground() const = 0;
    virtual DebugLog& GetLog() = 0;
    // Ends the application after the current frame.
    virtual void Quit() = 0;
};

}  // namespace tessfall
