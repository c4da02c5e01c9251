// tessfall for the browser: the whole app (the game scene, its menus and the main manager, as
// BuildGameApp makes them for the desktop) on the web backend (WebGL 1), served at / as
// index.html with tessfall.js + .wasm. Page options (PageOptions.h): ?tess=Tri1|Hexa2,
// ?scheme=light|dark (default: the page's prefers-color-scheme), ?ads=MODE, ?seed=N,
// ?autoplay=1|drop, ?dpr=R (the drawing buffer's highest pixel ratio, 2 by default), ?log=1
// (the scene's traces on the console), ?mute=1|0 (sound off or on for this visit). A bad value
// is ignored with one console line.
//
// Advertising: a page that defines window.adBreak shows the interstitial and the rewarded
// advertisement itself (AdBreakAds through PageAdPlacement); otherwise, and for the banner, the
// simulated package in the ?ads mode does.
//
// For automatic checks the page gets window.tessfall.status(): the app's status record
// (scene/StatusRecord.h, the desktop's --status record) as a fresh object on each call, read
// between frames; it changes nothing.

#include "app/game/Autoplay.h"
#include "app/game_web/PageOptions.h"
#include "bots/ShapeDraws.h"
#include "engine/ads/AdBreakAds.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/web/ConsoleLog.h"
#include "engine/web/PageAdPlacement.h"
#include "engine/web/WebApp.h"
#include "logic/ShapeRandom.h"
#include "scene/Shell.h"
#include "scene/StatusRecord.h"
#include "shell/AdManager.h"

#include <emscripten/emscripten.h>

#include <array>
#include <memory>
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

// What the page's frames use after main has returned; never destroyed (the page's end ends
// the process, and a quit only stops the frames).
struct WebGame {
    game::PageOptions options;
    std::optional<bots::ShapeDraws> draws;
    std::optional<game::Autoplay> autoplay;
    std::optional<TraceLog> traces;
    std::unique_ptr<engine::SimulatedAds> simulatedAds;
    engine::web::PageAdPlacement pagePlacement;
    std::unique_ptr<engine::AdBreakAds> pageAds;
    std::optional<AdManager::Connection> adConnection;
    std::optional<scene::GameApp> app;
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

// The advertising package for this page, connected to the advertising manager before the
// main manager's creation (which prepares the advertisements).
void SetUpAdvertising(WebGame& g, engine::FrameLoop& loop, std::uint32_t seed) {
    engine::SimulatedAds::Options adOptions;
    adOptions.mode = g.options.ads;
    adOptions.seed = seed;
    g.simulatedAds = std::make_unique<engine::SimulatedAds>(loop, adOptions);
    AdvertisingPackage* package = g.simulatedAds.get();
    if (engine::web::PageAdPlacement::IsOffered()) {
        g.pageAds = std::make_unique<engine::AdBreakAds>(loop, g.pagePlacement, *g.simulatedAds);
        package = g.pageAds.get();
        engine::web::ConsoleLog().Write(
            "ads: the page's adBreak shows the interstitial and the rewarded advertisement");
    }
    g.adConnection.emplace(AdManager::SetUp(loop, *package));
}

void AfterFrame(engine::FrameLoop& loop) {
    WebGame& g = Game();
    FallGameBehaviour& game = *g.app->game.game;
    // A closed tab loses nothing: the best is stored the moment a game ends, not only when its
    // game-over menu comes (a continue offer may stand in between).
    const bool over = game.IsGameOver();
    if (over && !g.wasOver) {
        game.GetBest();
    }
    g.wasOver = over;
    // At a game over the autoplay leaves the continue offer and the game-over menu to the
    // player (the desktop's declines them, to end its run on the menu).
    if (g.autoplay && !over) {
        g.autoplay->AfterFrame(game, loop.GetBackend());
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tessfall_status_json() {
    WebGame& g = Game();
    static std::string json;
    json = g.app ? scene::StatusRecord(*g.loop, g.options.tess, *g.app->game.game,
                                       *g.app->shell.manager)
                 : std::string("null");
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
    // One draw sequence for the page's life, game after game; the autoplay's trials freeze it.
    const std::uint32_t seed = options.seed.value_or(ShapeRandom::ClockSeed());
    g.draws.emplace(seed, std::vector<int>{});
    if (options.autoplay != game::PageOptions::Autoplay::Off) {
        g.autoplay.emplace(*g.draws, options.autoplay == game::PageOptions::Autoplay::Drop
                                         ? game::Autoplay::Player::Drop
                                         : game::Autoplay::Player::Greedy);
    }

    engine::AppHooks hooks;
    hooks.buildScene = [&g, seed, ignored = parsed.ignored](engine::FrameLoop& loop) {
        engine::web::ConsoleLog console;
        for (const std::string& line : ignored) {
            console.Write(line);
        }
        g.loop = &loop;
        SetUpAdvertising(g, loop, seed);
        scene::GameSceneSettings settings;
        settings.tess = g.options.tess;
        settings.scheme = g.options.scheme.value_or(tessfall_page_prefers_dark() != 0
                                                        ? ColorScheme::Scheme::DARK
                                                        : ColorScheme::Scheme::LIGHT);
        settings.newGameRandomSource = [&g] { return g.draws->Source(); };
        settings.muted = g.options.muted;
        g.app = scene::BuildGameApp(loop, settings);
        tessfall_install_status_hook();
    };
    hooks.afterFrame = AfterFrame;
    return engine::web::RunWebApp(app, hooks);
}
