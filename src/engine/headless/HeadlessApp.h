#pragma once

// The headless entry: the headless backend and a frame loop owned together, the app's scene
// built once, frames run on the scripted clock. For whole-app tests, benchmarks and tools;
// between runs a test scripts input on Backend() and inspects Loop()'s scene. Depends on
// engine/headless and engine/scene only.

#include "engine/headless/HeadlessBackend.h"
#include "engine/scene/AppHooks.h"
#include "engine/scene/FrameLoop.h"

#include <cstdint>

namespace tessfall::engine {

struct HeadlessAppOptions {
    // The screen the scene is built and laid out for; the headless backend's default when
    // width is 0.
    ScreenMetrics screen;
    // Seconds each frame lasts on the scripted clock.
    double frameStep = 1.0 / 60.0;
};

class HeadlessApp {
  public:
    // Sets the backend up as the options say, then builds the scene (hooks.buildScene).
    explicit HeadlessApp(AppHooks hooks, const HeadlessAppOptions& options = {});
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;
    // Runs hooks.beforeTeardown, while the scene still exists.
    ~HeadlessApp();

    // Runs up to `frames` frames through the backend's Run, each followed by hooks.afterFrame,
    // stopping early at a quit request; returns the number run.
    std::int64_t Run(std::int64_t frames);

    HeadlessBackend& Backend() { return backend_; }
    FrameLoop& Loop() { return loop_; }

  private:
    HeadlessBackend backend_;
    FrameLoop loop_{backend_};
    AppHooks hooks_;
};

}  // namespace tessfall::engine
