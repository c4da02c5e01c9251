// tessfall-sandbox for the browser: the engine sandbox on the web backend (WebGL 1), served as
// sandbox.html with tessfall-sandbox.js + .wasm. Page parameters:
//   ?tiles=N   adds a field of N turning tiles behind the scene, a load for frame times.
// For automatic checks it publishes window.tessfallSandbox: the colour probes and the press
// box in CSS pixels of the page, the text of the release counter, and the engine's input state
// (finger count, primary button, pointer in CSS pixels, held keys as Key values), the screen
// metrics the engine was given (drawable pixels, display scale, safe area x, y, width, height in
// drawable pixels from the bottom-left) and the longest frame time so far. It also counts
// its runs in the preference store ("sandboxRuns"), so a reload shows whether the store kept the
// value.

#include "app/sandbox/SandboxScene.h"
#include "app/sandbox_web/TileField.h"
#include "engine/gl/GlRenderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/web/ConsoleLog.h"
#include "engine/web/EmbeddedFont.h"
#include "engine/web/WebBackend.h"
#include "platform/SceneObject.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// clang-format off
// The page's query parameter `name` as an integer; fallback when absent or not a number.
EM_JS(int, tessfall_query_int, (const char* name, int fallback), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    var number = value === null ? NaN : parseInt(value, 10);
    return isFinite(number) ? number : fallback;
});

EM_JS(void, tessfall_publish_sandbox, (const char* json, int length), {
    window.tessfallSandbox = JSON.parse(UTF8ToString(json, length));
});
// clang-format on

namespace {

using namespace tessfall;

// Drawable pixels (origin bottom-left) to the page's CSS pixels (origin top-left).
struct CssPoint {
    double x;
    double y;
};
CssPoint ToCss(const Engine& engine, Vec2 world) {
    const Vec3 screen = engine.GetMainCamera().WorldToScreen(Vec3(world, 0.0f));
    const ScreenMetrics& metrics = engine.GetScreen();
    const double scale = metrics.displayScale > 0.0f ? metrics.displayScale : 1.0;
    return {screen.x / scale, (metrics.height - screen.y) / scale};
}

int Byte(float component) {
    return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, component)) * 255.0f));
}

SceneObject* FindRoot(Scene& scene, std::string_view name) {
    for (int i = 0; i < scene.RootCount(); ++i) {
        if (scene.GetRoot(i).GetName() == name) {
            return &scene.GetRoot(i);
        }
    }
    return nullptr;
}

// The sandbox is laid out for a 4:3 window, 14 × 10 world units. A phone held upright is far
// narrower: widen the camera's view until the whole layout fits, whatever the screen's shape.
class FitLayoutToScreen final : public Component {
  public:
    void Update() override {
        const ScreenMetrics& screen = GetEngine().GetScreen();
        if (screen.width <= 0 || screen.height <= 0) {
            return;
        }
        const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
        GetEngine().GetMainCamera().SetOrthographicSize(
            std::fmax(sandbox::kCameraHalfHeight, kLayoutHalfWidth / aspect));
    }

  private:
    static constexpr float kLayoutHalfWidth = 7.0f;
};

// Publishes window.tessfallSandbox whenever what it holds changes (layout or counter).
class PublishForChecks final : public Component {
  public:
    void Update() override {
        Engine& engine = GetEngine();
        std::string json = "{\"probes\":[";
        bool first = true;
        for (const sandbox::ColorProbe& probe : sandbox::kColorProbes) {
            const CssPoint at = ToCss(engine, probe.world);
            char entry[192];
            std::snprintf(entry, sizeof entry,
                          "%s{\"what\":\"%s\",\"x\":%.2f,\"y\":%.2f,\"rgb\":[%d,%d,%d]}",
                          first ? "" : ",", probe.what, at.x, at.y, Byte(probe.color.r),
                          Byte(probe.color.g), Byte(probe.color.b));
            json += entry;
            first = false;
        }
        json += "]";
        if (SceneObject* box = FindRoot(engine.GetScene(), "press box")) {
            const Vec3 p = box->WorldPosition();
            const CssPoint at = ToCss(engine, {p.x, p.y});
            char entry[96];
            std::snprintf(entry, sizeof entry, ",\"box\":{\"x\":%.2f,\"y\":%.2f}", at.x, at.y);
            json += entry;
        }
        if (SceneObject* count = FindRoot(engine.GetScene(), "release count")) {
            // The counter's text is plain ASCII without quotes or backslashes.
            json += ",\"releases\":\"" + count->GetTextLabel()->Text() + "\"";
        }
        // What the engine's input state holds now: finger count, primary button, held keys.
        const Input& input = engine.GetInput();
        json += ",\"touches\":" + std::to_string(input.TouchCount());
        json += input.IsPointerHeld() ? ",\"held\":true" : ",\"held\":false";
        const Vec2 pointer = input.PointerPosition();
        const double scale =
            engine.GetScreen().displayScale > 0.0f ? engine.GetScreen().displayScale : 1.0;
        char at[96];
        std::snprintf(at, sizeof at, ",\"pointer\":{\"x\":%.2f,\"y\":%.2f}", pointer.x / scale,
                      (engine.GetScreen().height - pointer.y) / scale);
        json += at;
        const ScreenMetrics& screen = engine.GetScreen();
        char metrics[192];
        std::snprintf(metrics, sizeof metrics,
                      ",\"screen\":{\"width\":%d,\"height\":%d,\"scale\":%.3f,"
                      "\"safe\":[%.1f,%.1f,%.1f,%.1f]}",
                      screen.width, screen.height, screen.displayScale, screen.safeArea.x,
                      screen.safeArea.y, screen.safeArea.width, screen.safeArea.height);
        json += metrics;
        json += ",\"keys\":[";
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
            if (input.IsKeyHeld(static_cast<Key>(k))) {
                json += (json.back() == '[' ? "" : ",") + std::to_string(k);
            }
        }
        json += "]";
        // The longest frame time the engine has reported: after a hidden page comes back it
        // must be the cap, not the time spent hidden.
        longestFrame_ = std::fmax(longestFrame_, engine.DeltaTime());
        char longest[48];
        std::snprintf(longest, sizeof longest, ",\"longestFrame\":%.4f}", longestFrame_);
        json += longest;
        if (json != published_) {
            published_ = json;
            tessfall_publish_sandbox(json.data(), static_cast<int>(json.size()));
        }
    }

  private:
    std::string published_;
    float longestFrame_ = 0.0f;  // seconds
};

}  // namespace

int main() {
    engine::web::ConsoleLog startLog;
    std::string rendererError;
    auto makeRenderer = [&startLog, &rendererError]() -> std::unique_ptr<engine::RenderDevice> {
        std::string warning;
        std::unique_ptr<engine::GlRenderer> renderer =
            engine::GlRenderer::Create(engine::web::EmbeddedFont(), rendererError, warning);
        if (!warning.empty()) {
            startLog.Write("sandbox: " + warning);
        }
        return renderer;
    };
    std::string error;
    // Both live for the rest of the page: the browser runs the frame loop after main returns.
    static std::unique_ptr<engine::web::WebBackend> backend =
        engine::web::WebBackend::Create(makeRenderer, error);
    if (!backend) {
        startLog.Write("sandbox: cannot start: " + error +
                       (rendererError.empty() ? "" : " (" + rendererError + ")"));
        engine::web::WebBackend::ShowPageMessage(
            "Tessfall cannot start",
            "This browser offers WebGL, but the game could not set up its graphics. "
            "Try reloading the page or another browser.");
        return 1;
    }
    static engine::FrameLoop loop(*backend);

    PreferenceStore& prefs = loop.GetPreferences();
    const int runs = prefs.GetInt("sandboxRuns", 0) + 1;
    prefs.SetInt("sandboxRuns", runs);
    prefs.Save();
    loop.GetLog().Write("sandbox: run " + std::to_string(runs));

    sandbox::BuildSandboxScene(loop);
    const int tiles = tessfall_query_int("tiles", 0);
    if (tiles > 0) {
        sandbox::AddTileField(loop, std::min(tiles, 20000));
        loop.GetLog().Write("sandbox: tile field of " + std::to_string(std::min(tiles, 20000)));
    }
    SceneObject& page = loop.GetScene().CreateObject("page");
    page.AddComponent<FitLayoutToScreen>();
    page.AddComponent<PublishForChecks>();

    loop.Run();  // does not return
    return 0;
}
