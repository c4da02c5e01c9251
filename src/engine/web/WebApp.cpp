#include "engine/web/WebApp.h"

#include "engine/gl/RendererMaker.h"
#include "engine/scene/FrameLoop.h"
#include "engine/web/ConsoleLog.h"
#include "engine/web/EmbeddedFont.h"

#include <memory>
#include <utility>

namespace tessfall::engine::web {
namespace {

// What the browser's frames use after main has returned.
struct RunningApp {
    ConsoleLog log;
    RendererMaker rendererMaker{EmbeddedFont(), log};
    std::string rendererError;  // why the latest renderer could not be made
    std::unique_ptr<WebBackend> backend;
    std::unique_ptr<FrameLoop> loop;
    AppHooks hooks;
};

// The one owner: made once per page, never destroyed (the page's end ends the process).
std::unique_ptr<RunningApp>& Running() {
    static std::unique_ptr<RunningApp> running;
    return running;
}

}  // namespace

int RunWebApp(const WebAppOptions& options, const AppHooks& hooks) {
    std::unique_ptr<RunningApp>& running = Running();
    running = std::make_unique<RunningApp>();
    RunningApp& app = *running;
    app.hooks = hooks;
    std::string error;
    app.backend = WebBackend::Create(
        [&app]() -> std::unique_ptr<RenderDevice> {
            app.rendererError.clear();
            return app.rendererMaker.Make(app.rendererError);
        },
        error, options.backend);
    if (!app.backend) {
        app.log.Write(options.name + ": cannot start: " + error +
                      (app.rendererError.empty() ? "" : " (" + app.rendererError + ")"));
        WebBackend::ShowPageMessage(
            "Tessfall cannot start",
            "This browser offers WebGL, but the game could not set up its graphics. "
            "Try reloading the page or another browser.");
        running.reset();
        return 1;
    }
    app.loop = std::make_unique<FrameLoop>(*app.backend);
    app.hooks.buildScene(*app.loop);
    app.loop->GetBackend().Run([&app] {
        app.loop->RunFrame();
        if (app.hooks.afterFrame) {
            app.hooks.afterFrame(*app.loop);
        }
    });
    return 0;  // not reached: the browser runs the frames
}

}  // namespace tessfall::engine::web
