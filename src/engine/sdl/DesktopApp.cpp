#include "engine/sdl/DesktopApp.h"

#include "engine/gl/GlRenderer.h"
#include "engine/scene/FrameLoop.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace tessfall::engine {
namespace {

bool SaveScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    const std::vector<std::uint8_t> pixels = GlRenderer::ReadPixels(width, height);
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace

bool CanWriteFile(const std::string& path, std::string& reason) {
    std::error_code ignored;
    const bool existed = std::filesystem::exists(path, ignored);
    if (existed && std::filesystem::is_directory(path, ignored)) {
        reason = "it is a folder";
        return false;
    }
    // Appending changes nothing in a file that is there and creates one that is not.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    if (!existed) {
        std::filesystem::remove(path, ignored);
    }
    return true;
}

int RunDesktopApp(const DesktopAppOptions& options, const AppHooks& hooks) {
    const char* name = options.programName.c_str();
    std::string reason;
    if (!options.screenshotPath.empty() && !CanWriteFile(options.screenshotPath, reason)) {
        std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name,
                     options.screenshotPath.c_str(), reason.c_str());
        return kExitBadOption;
    }

    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(options.backend, error);
    if (!backend) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return kExitFailed;
    }
    FrameLoop loop(*backend);
    hooks.buildScene(loop);

    std::int64_t frames = 0;
    bool screenshotFailed = false;
    backend->Run([&] {
        loop.RunFrame();
        ++frames;
        if (options.frameLimit > 0 && frames >= options.frameLimit) {
            backend->RequestQuit();
        }
        if (hooks.afterFrame) {
            hooks.afterFrame(loop);
        }
        // Read back before the backend presents: afterwards the back buffer is undefined.
        if (backend->IsQuitRequested() && !options.screenshotPath.empty()) {
            const ScreenMetrics& screen = loop.GetScreen();
            if (!SaveScreenshot(options.screenshotPath, screen.width, screen.height)) {
                std::fprintf(stderr, "%s: cannot write the screenshot %s\n", name,
                             options.screenshotPath.c_str());
                screenshotFailed = true;
            }
        }
    });
    if (hooks.beforeTeardown) {
        hooks.beforeTeardown(loop);
    }
    return screenshotFailed ? kExitFailed : kExitDone;
}

}  // namespace tessfall::engine
