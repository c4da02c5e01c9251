#pragma once

#include "engine/scene/FrameLoop.h"

#include <functional>

namespace tessfall::engine {

// What an app gives the entry of its platform (RunDesktopApp in sdl/DesktopApp.h, RunWebApp in
// web/WebApp.h, HeadlessApp in headless/HeadlessApp.h), the same on every platform. The entry
// owns the backend and the frame loop; the app only builds its scene and, if it wants, looks at
// each frame:
//
//     engine::AppHooks hooks;
//     hooks.buildScene = [](engine::FrameLoop& loop) { BuildGameScene(loop, settings); };
//     hooks.afterFrame = [](engine::FrameLoop& loop) { ... };      // optional
//     hooks.beforeTeardown = [](engine::FrameLoop& loop) { ... };  // optional
//     return engine::RunDesktopApp(options, hooks);  // or RunWebApp(webOptions, hooks)
struct AppHooks {
    // Builds the scene (objects, components, camera) once, before the first frame. Required.
    std::function<void(FrameLoop& loop)> buildScene;
    // Optional: runs after each frame has been drawn (or found to draw nothing new: see
    // FrameLoop::LastFrameDrawn), before it is presented (frame limits,
    // status files, automatic players injecting keys through loop.GetBackend()). In the last
    // frame loop.GetBackend().IsQuitRequested() is already true; the hook may request quit.
    std::function<void(FrameLoop& loop)> afterFrame;
    // Optional: runs once when the frames have stopped, before the frame loop and its scene go
    // (records written on exit; what the scene's objects refer to, ended while they still
    // exist). Not on the web, whose loop never ends.
    std::function<void(FrameLoop& loop)> beforeTeardown;
};

}  // namespace tessfall::engine
