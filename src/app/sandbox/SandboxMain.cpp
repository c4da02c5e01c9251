// tessfall-sandbox: the engine sandbox in a desktop window (SDL2, GLES2).
//   tessfall-sandbox [--frames N] [--screenshot FILE.png]
// --frames N quits after N frames; --screenshot writes the last frame drawn as a PNG file
// (with --frames, the N-th; otherwise the one drawn when the window is closed).

#include "app/sandbox/SandboxScene.h"
#include "engine/sdl/DesktopApp.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: tessfall-sandbox [--frames N] [--screenshot FILE.png]\n";

bool Parse(int argc, char** argv, tessfall::engine::DesktopAppOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), out.frameLimit);
            if (error != std::errc() || end != value.data() + value.size() || out.frameLimit < 1) {
                std::fprintf(stderr, "--frames needs a whole number of at least 1\n");
                return false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            out.screenshotPath = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tessfall;
    engine::DesktopAppOptions options;
    options.programName = "tessfall-sandbox";
    options.backend.window.title = "Tessfall sandbox";
    options.backend.window.width = sandbox::kWindowWidth;
    options.backend.window.height = sandbox::kWindowHeight;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return engine::kExitBadOption;
    }
    engine::AppHooks hooks;
    hooks.buildScene = [](engine::FrameLoop& loop) { sandbox::BuildSandboxScene(loop); };
    return engine::RunDesktopApp(options, hooks);
}
