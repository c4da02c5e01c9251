#pragma once

#include "engine/ads/AdMode.h"
#include "logic/GameTiling.h"
#include "tess/Tess.h"
#include "view/ColorScheme.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessfall::game {

// The command line of the desktop program `tessfall`.
struct GameOptions {
    // For this run only; none: the player's last choice (GameSession.h), Tri1 and light at first.
    std::optional<Tess::TessTypes> tess;
    std::optional<ColorScheme::Scheme> scheme;
    std::optional<std::uint32_t> seed;  // none: from the clock
    int width = 390;                    // window points: a portrait phone's 9:19.5
    int height = 844;
    std::int64_t frames = 0;  // 0: until the window is closed
    std::string screenshot;   // the last frame as a PNG file, when set
    bool autoplay = false;    // a bot plays, through the keys
    bool dropBot = false;     // the autoplay drops every shape at once instead of playing well
    bool log = false;         // the scene's developer traces on standard error
    bool mute = false;        // no sound for this run, over the stored choice
    engine::AdMode ads = engine::AdMode::Sim;  // how the simulated advertisements behave
    std::string prefs;   // the preference file; empty: the platform's own place
    std::string status;  // where the status record (scene/StatusRecord.h) goes on exit
    // For the kill tests only (not in the help): after every frame the stored best is raised
    // by one, so that the preference file is written all the time.
    bool testBestWrites = false;
};

// What parsing decided: run with `options`, or stop at once with `exitStatus`, printing
// `message` (the help text on standard output for --help; otherwise one line saying what is
// wrong, for standard error).
struct ParsedCommandLine {
    std::optional<GameOptions> options;
    int exitStatus = 0;
    std::string message;
};

// Exit status of a command line that cannot be used.
inline constexpr int kExitBadOption = 2;

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace tessfall::game
