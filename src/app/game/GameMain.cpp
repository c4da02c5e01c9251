// tessfall: the game in a desktop window (SDL2, GLES2), with its menus and the simulated
// advertising package. `tessfall --help` lists the options.
//
// The debug log: the scene's developer traces (per-frame dust lines, eliminations, shape
// colours, ...) are for developers and go to standard error only with --log; the engine's own
// warnings (an unreadable preference file, a missing font, a renderer fallback) and the
// program's errors always do.

#include "app/game/Autoplay.h"
#include "app/game/GameOptions.h"
#include "bots/ShapeDraws.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/sdl/DesktopApp.h"
#include "logic/ShapeRandom.h"
#include "scene/Shell.h"
#include "scene/StatusRecord.h"
#include "shell/AdManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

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

bool WriteStatus(const std::string& path, const std::string& record) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "tessfall: cannot write the status file %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    const bool written = std::fputs(record.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "tessfall: cannot write the status file %s\n", path.c_str());
        return false;
    }
    return true;
}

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
    std::string reason;
    if (!options.status.empty() && !engine::CanWriteFile(options.status, reason)) {
        std::fprintf(stderr, "tessfall: cannot write the status file %s: %s\n",
                     options.status.c_str(), reason.c_str());
        return game::kExitBadOption;
    }

    TraceLog traces(options.log);
    engine::DesktopAppOptions app;
    app.programName = "tessfall";
    app.backend.window.title = "Tessfall";
    app.backend.window.width = options.width;
    app.backend.window.height = options.height;
    app.backend.sceneLog = &traces;
    app.backend.prefsFileOverride = options.prefs;
    app.frameLimit = options.frames;
    app.screenshotPath = options.screenshot;

    // One draw sequence for the whole run, game after game; the autoplay's trials freeze it.
    const std::uint32_t seed = options.seed.value_or(ShapeRandom::ClockSeed());
    bots::ShapeDraws draws(seed, {});
    game::Autoplay autoplay(
        draws, options.dropBot ? game::Autoplay::Player::Drop : game::Autoplay::Player::Greedy);
    std::optional<scene::GameApp> built;
    // The advertising package and the manager's connection to it end before the scene goes.
    std::unique_ptr<engine::SimulatedAds> ads;
    std::optional<AdManager::Connection> connection;
    bool statusWritten = true;

    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        engine::SimulatedAds::Options adOptions;
        adOptions.mode = options.ads;
        adOptions.seed = seed;
        ads = std::make_unique<engine::SimulatedAds>(loop, adOptions);
        connection.emplace(AdManager::SetUp(loop, *ads));
        scene::GameSceneSettings settings;
        settings.tess = options.tess;
        settings.scheme = options.scheme;
        settings.newGameRandomSource = [&draws] { return draws.Source(); };
        if (options.mute) {
            settings.muted = true;
        }
        built = scene::BuildGameApp(loop, settings);
    };
    if (options.autoplay) {
        hooks.afterFrame = [&](engine::FrameLoop& loop) {
            autoplay.AfterFrame(*built->game.game, loop.GetBackend());
        };
    }
    hooks.beforeTeardown = [&](engine::FrameLoop& loop) {
        if (!options.status.empty()) {
            statusWritten = WriteStatus(
                options.status,
                scene::StatusRecord(loop, options.tess, *built->game.game, *built->shell.manager));
        }
        connection.reset();
        ads.reset();
    };
    const int status = engine::RunDesktopApp(app, hooks);
    return status == engine::kExitDone && !statusWritten ? engine::kExitFailed : status;
}
