// tessfall-frame-fill: where the game's fill goes. Plays the whole app headless (the scene, the
// menus and the simulated advertising package, as the desktop and the page build it) into each
// state — playing (the greedy autoplay), on the pause menu (Escape), on the game-over menu (the
// dropping player, with the banner up) — on the screens the benchmarks use, and lists the last
// frame's draw list as the renderer receives it: per item (consecutive items of one object
// merged) its object, queue, blending, depth write, vertices, the pixels it covers and what
// became of its fragments (FrameFill.h); then the frame's overdraw, the pixels by the number
// of writes they took, and the same per layer of the scene. --json writes every item of every
// state. Prints figures; changes nothing. With --pictures (in a build with SDL2, under a
// virtual X server large enough for the page's phone buffer) every frame is also drawn by the
// GL renderer in a window, and each state's last picture is written as a PNG file: scripted
// frames give the same pictures on every run, to compare before and after a change.

#include "FrameFill.h"
#include "app/autoplay/Autoplay.h"
#include "bots/ShapeDraws.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/GlyphAtlas.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/scene/SceneGraph.h"
#include "scene/GameSession.h"
#include "shell/MainManager.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#ifdef TESSFALL_FRAME_PICTURES
#include "engine/sdl/SdlWindow.h"

#include <stb_image_write.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace tessfall;

struct ScreenCase {
    std::string name;
    int width = 0;  // pixels
    int height = 0;
    float scale = 1.0f;  // pixels per density-independent unit
};

// The screens the desktop and the page benchmarks draw on.
const ScreenCase kScreens[] = {
    {"desktop-window", 390, 844, 1.0f},  // bench/desktop's window, the game's default size
    {"page-desktop", 1280, 800, 1.0f},   // page-cost.mjs's desktop viewport
    {"page-phone", 780, 1688, 2.0f},     // 390 × 844 at DPR 3, the buffer capped at 2
};

// The situations a frame is measured in; Capture decides how each is reached and when it is steady
// enough to stop.
enum class State { Play, Pause, Over };
const char* NameOf(State s) {
    return s == State::Play ? "play" : s == State::Pause ? "pause" : "over";
}

// The objects items come from, by the identity of their material or label: each renderer owns
// its material, so the pointer names the object.
struct ObjectNames {
    // Both tables are keyed by address, so they are good only while the scene they were collected
    // from is alive.
    std::unordered_map<const Material*, std::string> materials;
    std::unordered_map<const TextLabel*, std::string> labels;

    // Walks the tree depth first and joins names with slashes. Siblings with equal names get the
    // same path, which is what lets Print merge a run of like tiles into one row.
    void Collect(const engine::SceneNode& node, const std::string& parent) {
        const std::string path = parent.empty() ? node.GetName() : parent + "/" + node.GetName();
        if (const Renderer* r = node.GetRenderer()) {
            materials[&r->GetMaterial()] = path;
        }
        if (const TextLabel* l = node.GetTextLabel()) {
            labels[l] = path;
        }
        for (int i = 0; i < node.ChildCount(); ++i) {
            Collect(node.ChildNode(i), path);
        }
    }

    // The suffix keeps a label apart from a renderer on the same object. An item whose material or
    // label wasn't collected is shown as a question mark and not dropped, so paths stay in step
    // with items.
    std::string Of(const engine::DrawItem& item) const {
        if (item.kind == engine::DrawKind::Text) {
            const auto it = labels.find(item.text);
            return it != labels.end() ? it->second + " (text)" : "? (text)";
        }
        const auto it = materials.find(item.material);
        return it != materials.end() ? it->second : "?";
    }
};

// An object's path cut to its first two names: a root's child and everything under it (the
// menus hang under one anchor, the tiles under the board's game object).
std::string LayerOf(const std::string& path) {
    // "a/b/c" becomes "a/b", while "a" and "a/b" come back whole.
    const std::size_t first = path.find('/');
    if (first == std::string::npos) {
        return path;
    }
    const std::size_t second = path.find('/', first + 1);
    return second == std::string::npos ? path : path.substr(0, second);
}

// Everything the reports need, held by value, because the app and its scene are gone once Capture
// returns. paths[k] describes fill.items[k].
struct Captured {
    bench::FrameFill fill;
    std::vector<std::string> paths;  // per item
    std::string menu;                // the top menu's name, or "none"
    bool bannerShowing = false;
    std::int64_t frames = 0;
};

// Runs the app into `state` on `screen` and measures its last frame; every frame is drawn with
// `device` when it is set.
Captured Capture(const ScreenCase& screen, State state, Tess::TessTypes tess,
                 ColorScheme::Scheme scheme, const engine::GlyphAtlas* atlas,
                 engine::RenderDevice* device) {
    // The autoplay and the game's random source both refer to this object, so it is declared
    // before the session and the app and outlives them.
    bots::ShapeDraws draws(1, {});
    game::Autoplay autoplay(draws, state == State::Over ? game::Autoplay::Player::Drop
                                                        : game::Autoplay::Player::Greedy);
    // Empty until buildScene runs, because the session needs the frame loop that the app passes to
    // that hook.
    std::optional<scene::GameSession> session;
    engine::AppHooks hooks;
    hooks.buildScene = [&](engine::FrameLoop& loop) {
        scene::GameSession::Settings settings;
        settings.scene.tess = tess;
        settings.scene.scheme = scheme;
        settings.scene.newGameRandomSource = [&draws] { return draws.Source(); };
        session.emplace(loop, settings);
    };
    std::int64_t frame = 0;
    int settled = 0;
    hooks.afterFrame = [&](engine::FrameLoop& loop) {
        // Counts from 1 and is the only clock the steps below use, so they fall on the same frames
        // however fast the machine is.
        ++frame;
        engine::Backend& backend = loop.GetBackend();
        const MainManager& manager = session->Manager();
        const scene::Menus& menus = session->App().shell.menus;
        bool there = false;
        switch (state) {
            // Needs no settling time: the run ends at frame 1200 itself.
            case State::Play:
                autoplay.AfterFrame(session->Game(), backend);
                there = frame >= 1200;  // 20 s of play
                break;
            case State::Pause:
                // The equality makes this a single press and release. The player is never called
                // in this state, so nothing else is entered.
                if (frame == 60) {
                    backend.InjectKey(Key::Escape, true);
                    backend.InjectKey(Key::Escape, false);
                }
                there = manager.TopMenu() == menus.pause;
                break;
            case State::Over:
                autoplay.AfterFrame(session->Game(), backend);
                // Both conditions have to hold, so a menu that is up before its banner doesn't
                // start the countdown.
                there = manager.TopMenu() == menus.over && session->Simulated()->IsBannerShowing();
                break;
        }
        // A menu up for a second: its entrance is over and the pulse has come round.
        settled = there ? settled + 1 : 0;
        // The two menu states need 60 frames in a row, and one frame that misses the condition
        // starts the count again. The limit of 6000 ends a run that never gets there; its last
        // frame is still measured, and the menu name in the report shows where it stopped.
        if ((state == State::Play ? there : settled >= 60) || frame >= 6000) {
            backend.RequestQuit();
        }
    };
    // The session is declared before the app, so left to itself it would be destroyed after the
    // loop it was built on. Releasing it in this hook puts that order right.
    hooks.beforeTeardown = [&](engine::FrameLoop&) { session.reset(); };

    engine::HeadlessAppOptions options;
    options.screen.width = screen.width;
    options.screen.height = screen.height;
    // The safe area is the whole screen, so the layout is measured without insets.
    options.screen.safeArea = {0.0f, 0.0f, static_cast<float>(screen.width),
                               static_cast<float>(screen.height)};
    options.screen.displayScale = screen.scale;
    engine::HeadlessApp app(hooks, options);
    // Set before Run so that every frame reaches it; null when no pictures are wanted.
    app.Backend().SetRenderDevice(device);
    // One more than the hook's own limit, so the hook is what ends the run. The session is still
    // read below, so it has to survive until the app goes out of scope.
    app.Run(6001);

    Captured c;
    c.frames = frame;
    const MenuBehaviour* top = session->Manager().TopMenu();
    c.menu = top != nullptr ? top->GetSceneObject().GetName() : "none";
    c.bannerShowing = session->Simulated()->IsBannerShowing();
    engine::FrameLoop& loop = app.Loop();
    // Collected after the last frame, so the names come from the objects that exist when its draw
    // list is read.
    ObjectNames names;
    for (int i = 0; i < loop.Graph().RootCount(); ++i) {
        names.Collect(loop.Graph().RootNode(i), "");
    }
    c.fill = bench::MeasureFrameFill(loop.LastDrawList(), loop.LastFrameView(), atlas);
    // One path per item in list order, the order MeasureFrameFill also keeps, so both can be read
    // with one index.
    for (const engine::DrawItem& item : loop.LastDrawList().Items()) {
        c.paths.push_back(names.Of(item));
    }
    return c;
}

// An average per screen pixel, which passes 1 where items overlap; a frame without pixels gives 0
// instead of a division by zero.
double PerPixel(std::int64_t count, const bench::FrameFill& f) {
    return f.Pixels() > 0 ? static_cast<double>(count) / static_cast<double>(f.Pixels()) : 0.0;
}

// Totals over several items. Opaque writes are added for blended items only, so opaqueWrites +
// noEffect is the number of blended writes with alpha 0 or 1, the ones that needed no real mixing.
struct Sums {
    int items = 0;
    std::int64_t rasterised = 0, depthFailed = 0, written = 0, blendedWritten = 0, noEffect = 0,
                 replacedLater = 0, visible = 0, opaqueWrites = 0;
    void Add(const bench::ItemFill& i) {
        ++items;
        rasterised += i.rasterised;
        depthFailed += i.depthFailed;
        written += i.written;
        blendedWritten += i.blended ? i.written : 0;
        noEffect += i.noEffect;
        replacedLater += i.replacedLater;
        visible += i.Visible();
        opaqueWrites += i.blended ? i.opaqueWrites : 0;
    }
};

// What could change about an item without changing the picture.
std::string Remark(const bench::ItemFill& i) {
    // Tested first because an item that wrote nothing also has nothing visible, and would
    // otherwise get the next remark. An item with no fragments at all gets no remark.
    if (i.written == 0 && i.rasterised > 0) {
        return "all fragments dropped";
    }
    if (i.rasterised > 0 && i.Visible() == 0) {
        return "nothing in the picture: cut";
    }
    // Holds when no written fragment really mixes. With 100 writes, 100 opaque ones give the first
    // text; 60 opaque and 40 with alpha 0 give the second, as drawing those 40 unblended would
    // change the picture.
    if (i.blended && i.written > 0 && i.opaqueWrites + i.noEffect == i.written) {
        return i.noEffect == 0 ? "blended, alpha 1 everywhere: opaque" : "blended, alpha 0 or 1";
    }
    return "";
}

// Prints one state's report in two parts: a row for each run of like items in drawing order, then
// totals for the frame and its layers. The rows merge neighbours only, while the layers gather
// items from anywhere in the list.
void Print(const ScreenCase& screen, State state, Tess::TessTypes tess, const Captured& c) {
    const bench::FrameFill& f = c.fill;
    std::printf("\n== %s on %s (%dx%d pixels, scale %.0f), %s: menu %s%s, after %lld frames\n",
                NameOf(state), screen.name.c_str(), f.width, f.height, screen.scale,
                tess == Tess::TessTypes::Hexa2 ? "Hexa2" : "Tri1", c.menu.c_str(),
                c.bannerShowing ? ", banner up" : "", static_cast<long long>(c.frames));
    std::printf("  %-4s %3s  %-44s %5s %-5s %-2s %6s %12s %6s %6s %6s %6s %6s  %s\n", "#", "n",
                "object", "queue", "blend", "zw", "verts", "box", "raster", "writes", "depth-",
                "hidden", "shown", "remark");
    // On 1280x800 pixels, 512,000 fragments print as 50.0. Values above 100 mean more than one
    // fragment per pixel on average.
    const auto hundredths = [&](std::int64_t n) { return 100.0 * PerPixel(n, f); };
    std::size_t i = 0;
    while (i < f.items.size()) {
        // The run covers i up to but not including j and holds at least one item, so the outer
        // loop moves on each time. The same object appearing again later gets a new row, which
        // keeps the drawing order readable.
        std::size_t j = i + 1;
        while (j < f.items.size() && c.paths[j] == c.paths[i] &&
               f.items[j].blended == f.items[i].blended && f.items[j].queue == f.items[i].queue) {
            ++j;
        }
        Sums s;
        bench::PixelBox box = f.items[i].box;
        int vertices = 0;
        for (std::size_t k = i; k < j; ++k) {
            s.Add(f.items[k]);
            vertices += f.items[k].vertices;
            const bench::PixelBox& b = f.items[k].box;
            // Empty boxes are left out because their zero corners would stretch the union to the
            // origin: {0, 0, 0, 0} joined with {100, 50, 120, 70} would give {0, 0, 120, 70}.
            if (b.Area() > 0) {
                box = box.Area() > 0
                          ? bench::PixelBox{std::min(box.x0, b.x0), std::min(box.y0, b.y0),
                                            std::max(box.x1, b.x1), std::max(box.y1, b.y1)}
                          : b;
            }
        }
        // Queue and blending are equal throughout the run. Depth write isn't compared when
        // merging, so its column shows the first item's value.
        const bench::ItemFill& first = f.items[i];
        // Counts equal remarks, so a run of ten tiles may read "3 of 10 all fragments dropped"; a
        // single item shows its remark without the numbers.
        std::map<std::string, int> remarks;
        for (std::size_t k = i; k < j; ++k) {
            ++remarks[Remark(f.items[k])];
        }
        std::string remark;
        for (const auto& [text, count] : remarks) {
            if (text.empty()) {
                continue;
            }
            remark +=
                (remark.empty() ? "" : "; ") +
                (j - i > 1 ? std::to_string(count) + " of " + std::to_string(j - i) + " " : "") +
                text;
        }
        char boxText[32];
        std::snprintf(boxText, sizeof boxText, "%dx%d", box.x1 - box.x0, box.y1 - box.y0);
        // Names are padded and cut to 44 characters to keep the columns in line. The hidden column
        // adds writes without effect to replaced ones, so hidden and shown together make up the
        // writes column.
        std::printf(
            "  %-4zu %3d  %-44.44s %5d %-5s %-2s %6d %12s %6.1f %6.1f %6.1f %6.1f %6.1f  %s\n", i,
            s.items, c.paths[i].c_str(), first.queue, first.blended ? "on" : "off",
            first.depthWrite ? "y" : "n", vertices, boxText, hundredths(s.rasterised),
            hundredths(s.written), hundredths(s.depthFailed),
            hundredths(s.noEffect + s.replacedLater), hundredths(s.visible), remark.c_str());
        i = j;
    }

    Sums all;
    // Layers: the scene's roots in drawing order of their first item, and under a root with
    // several drawn children, those children.
    std::map<std::string, Sums> roots;
    std::map<std::string, std::map<std::string, Sums>> children;
    // The maps sort by name, so this list is what remembers the order in which roots are first
    // drawn.
    std::vector<std::string> order;
    for (std::size_t k = 0; k < f.items.size(); ++k) {
        all.Add(f.items[k]);
        const std::string& path = c.paths[k];
        // A path without a slash is taken whole, because find then returns npos and substr runs to
        // the end.
        const std::string root = path.substr(0, path.find('/'));
        // Has to be asked before the line that adds to roots, since indexing a map creates the
        // entry.
        if (!roots.contains(root)) {
            order.push_back(root);
        }
        roots[root].Add(f.items[k]);
        children[root][LayerOf(path)].Add(f.items[k]);
    }
    std::printf(
        "  frame: %zu items; rasterised %.2f fragments per pixel, of which the depth test "
        "dropped %.2f; colour writes %.2f per pixel (blended %.2f; alpha 0 or 1 %.2f), in the "
        "picture %.2f; the clear writes every pixel once more and shows on %.1f%% of them\n",
        f.items.size(), PerPixel(all.rasterised, f), PerPixel(all.depthFailed, f),
        PerPixel(all.written, f), PerPixel(all.blendedWritten, f),
        PerPixel(all.opaqueWrites + all.noEffect, f), PerPixel(all.visible, f),
        100.0 * PerPixel(f.clearVisible, f));
    std::printf(
        "  pixels by the item writes they took: 0: %.1f%%  1: %.1f%%  2: %.1f%%  3: %.1f%%  "
        "4: %.1f%%  5+: %.1f%%\n",
        100.0 * PerPixel(f.writesHistogram[0], f), 100.0 * PerPixel(f.writesHistogram[1], f),
        100.0 * PerPixel(f.writesHistogram[2], f), 100.0 * PerPixel(f.writesHistogram[3], f),
        100.0 * PerPixel(f.writesHistogram[4], f), 100.0 * PerPixel(f.writesHistogram[5], f));
    // The empty string fills the name column, so the headings stand over the figures that row
    // prints.
    std::printf("  per layer, per pixel of the screen: %-24s %6s %6s %6s %6s\n", "", "raster",
                "writes", "blend", "shown");
    const auto row = [&](const std::string& name, const Sums& s) {
        std::printf("    %-40.40s %4d items %6.2f %6.2f %6.2f %6.2f\n", name.c_str(), s.items,
                    PerPixel(s.rasterised, f), PerPixel(s.written, f),
                    PerPixel(s.blendedWritten, f), PerPixel(s.visible, f));
    };
    for (const std::string& root : order) {
        row(root, roots[root]);
        // Small roots (a digit, a queue item) are not worth their lines.
        if (children[root].size() > 1 && PerPixel(roots[root].rasterised, f) >= 0.05) {
            // Children come in name order and add up to the root's own row; whatever the root
            // object draws itself is listed under its own name.
            for (const auto& [name, sums] : children[root]) {
                row("  " + name, sums);
            }
        }
    }
}

// Makes one line of the closing table. main collects these lines and prints them after all the
// detailed reports, so the states can be compared side by side.
std::string SummaryRow(const ScreenCase& screen, State state, const Captured& c) {
    const bench::FrameFill& f = c.fill;
    Sums all;
    for (const bench::ItemFill& i : f.items) {
        all.Add(i);
    }
    // What is left after the pixels with no write or one: of 1000 pixels with 300 untouched and
    // 500 written once, 200 remain, printed as 20.0%.
    const std::int64_t twice = f.Pixels() - f.writesHistogram[0] - f.writesHistogram[1];
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %s %dx%d | %d | %.2f | %.2f | %.2f | %.2f | %.1f%% |",
                  NameOf(state), screen.name.c_str(), f.width, f.height, all.items,
                  PerPixel(all.rasterised, f), PerPixel(all.written, f),
                  PerPixel(all.blendedWritten, f), PerPixel(all.visible, f),
                  100.0 * PerPixel(twice, f));
    return line;
}

// Keeps raw counts for each item, unmerged and not divided by the screen size, so other figures
// can be worked out from them.
nlohmann::json ToJson(const ScreenCase& screen, State state, const Captured& c) {
    nlohmann::json items = nlohmann::json::array();
    for (std::size_t k = 0; k < c.fill.items.size(); ++k) {
        const bench::ItemFill& i = c.fill.items[k];
        // The library turns a braced list of pairs that start with a string into an object and
        // other lists into arrays, so box becomes an array of four numbers.
        items.push_back({{"index", i.index},
                         {"object", c.paths[k]},
                         {"text", i.text},
                         {"queue", i.queue},
                         {"blended", i.blended},
                         {"depthWrite", i.depthWrite},
                         {"alphaTest", i.alphaTest},
                         {"vertices", i.vertices},
                         {"triangles", i.triangles},
                         {"box", {i.box.x0, i.box.y0, i.box.x1, i.box.y1}},
                         {"rasterised", i.rasterised},
                         {"depthFailed", i.depthFailed},
                         {"discarded", i.discarded},
                         {"written", i.written},
                         {"noEffect", i.noEffect},
                         {"opaqueWrites", i.opaqueWrites},
                         {"replacedLater", i.replacedLater},
                         {"visible", i.Visible()}});
    }
    return {{"screen", screen.name},
            {"width", c.fill.width},
            {"height", c.fill.height},
            {"state", NameOf(state)},
            {"menu", c.menu},
            {"banner", c.bannerShowing},
            {"clearVisible", c.fill.clearVisible},
            {"writesHistogram", c.fill.writesHistogram},
            {"items", items}};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("tessfall-frame-fill: where the game's fill goes, per draw, per state",
                 "tessfall-frame-fill");
    // An empty list stands for every screen or state. The delimiter lets one option carry several
    // names, as in "play,over".
    std::vector<std::string> screens;
    std::vector<std::string> states;
    std::string tessName = "Tri1";
    std::string schemeName = "light";
    std::string jsonPath;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    cli.add_option("--screen", screens,
                   "desktop-window (390x844), page-desktop (1280x800), page-phone (780x1688); "
                   "default all")
        ->delimiter(',');
    cli.add_option("--state", states, "play, pause, over; default all")->delimiter(',');
    cli.add_option("--tess", tessName, "Tri1 or Hexa2")->default_str("Tri1");
    cli.add_option("--scheme", schemeName, "light or dark")->default_str("light");
    cli.add_option("--json", jsonPath, "write every item of every state there");
    cli.add_option("--font", fontPath, "the font text labels are laid out with");
    std::string picturesDir;
#ifdef TESSFALL_FRAME_PICTURES
    cli.add_option("--pictures", picturesDir,
                   "draw every frame with the GL renderer and write each state's last picture "
                   "there as STATE-SCREEN-TESS-SCHEME.png (needs a display of at least "
                   "1280x1688: xvfb-run -s '-screen 0 1920x1920x24')");
#endif
    // Returns from main by itself on a bad option or a help request, so every option has to be
    // registered above it.
    CLI11_PARSE(cli, argc, argv);

    // Any unknown name falls to Tri1 or to light here; the check that follows stops the program
    // before such a fallback is used.
    const Tess::TessTypes tess =
        tessName == "Hexa2" ? Tess::TessTypes::Hexa2 : Tess::TessTypes::Tri1;
    const ColorScheme::Scheme scheme =
        schemeName == "dark" ? ColorScheme::Scheme::DARK : ColorScheme::Scheme::LIGHT;
    if ((tessName != "Tri1" && tessName != "Hexa2") ||
        (schemeName != "light" && schemeName != "dark")) {
        std::fprintf(stderr,
                     "tessfall-frame-fill: --tess is Tri1 or Hexa2, --scheme light or dark\n");
        return 2;
    }
    std::vector<ScreenCase> chosenScreens;
    // Walks the table and not the command line, so the reports keep the table's order however the
    // names were typed.
    for (const ScreenCase& s : kScreens) {
        if (screens.empty() || std::find(screens.begin(), screens.end(), s.name) != screens.end()) {
            chosenScreens.push_back(s);
        }
    }
    std::vector<State> chosenStates;
    for (State s : {State::Play, State::Pause, State::Over}) {
        if (states.empty() || std::find(states.begin(), states.end(), NameOf(s)) != states.end()) {
            chosenStates.push_back(s);
        }
    }
    // A name that matched nothing leaves fewer entries chosen than asked for: "page-phone,foo"
    // chooses one of two. A name given twice is turned away by the same count.
    if (chosenScreens.size() != (screens.empty() ? std::size(kScreens) : screens.size()) ||
        chosenStates.size() != (states.empty() ? 3u : states.size())) {
        std::fprintf(stderr, "tessfall-frame-fill: unknown --screen or --state\n");
        return 2;
    }

    // Baked once and lent to each capture, so it has to live until the loop ends. A font that
    // fails is reported but doesn't stop the run; the other items are still measured.
    const engine::GlRenderer::Glyphs glyphs =
        engine::GlRenderer::BakeGlyphs(engine::ReadFileBytes(fontPath));
    if (!glyphs.error.empty()) {
        std::fprintf(stderr, "tessfall-frame-fill: text is left out: %s\n", glyphs.error.c_str());
    }
    std::printf(
        "tessfall-frame-fill: the last frame of each state, rasterised on the CPU as GLES2 draws "
        "it.\nPer row (consecutive items of one object merged): n items, render queue, "
        "blending, depth write (zw), vertices, the box its fragments cover (pixels), then in "
        "hundredths of the screen's pixels: fragments rasterised, colour writes, fragments "
        "dropped by the depth test, writes not in the picture (alpha 0, or replaced by a later "
        "opaque write) and writes in the picture.\n");
#ifdef TESSFALL_FRAME_PICTURES
    // One window large enough for every screen; each is drawn into its lower-left corner.
    std::unique_ptr<SdlWindow> window;
    // Declared after the window so that it is destroyed first, while the window it draws in still
    // exists.
    std::unique_ptr<engine::GlRenderer> renderer;
    if (!picturesDir.empty()) {
        SdlWindow::Options options;
        options.title = "tessfall-frame-fill";
        options.vsync = false;
        // Grows from the default size to the largest width and the largest height among the chosen
        // screens, which may come from two different ones.
        for (const ScreenCase& s : chosenScreens) {
            options.width = std::max(options.width, s.width);
            options.height = std::max(options.height, s.height);
        }
        std::string error;
        std::string warning;
        window = SdlWindow::Open(options, error);
        // If the window can't be opened the renderer stays null, so the one check below covers
        // both failures and prints whichever error was set.
        if (window) {
            renderer = engine::GlRenderer::Create(glyphs, error, warning);
        }
        if (!renderer) {
            std::fprintf(stderr, "tessfall-frame-fill: no pictures: %s\n", error.c_str());
            return 1;
        }
    }
#endif
    nlohmann::json out = nlohmann::json::array();
    std::vector<std::string> summary;
    for (const ScreenCase& screen : chosenScreens) {
        for (State state : chosenStates) {
            // Stays null in a build without pictures, and also when no picture directory was
            // given, because the renderer was then never created.
            engine::RenderDevice* device = nullptr;
#ifdef TESSFALL_FRAME_PICTURES
            device = renderer.get();
#endif
            // Each pair of screen and state gets a fresh app, so nothing carries over from one
            // report to the next.
            const Captured c = Capture(screen, state, tess, scheme, &glyphs.atlas, device);
#ifdef TESSFALL_FRAME_PICTURES
            if (device != nullptr) {
                // Gives names such as play-page-phone-Tri1-light.png. The directory has to exist
                // already, since the PNG writer only opens the file.
                const std::string path = picturesDir + "/" + NameOf(state) + "-" + screen.name +
                                         "-" + tessName + "-" + schemeName + ".png";
                // Read straight after the capture, before the next one draws over the same corner
                // of the shared window.
                const std::vector<std::uint8_t> pixels =
                    engine::GlRenderer::ReadPixels(screen.width, screen.height);
                // Four bytes per pixel and rows of width * 4 bytes without padding; the writer
                // returns 0 when it fails, which ends the program with status 1.
                if (stbi_write_png(path.c_str(), screen.width, screen.height, 4, pixels.data(),
                                   screen.width * 4) == 0) {
                    std::fprintf(stderr, "tessfall-frame-fill: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
#endif
            Print(screen, state, tess, c);
            out.push_back(ToJson(screen, state, c));
            summary.push_back(SummaryRow(screen, state, c));
        }
    }
    std::printf(
        "\n| state | screen | items | fragments rasterised per pixel | colour writes per pixel "
        "| blended writes per pixel | writes in the picture per pixel | pixels written "
        "twice or more |\n|---|---|---|---|---|---|---|---|\n");
    for (const std::string& line : summary) {
        std::printf("%s\n", line.c_str());
    }
    // Written once after the last state, so a run that stops early leaves no JSON file. The
    // temporary stream is flushed and closed at the end of the statement.
    if (!jsonPath.empty()) {
        std::ofstream(jsonPath) << out.dump(1) << "\n";
    }
    return 0;
}
