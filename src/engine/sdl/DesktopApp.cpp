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

// Where the encoder's bytes go, and the first write's failure (an errno value).
struct PngSink {
    std::FILE* file = nullptr;
    int error = 0;
};

void WriteToSink(void* context, void* data, int size) {
    PngSink& sink = *static_cast<PngSink*>(context);
    if (sink.error == 0 && size > 0 &&
        std::fwrite(data, 1, static_cast<std::size_t>(size), sink.file) !=
            static_cast<std::size_t>(size)) {
        sink.error = errno != 0 ? errno : EIO;
    }
}

// Writes the drawable as a PNG file; false with the reason when the file cannot be opened, a
// write or the close fails (a full disk may take the last bytes only at the close). A regular
// file left part-written is removed; a device or a pipe is left as it is.
bool SaveScreenshot(const std::string& path, int width, int height, std::string& reason) {
    if (width <= 0 || height <= 0) {
        reason = "the drawable is empty";
        return false;
    }
    const std::vector<std::uint8_t> pixels = GlRenderer::ReadPixels(width, height);
    PngSink sink;
    sink.file = std::fopen(path.c_str(), "wb");
    if (sink.file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    errno = 0;
    const bool encoded =
        stbi_write_png_to_func(WriteToSink, &sink, width, height, 4, pixels.data(), width * 4) != 0;
    if (std::fclose(sink.file) != 0 && sink.error == 0) {
        sink.error = errno != 0 ? errno : EIO;
    }
    if (encoded && sink.error == 0) {
        return true;
    }
    reason = sink.error != 0 ? std::strerror(sink.error) : "the picture could not be encoded";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) {
        std::filesystem::remove(path, ignored);
    }
    return false;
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
            // A frame that drew nothing left the back buffer as the last present did: the
            // picture it shows is drawn again to be read.
            if (!loop.LastFrameDrawn()) {
                loop.DrawAgain();
            }
            const ScreenMetrics& screen = loop.GetScreen();
            std::string failure;
            if (!SaveScreenshot(options.screenshotPath, screen.width, screen.height, failure)) {
                std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", name,
                             options.screenshotPath.c_str(), failure.c_str());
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
