// tessfall-sandbox for the browser: the engine sandbox on the web backend (WebGL 1), served as
// sandbox.html with tessfall-sandbox.js + .wasm. Page parameters:
//   ?tiles=N   adds a field of N turning tiles behind the scene, a load for frame times.
// For automatic checks it publishes window.tessfallSandbox: the colour probes and the press
// box in CSS pixels of the page, the text of the release counter, and the engine's input state
// (finger count, primary button, pointer in CSS pixels, held keys as Key values), the screen
// metrics the engine was given (drawable pixels, display scale, safe area x, y, width, height in
// drawable pixels from the bottom-left), the longest frame time so far, whether the engine sees
// the app in the foreground and how many frames saw it away. It also counts its runs in the
// preference store ("sandboxRuns"), so a reload shows whether the store kept the value. Keys
// put into window.tessfallSandboxKeys ([{key: Key value, down: bool}, ...]) are injected through
// the backend, one per frame, as an automatic player would press them.

#include "app/sandbox/SandboxScene.h"
#include "app/sandbox_web/TileField.h"
#include "engine/scene/Backend.h"
#include "engine/web/WebApp.h"
#include "platform/SceneObject.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The next key the page asks to inject as key * 2 + down, or -1 when there is none.
EM_JS(int, tessfall_take_sandbox_key, (), {
    var keys = window.tessfallSandboxKeys;
    if (!keys || !keys.length)
        return -1;
    var next = keys.shift();
    return next.key * 2 + (next.down ? 1 : 0);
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
        std::snprintf(longest, sizeof longest, ",\"longestFrame\":%.4f", longestFrame_);
        json += longest;
        framesAway_ += engine.IsInForeground() ? 0 : 1;
        json += engine.IsInForeground() ? ",\"foreground\":true" : ",\"foreground\":false";
        json += ",\"framesAway\":" + std::to_string(framesAway_) + "}";
        if (json != published_) {
            published_ = json;
            tessfall_publish_sandbox(json.data(), static_cast<int>(json.size()));
        }
    }

  private:
    std::string published_;
    float longestFrame_ = 0.0f;  // seconds
    long long framesAway_ = 0;
};

// Injects the keys the page queued, one per frame, through the backend's input path.
class InjectPageKeys final : public Component {
  public:
    explicit InjectPageKeys(engine::Backend& backend) : backend_(&backend) {}
    void Update() override {
        const int next = tessfall_take_sandbox_key();
        if (next >= 0 && next / 2 < static_cast<int>(Key::Count)) {
            backend_->InjectKey(static_cast<Key>(next / 2), next % 2 == 1);
        }
    }

  private:
    engine::Backend* backend_;
};

void BuildPage(engine::FrameLoop& loop) {
    PreferenceStore& prefs = loop.GetPreferences();
    const int runs = prefs.GetInt("sandboxRuns", 0) + 1;
    prefs.SetInt("sandboxRuns", runs);
    prefs.Save();
    loop.GetLog().Write("sandbox: run " + std::to_string(runs));

    sandbox::BuildSandboxScene(loop);
    const int tiles = std::min(tessfall_query_int("tiles", 0), 20000);
    if (tiles > 0) {
        sandbox::AddTileField(loop, tiles);
        loop.GetLog().Write("sandbox: tile field of " + std::to_string(tiles));
    }
    SceneObject& page = loop.GetScene().CreateObject("page");
    page.AddComponent<FitLayoutToScreen>();
    page.AddComponent<PublishForChecks>();
    page.AddComponent<InjectPageKeys>(loop.GetBackend());
}

}  // namespace

int main() {
    engine::web::WebAppOptions options;
    options.name = "sandbox";
    engine::AppHooks hooks;
    hooks.buildScene = BuildPage;
    return engine::web::RunWebApp(options, hooks);
}
