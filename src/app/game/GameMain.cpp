// tessfall: the game in a desktop window (SDL2, GLES2). `tessfall --help` lists the options.
//
// The debug log: the scene's developer traces (per-frame dust lines, eliminations, shape
// colours, ...) are for developers and go to standard error only with --log; the engine's own
// warnings (an unreadable preference file, a missing font, a renderer fallback) and the
// program's errors always do.

#include "app/game/Autoplay.h"
#include "app/game/GameOptions.h"
#include "bots/ShapeDraws.h"
#include "engine/sdl/DesktopApp.h"
#include "logic/ShapeRandom.h"
#include "scene/GameScene.h"

#include <cstdio>
#include <optional>

namespace {

// The scene's traces, shown or dropped as the command line says.
class TraceLog final : public tessfall::DebugLog {
  public:
    explicit TraceLog(bool show) : show_(show) {}
    void Write(std::string_view line) override {
        if (show_) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    }

  private:
    bool show_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace tessfall;
    const game::ParsedCommandLine parsed = game::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        if (parsed.exitStatus == 0) {
            std::fputs(parsed.message.c_str(), stdout);
        } else {
            std::fprintf(stderr, "tessfall: %s\n", parsed.message.c_str());
        }
        return parsed.exitStatus;
    }
    const game::GameOptions& options = *parsed.options;

    TraceLog traces(options.log);
    engine::DesktopAppOptions app;
    app.programName = "tessfall";
    app.backend.window.title = "Tessfall";
    app.backend.window.width = options.width;
    app.backend.window.height = options.height;
    app.backend.sceneLog = &traces;
    app.frameLimit = options.frames;
    app.screenshotPath = options.screenshot;

    // One draw sequence for the whole run, game after game; the autoplay's trials freeze it.
    bots::ShapeDraws draws(options.seed.value_or(ShapeRandom::ClockSeed()), {});
    game::Autoplay autoplay(draws);
    std::optional<scene::GameScene> built;

    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        scene::GameSceneSettings settings;
        settings.tess = options.tess;
        settings.scheme = options.scheme;
        settings.newGameRandomSource = [&draws] { return draws.Source(); };
        built = scene::BuildGameScene(loop, settings);
    };
    if (options.autoplay) {
        hooks.afterFrame = [&](engine::FrameLoop& loop) {
            autoplay.AfterFrame(*built->game, loop.GetBackend());
        };
    }
    return engine::RunDesktopApp(app, hooks);
}
