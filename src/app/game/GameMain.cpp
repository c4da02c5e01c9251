// tessfall: the game in a desktop window (SDL2, GLES2), with its menus and the simulated
// advertising package. `tessfall --help` lists the options.
//
// The debug log: the scene's developer traces (per-frame dust lines, eliminations, shape
// colours, ...) are for developers and go to standard error only with --log; the engine's own
// warnings (an unreadable preference file, a missing font, a renderer fallback) and the
// program's errors always do.

#include "app/autoplay/Autoplay.h"
#include "app/game/GameOptions.h"
#include "bots/ShapeDraws.h"
#include "engine/sdl/DesktopApp.h"
#include "engine/sdl/SdlBackend.h"
#include "lifecycle/GameBehaviour.h"
#include "logic/ShapeRandom.h"
#include "platform/PreferenceStore.h"
#include "scene/GameSession.h"
#include "scene/TraceLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace tessfall {
namespace {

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

// The window and the desktop entry as the command line asks; the scene's traces go to `traces`.
engine::DesktopAppOptions AppOptions(const game::GameOptions& options, DebugLog& traces) {
    engine::DesktopAppOptions app;
    app.programName = "tessfall";
    app.backend.window.title = "Tessfall";
    app.backend.window.width = options.width;
    app.backend.window.height = options.height;
    app.backend.sceneLog = &traces;
    app.backend.prefsFileOverride = options.prefs;
    app.frameLimit = options.frames;
    app.screenshotPath = options.screenshot;
    return app;
}

// The game session of the command line: its tiling and colours (the player's last ones unless
// the command line names them), the shapes from `draws`, the sound muted for the run with
// --mute (otherwise as stored), the simulated advertising package in its mode.
scene::GameSession::Settings SessionSettings(const game::GameOptions& options,
                                             const PreferenceStore& prefs, std::uint32_t seed,
                                             bots::ShapeDraws& draws) {
    scene::GameSession::Settings settings;
    settings.scene.tess = scene::StartingTiling(prefs, options.tess);
    settings.scene.scheme =
        scene::StartingScheme(prefs, options.scheme, ColorScheme::Scheme::LIGHT);
    settings.scene.newGameRandomSource = [&draws] { return draws.Source(); };
    if (options.mute) {
        settings.scene.muted = true;
    }
    settings.ads.mode = options.ads;
    settings.ads.seed = seed;
    return settings;
}

// Runs the game until its window closes or its frames run out; the program's exit status.
int RunGame(const game::GameOptions& options) {
    engine::StderrLog standardError;
    scene::TraceLog traces(standardError, options.log);
    // One draw sequence for the whole run, game after game; the autoplay's trials freeze it.
    const std::uint32_t seed = options.seed.value_or(ShapeRandom::ClockSeed());
    bots::ShapeDraws draws(seed, {}, bots::ShapeDraws::Recording::Off);
    game::Autoplay autoplay(
        draws, options.dropBot ? game::Autoplay::Player::Drop : game::Autoplay::Player::Greedy);
    std::optional<scene::GameSession> session;
    bool statusWritten = true;

    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        session.emplace(loop, SessionSettings(options, loop.GetPreferences(), seed, draws));
    };
    hooks.afterFrame = [&](engine::FrameLoop& loop) {
        if (options.autoplay) {
            autoplay.AfterFrame(session->Game(), loop.GetBackend());
        }
        if (options.testBestWrites) {
            // The game's own way of keeping a best: a raise, merged and written at once.
            PreferenceStore& prefs = loop.GetBackend().GetPreferences();
            prefs.RaiseInt(GameBehaviour::KeyBestScore,
                           prefs.GetInt(GameBehaviour::KeyBestScore, 0) + 1, 0);
        }
    };
    hooks.beforeTeardown = [&](engine::FrameLoop&) {
        if (!options.status.empty()) {
            statusWritten = WriteStatus(options.status, session->Status());
        }
        session.reset();
    };
    const int status = engine::RunDesktopApp(AppOptions(options, traces), hooks);
    return status == engine::kExitDone && !statusWritten ? engine::kExitFailed : status;
}

}  // namespace
}  // namespace tessfall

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
    return RunGame(options);
}
