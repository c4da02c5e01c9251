// tessfall-sandbox: the engine sandbox in a desktop window (SDL2, GLES2).
//   tessfall-sandbox [--frames N] [--screenshot FILE.png]
// --frames N quits after N frames; --screenshot writes the last frame drawn as a PNG file
// (with --frames, the N-th; otherwise the one drawn when the window is closed).

#include "app/sandbox/SandboxScene.h"
#include "engine/gl/GlRenderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sdl/SdlBackend.h"

#include <stb_image_write.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Arguments {
    long long frames = 0;  // 0: until the window is closed
    std::string screenshot;
};

constexpr const char* kUsage = "usage: tessfall-sandbox [--frames N] [--screenshot FILE.png]\n";

bool Parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), out.frames);
            if (error != std::errc() || end != value.data() + value.size() || out.frames < 1) {
                std::fprintf(stderr, "--frames needs a whole number of at least 1\n");
                return false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            out.screenshot = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

bool SaveScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    const std::vector<std::uint8_t> pixels =
        tessfall::engine::GlRenderer::ReadPixels(width, height);
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tessfall;
    Arguments args;
    if (!Parse(argc, argv, args)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    engine::SdlBackend::Options options;
    options.window.title = "Tessfall sandbox";
    options.window.width = sandbox::kWindowWidth;
    options.window.height = sandbox::kWindowHeight;
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create(options, error);
    if (!backend) {
        std::fprintf(stderr, "tessfall-sandbox: %s\n", error.c_str());
        return 1;
    }

    engine::FrameLoop loop(*backend);
    sandbox::BuildSandboxScene(loop);

    long long frames = 0;
    bool screenshotFailed = false;
    backend->Run([&] {
        loop.RunFrame();
        ++frames;
        const bool last = backend->IsQuitRequested() || (args.frames > 0 && frames >= args.frames);
        // Read back before the backend presents: afterwards the back buffer is undefined.
        if (last && !args.screenshot.empty()) {
            const ScreenMetrics& screen = loop.GetScreen();
            if (!SaveScreenshot(args.screenshot, screen.width, screen.height)) {
                std::fprintf(stderr, "tessfall-sandbox: cannot write %s\n",
                             args.screenshot.c_str());
                screenshotFailed = true;
            }
        }
        if (last) {
            backend->RequestQuit();
        }
    });
    return screenshotFailed ? 1 : 0;
}
