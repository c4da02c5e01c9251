// tessfall for the browser: the game on the web backend (WebGL 1), served at / as index.html
// with tessfall.js + .wasm. Page options (PageOptions.h): ?tess=Tri1|Hexa2, ?scheme=light|dark
// (default: the page's prefers-color-scheme), ?ads=MODE, ?seed=N, ?autoplay=1|drop, ?dpr=R (the
// drawing buffer's highest pixel ratio, 2 by default), ?log=1 (the scene's traces on the
// console). A bad value is ignored with one console line.
//
// For automatic checks the page gets window.tessfall.status(): the game's status record as a
// fresh object on each call, read from the engine between frames; it changes nothing.

#include "app/game/Autoplay.h"
#include "app/game_web/PageOptions.h"
#include "app/game_web/PageStatus.h"
#include "bots/ShapeDraws.h"
#include "engine/web/ConsoleLog.h"
#include "engine/web/WebApp.h"
#include "logic/ShapeRandom.h"
#include "scene/GameScene.h"

#include <emscripten/emscripten.h>

#include <array>
#include <optional>
#include <string>

// clang-format off
// location.search into out (truncated to outSize - 1 bytes); its full length in UTF-8 bytes.
EM_JS(int, tessfall_page_query, (char* out, int outSize), {
    var query = window.location.search || "";
    stringToUTF8(query, out, outSize);
    return lengthBytesUTF8(query);
});

EM_JS(int, tessfall_page_prefers_dark, (), {
    return window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
});

// window.tessfall: frozen, so a page script cannot swap what tests read.
EM_JS(void, tessfall_install_status_hook, (), {
    window.tessfall = Object.freeze({
        status: function() { return JSON.parse(UTF8ToString(_tessfall_status_json())); }
    });
});
// clang-format on

namespace {

using namespace tessfall;

// Longer than any query the options can use; a longer one is cut (and its tail ignored).
constexpr int kQueryBufferSize = 2048;

// The scene's traces, on the console with ?log=1, dropped otherwise.
class TraceLog final : public DebugLog {
  public:
    explicit TraceLog(bool show) : show_(show) {}
    void Write(std::string_view line) override {
        if (show_) {
            console_.Write(line);
        }
    }

  private:
    engine::web::ConsoleLog console_;
    bool show_;
};

// What the page's frames use after main has returned.
struct WebGame {
    game::PageOptions options;
    std::optional<bots::ShapeDraws> draws;
    std::optional<game::Autoplay> autoplay;
    std::optional<TraceLog> traces;
    std::optional<scene::GameScene> scene;
    game::PageStatus status;
    engine::FrameLoop* loop = nullptr;
    bool wasOver = false;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

std::string ReadQuery() {
    std::array<char, kQueryBufferSize> buffer{};
    const int length = tessfall_page_query(buffer.data(), kQueryBufferSize);
    return std::string(
        buffer.data(),
        static_cast<std::size_t>(length < kQueryBufferSize ? length : kQueryBufferSize - 1));
}

void AfterFrame(engine::FrameLoop& loop) {
    WebGame& g = Game();
    FallGameBehaviour& game = *g.scene->game;
    g.status.AfterFrame(game);
    // A closed tab loses nothing: the best is stored the moment a game ends, not when its
    // game-over menu comes.
    const bool over = game.IsGameOver();
    if (over && !g.wasOver) {
        game.GetBest();
    }
    g.wasOver = over;
    if (g.autoplay) {
        g.autoplay->AfterFrame(game, loop.GetBackend());
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tessfall_status_json() {
    WebGame& g = Game();
    static std::string json;
    json = g.scene ? g.status.Json(*g.loop, *g.scene->game) : std::string("null");
    return json.c_str();
}

int main() {
    WebGame& g = Game();
    const game::ParsedPageOptions parsed = game::ParsePageOptions(ReadQuery());
    g.options = parsed.options;
    const game::PageOptions& options = g.options;

    engine::web::WebAppOptions app;
    app.name = "tessfall";
    app.backend.maxPixelRatio = options.maxPixelRatio;
    g.traces.emplace(options.log);
    app.backend.sceneLog = &*g.traces;
    g.draws.emplace(options.seed.value_or(ShapeRandom::ClockSeed()), std::vector<int>{});
    if (options.autoplay != game::PageOptions::Autoplay::Off) {
        g.autoplay.emplace(*g.draws);
    }

    engine::AppHooks hooks;
    hooks.buildScene = [&g, ignored = parsed.ignored](engine::FrameLoop& loop) {
        engine::web::ConsoleLog console;
        for (const std::string& line : ignored) {
            console.Write(line);
        }
        scene::GameSceneSettings settings;
        settings.tess = g.options.tess;
        settings.scheme = g.options.scheme.value_or(tessfall_page_prefers_dark() != 0
                                                        ? ColorScheme::Scheme::DARK
                                                        : ColorScheme::Scheme::LIGHT);
        settings.newGameRandomSource = [&g] { return g.draws->Source(); };
        g.loop = &loop;
        g.scene = scene::BuildGameScene(loop, settings);
        tessfall_install_status_hook();
    };
    hooks.afterFrame = AfterFrame;
    return engine::web::RunWebApp(app, hooks);
}
