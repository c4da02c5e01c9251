/*
 * Runs an app's hooks around a frame loop on the headless backend: setup and scene building at
 * construction, frames on request, teardown at destruction.
 */
#include "engine/headless/HeadlessApp.h"

#include <utility>

namespace tessfall::engine {

HeadlessApp::HeadlessApp(AppHooks hooks, const HeadlessAppOptions& options)
    : hooks_(std::move(hooks)) {
    // The screen and frame step must be set before buildScene, which may read them through the
    // loop.
    if (options.screen.width > 0) {
        backend_.SetScreenMetrics(options.screen);
    }
    backend_.SetFrameStep(options.frameStep);
    hooks_.buildScene(loop_);
}

HeadlessApp::~HeadlessApp() {
    if (hooks_.beforeTeardown) {
        hooks_.beforeTeardown(loop_);
    }
}

std::int64_t HeadlessApp::Run(std::int64_t frames) {
    std::int64_t ran = 0;
    backend_.SetFrameLimit(frames);
    backend_.Run([this, &ran] {
        loop_.RunFrame();
        ++ran;
        if (hooks_.afterFrame) {
            hooks_.afterFrame(loop_);
        }
    });
    return ran;
}

}  // namespace tessfall::engine
