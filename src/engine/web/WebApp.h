#pragma once

// The browser entry: every web program starts here. Builds the web backend on the page's canvas
// with the renderer made by RendererMaker from the embedded font (at start and again after each
// restored WebGL context), the frame loop and the app's scene, then hands the frame loop to the
// browser. The web's main loop is inverted (the browser calls each frame after main has
// returned), so everything a frame uses is owned here, in one place, for the rest of the
// page's life; a program's main keeps nothing alive itself. Depends on emscripten, engine/web,
// engine/gl and the embedded font (engine_web_font).

#include "engine/scene/AppHooks.h"
#include "engine/web/WebBackend.h"

#include <string>

namespace tessfall::engine::web {

struct WebAppOptions {
    // Begins the entry's log lines ("tessfall: cannot start: ...").
    std::string name = "tessfall";
    WebBackend::Options backend;
};

// Starts the app as above and does not return while it runs (emscripten unwinds main's stack
// without running its destructors). hooks.buildScene runs once before the first frame;
// hooks.afterFrame after each frame's drawing, before the browser presents it. Returns 1 only
// when the app cannot start (no WebGL 1, a renderer that does not build), after logging why
// and showing the page's message for the player.
int RunWebApp(const WebAppOptions& options, const AppHooks& hooks);

}  // namespace tessfall::engine::web
