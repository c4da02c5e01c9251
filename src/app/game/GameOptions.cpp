/*
 * Turns the argument list into either a full set of options or a message with an exit status.
 * CLI11 splits the words and builds the help text; flags and file paths land directly in a
 * GameOptions, while names and numbers are first caught as text in local strings. After the parse
 * those strings are converted one after another, and the first bad one ends the work with its own
 * message. The options are copied into the result as the last step, so a caller that finds them
 * set knows that every check passed.
 */
#include "app/game/GameOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace tessfall::game {
namespace {

// The largest window side accepted (points); SDL and GL refuse far larger drawables anyway.
constexpr int kMaxSide = 16384;

// A whole decimal number from `low` to `high` and nothing else: no sign, blank, base prefix,
// fraction or exponent (leading zeros are still decimal).
template <class Number>
bool ParseDecimal(std::string_view text, Number low, Number high, Number& out) {
    // The empty test has to come first, because front() on an empty view is undefined. The digit
    // test is needed because from_chars accepts a leading minus for signed types such as the frame
    // count.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return false;
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so comparing the end catches trailing
    // text: "0x10" reads as 0 and stops at the x. A number too large for the type comes back as an
    // error instead of wrapping. On failure `out` keeps its old value.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool ParseSide(std::string_view text, int& out) {
    return ParseDecimal(text, 1, kMaxSide, out);
}

// "WxH" with whole numbers of window points.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "390x844" gives "390" and "844". In "390x844x2" the second half is
    // "844x2", which ParseDecimal refuses, and a missing side leaves an empty view, refused too.
    // The width may already be written when the height fails, so a caller must not use either
    // after false.
    const std::size_t x = text.find('x');
    return x != std::string::npos && ParseSide(std::string_view(text).substr(0, x), width) &&
           ParseSide(std::string_view(text).substr(x + 1), height);
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app(
        "Tessfall: shapes of triangles or hexagons fall into a well; fill rows to clear "
        "them.\nKeys: Q, E turn; A, D move; S held falls faster; Space drops. Mouse or "
        "touch: tap left or right of the centre to turn, drag to move, drag down to "
        "fall faster, swipe down to drop.",
        "tessfall");
    // CLI11 keeps references to this struct and to the strings below and fills them during
    // parse(), so they must stay alive and in place until then.
    GameOptions options;
    std::string tess;
    std::string scheme;
    // Numbers are taken as text and read here: the option library would also take an empty
    // word as 0, "0x10" as 16 and saturate what does not fit.
    std::string seed;
    std::string size;
    std::string frames;
    // The option handle is kept so that count() can later tell an option that was not given from
    // one given with an empty value.
    CLI::Option* tessOption =
        app.add_option("--tess", tess,
                       "the tiling, of triangles or hexagons: " + kTilingNames.Alternatives() +
                           " (default: the one last played, at first Tri1; not stored)");
    CLI::Option* schemeOption = app.add_option(
        "--scheme", scheme,
        "the colours: " + kSchemeNames.Alternatives() +
            " (contrast: for colour-blind players; default: the ones last chosen, at first "
            "light; not stored)");
    CLI::Option* seedOption = app.add_option("--seed", seed,
                                             "seed of the shape draws, for a game that repeats "
                                             "(default: from the clock)")
                                  ->type_name("0..4294967295");
    app.add_option("--size", size, "window size in points, WxH (default 390x844)")
        ->type_name("WxH");
    CLI::Option* framesOption =
        app.add_option("--frames", frames, "quit after N frames (default: when the window closes)")
            ->type_name("N");
    app.add_option("--screenshot", options.screenshot, "write the last frame drawn to FILE.png");
    app.add_flag("--autoplay", options.autoplay,
                 "let the greedy bot play, pressing the keys as a player would");
    app.add_flag("--log", options.log, "show the game's developer traces on standard error");
    app.add_flag("--mute", options.mute,
                 "no sound for this run, whatever the game remembers (SOUND ON / OFF in the pause "
                 "menu is remembered)");
    // This initial value is what applies without --bot; default_str only sets what the help shows.
    std::string bot = "greedy";
    app.add_option("--bot", bot,
                   "the autoplay's player: greedy plays well, drop lets every shape fall where "
                   "it comes in (games end quickly); implies --autoplay")
        ->default_str("greedy");
    std::string ads = "sim";
    app.add_option("--ads", ads,
                   "how the advertisements behave: " + std::string(engine::kAdModeNames))
        ->default_str("sim");
    app.add_option("--prefs", options.prefs,
                   "the preference file, which keeps the best score (default: the user's own)");
    app.add_option("--status", options.status,
                   "on exit, write the game's state there as one JSON object");
    // No group: left out of the help, as it is for the tests alone.
    app.add_flag("--test-best-writes", options.testBestWrites)->group("");

    ParsedCommandLine result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler must stand before the general one.
        // The exit status stays 0, which is how main knows to print the message on standard
        // output.
        result.message = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitStatus = kExitBadOption;
        result.message = e.what();
        return result;
    }
    // Returns a copy of the result with its options still empty, which marks the command line as
    // unusable.
    const auto bad = [&](std::string reason) {
        result.exitStatus = kExitBadOption;
        result.message = std::move(reason);
        return result;
    };
    if (tessOption->count() > 0) {
        if (const std::optional<Tess::TessTypes> type = kTilingNames.Parse(tess)) {
            options.tess = *type;
        } else {
            return bad("--tess: unknown tiling \"" + tess + "\" (expected " +
                       kTilingNames.Alternatives() + ")");
        }
    }
    if (schemeOption->count() > 0) {
        if (const std::optional<ColorScheme::Scheme> named = kSchemeNames.Parse(scheme)) {
            options.scheme = *named;
        } else {
            return bad("--scheme: unknown colour scheme \"" + scheme + "\" (expected " +
                       kSchemeNames.Alternatives() + ")");
        }
    }
    if (bot == "drop") {
        options.dropBot = true;
    } else if (bot != "greedy") {
        return bad("--bot: unknown player \"" + bot + "\" (expected greedy or drop)");
    }
    // Counts uses of the option instead of looking at `bot`, which holds "greedy" even when
    // nothing was given; so a plain "--bot greedy" also starts the autoplay.
    options.autoplay = options.autoplay || app.count("--bot") > 0;
    if (const std::optional<engine::AdMode> mode = engine::ParseAdMode(ads)) {
        options.ads = *mode;
    } else {
        return bad("--ads: unknown mode \"" + ads + "\" (expected one of " +
                   std::string(engine::kAdModeNames) + ")");
    }
    if (!size.empty() && !ParseSize(size, options.width, options.height)) {
        return bad("--size: \"" + size + "\" is not WxH in whole points from 1 to " +
                   std::to_string(kMaxSide) + " (e.g. 390x844)");
    }
    // Zero is a valid seed, so presence is judged by count() and not by the value. 4294967295
    // passes, while 4294967296 no longer fits and is refused.
    if (seedOption->count() > 0) {
        std::uint32_t value = 0;
        if (!ParseDecimal(seed, std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max(),
                          value)) {
            return bad("--seed: \"" + seed + "\" is not a decimal number from 0 to " +
                       std::to_string(std::numeric_limits<std::uint32_t>::max()));
        }
        options.seed = value;
    }
    // The lower bound is 1 because 0 in GameOptions means no limit; "--frames 0" is therefore an
    // error, not a way to ask for an endless run.
    if (framesOption->count() > 0 &&
        !ParseDecimal(frames, std::int64_t{1}, std::numeric_limits<std::int64_t>::max(),
                      options.frames)) {
        return bad("--frames: \"" + frames + "\" is not a whole number from 1 to " +
                   std::to_string(std::numeric_limits<std::int64_t>::max()));
    }
    result.options = options;
    return result;
}

}  // namespace tessfall::game
