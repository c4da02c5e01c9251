// tessfall for the browser: the whole app (the game session, as the desktop runs it: the game
// scene, its menus and the main manager) on the web backend (WebGL 1), served at / as
// index.html with tessfall.js + .wasm. What the page and the program agree on is in
// web/README.md: the page options (PageOptions.h; a bad value is ignored with one console
// line), the status hook and its fields, the page's ad placements.
//
// Advertising: a page that defines window.adBreak shows the interstitial and the rewarded
// advertisement itself (AdBreakAds through PageAdPlacement); otherwise, and for the banner, the
// simulated package in the ?ads mode does.
//
// For automatic checks the page gets window.tessfall.status(): the app's status record
// (scene/StatusRecord.h, the desktop's --status record) as a fresh object on each call, read
// between frames; it changes nothing. The page's record adds what its tests wait for, since
// a browser's frames come at whatever rate the machine allows: the frame time run so far, the
// time before an interstitial may show and the simulated package's full-screen card.

#include "app/autoplay/Autoplay.h"
#include "app/game_web/PageAdPlacement.h"
#include "app/game_web/PageOptions.h"
#include "bots/ShapeDraws.h"
#include "core/FloatText.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/web/ConsoleLog.h"
#include "engine/web/WebApp.h"
#include "logic/ShapeRandom.h"
#include "scene/GameSession.h"
#include "scene/TraceLog.h"
#include "shell/AdManager.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>

// clang-format off
// location.search's length in UTF-8 bytes, and the text itself into out (outSize bytes with the
// terminating zero). Both read the same text: nothing can change it between two calls in one task.
EM_JS(int, tessfall_page_query_length, (), {
    return lengthBytesUTF8(window.location.search || "");
});

EM_JS(void, tessfall_page_query, (char* out, int outSize), {
    stringToUTF8(window.location.search || "", out, outSize);
});

EM_JS(int, tessfall_page_prefers_dark, (), {
    return window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
});

// A device whose main pointer is a finger, or that takes touches at all: the first game's hints
// speak of touch until a key is pressed.
EM_JS(int, tessfall_page_has_touch, (), {
    const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    return coarse || navigator.maxTouchPoints > 0 ? 1 : 0;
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

// What the page's frames use after main has returned; never destroyed (the page's end ends
// the process, and a quit only stops the frames).
struct WebGame {
    game::PageOptions options;
    std::optional<bots::ShapeDraws> draws;
    std::optional<game::Autoplay> autoplay;
    engine::web::ConsoleLog console;
    std::optional<scene::TraceLog> traces;  // the scene's, on the console with ?log=1
    game::PageAdPlacement pagePlacement;
    std::optional<scene::GameSession> session;
    bool wasOver = false;
    double frameTime = 0.0;  // seconds: the frames' frame times added up
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// The whole query, however long: an option anywhere in it counts, and none is read cut short.
std::string ReadQuery() {
    const int length = tessfall_page_query_length();
    std::string query(static_cast<std::size_t>(length) + 1, '\0');
    tessfall_page_query(query.data(), length + 1);
    query.resize(static_cast<std::size_t>(length));
    return query;
}

// The session on this page: the sound as ?mute says (otherwise as stored), the simulated
// advertising package in the ?ads mode, under the page's own placements when it offers them.
void StartSession(WebGame& g, engine::FrameLoop& loop, std::uint32_t seed) {
    scene::GameSession::Settings settings;
    settings.scene.tess = scene::StartingTiling(loop.GetPreferences(), g.options.tess);
    settings.scene.scheme = scene::StartingScheme(
        loop.GetPreferences(), g.options.scheme,
        tessfall_page_prefers_dark() != 0 ? ColorScheme::Scheme::DARK : ColorScheme::Scheme::LIGHT);
    settings.scene.newGameRandomSource = [&g] { return g.draws->Source(); };
    settings.scene.muted = g.options.muted;
    settings.scene.firstInput =
        tessfall_page_has_touch() != 0 ? scene::InputKind::Touch : scene::InputKind::Keys;
    settings.ads.mode = g.options.ads;
    settings.ads.seed = seed;
    if (game::PageAdPlacement::IsOffered()) {
        settings.pagePlacement = &g.pagePlacement;
        g.console.Write(
            "ads: the page's adBreak shows the interstitial and the rewarded advertisement");
    }
    g.session.emplace(loop, settings);
}

void AfterFrame(engine::FrameLoop& loop) {
    WebGame& g = Game();
    g.frameTime += loop.DeltaTime();
    FallGameBehaviour& game = g.session->Game();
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

// The status record with the page's own fields after the record's last one.
std::string PageStatus(const WebGame& g) {
    std::string json = g.session->Status();
    json.pop_back();  // the record's closing brace
    json += ", \"time\": ";
    AppendShortestDouble(json, g.frameTime);
    json += ", \"timeToNextAd\": ";
    AppendShortestFloat(json, AdManager::TimeToNextAd());
    json += ", \"adCard\": ";
    const engine::SimulatedAds* simulated = g.session->Simulated();
    if (simulated != nullptr && simulated->IsFullScreenShowing()) {
        json += simulated->IsCloseButtonActive() ? "{\"closable\": true}" : "{\"closable\": false}";
    } else {
        json += "null";
    }
    json += '}';
    return json;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tessfall_status_json() {
    const WebGame& g = Game();
    static std::string json;
    json = g.session ? PageStatus(g) : std::string("null");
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
    g.traces.emplace(g.console, options.log);
    app.backend.sceneLog = &*g.traces;
    // One draw sequence for the page's life, game after game; the autoplay's trials freeze it.
    const std::uint32_t seed = options.seed.value_or(ShapeRandom::ClockSeed());
    g.draws.emplace(seed, std::vector<int>{}, bots::ShapeDraws::Recording::Off);
    if (options.autoplay != game::PageOptions::Autoplay::Off) {
        g.autoplay.emplace(*g.draws, options.autoplay == game::PageOptions::Autoplay::Drop
                                         ? game::Autoplay::Player::Drop
                                         : game::Autoplay::Player::Greedy);
    }

    engine::AppHooks hooks;
    hooks.buildScene = [&g, seed, ignored = parsed.ignored](engine::FrameLoop& loop) {
        for (const std::string& line : ignored) {
            g.console.Write(line);
        }
        StartSession(g, loop, seed);
        tessfall_install_status_hook();
    };
    hooks.afterFrame = AfterFrame;
    return engine::web::RunWebApp(app, hooks);
}
