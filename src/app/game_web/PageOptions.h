#pragma once

#include "engine/ads/AdMode.h"
#include "logic/GameTiling.h"
#include "tess/Tess.h"
#include "view/ColorScheme.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessfall::game {

// The game page's options, from its URL's query (`?tess=Hexa2&scheme=dark`). The query is
// outside input: each value is only compared with a fixed vocabulary or read as a bounded
// number, never used as a path, a name to look up or code.
struct PageOptions {
    // ?tess=Tri1|Hexa2 and ?scheme=light|dark|contrast, for this visit only; none: the
    // player's last choice, at first Tri1 and the page's prefers-color-scheme.
    std::optional<Tess::TessTypes> tess;
    std::optional<ColorScheme::Scheme> scheme;
    engine::AdMode ads = engine::AdMode::Sim;  // ?ads=MODE (AdMode.h)
    std::optional<std::uint32_t> seed;         // ?seed=N, 0..4294967295; none: clock
    // ?autoplay=1 (the greedy bot plays), ?autoplay=drop (a bot that drops every shape at
    // once: games end within seconds, for tests of what follows a game over), 0: nobody.
    enum class Autoplay { Off, Greedy, Drop };
    Autoplay autoplay = Autoplay::Off;
    // ?dpr=R, 1..4: the drawing buffer's highest pixel ratio (WebBackend::Options).
    double maxPixelRatio = kDefaultMaxPixelRatio;
    bool log = false;  // ?log=1: the scene's developer traces on the console
    // ?mute=1 (no sound) or ?mute=0 (sound) for this visit, over the stored choice; none: as
    // stored.
    std::optional<bool> muted;

    // A 3× phone drawn at 2× fills 4/9 of the pixels and still looks sharp; measured in the
    // browser tests' frame-time figures at 1, 1.5, 2 and 3.
    static constexpr double kDefaultMaxPixelRatio = 2.0;
};

struct ParsedPageOptions {
    PageOptions options;
    // One line per parameter ignored (an unknown name, a bad value), for the console.
    std::vector<std::string> ignored;
};

// Reads `query` as location.search gives it (a leading '?' is optional; '+' is a space, %XX a
// byte). Each parameter is applied in order, so a repeated one takes its last good value; a bad
// value leaves the option at its default (or its earlier good value) and adds one line.
ParsedPageOptions ParsePageOptions(std::string_view query);

}  // namespace tessfall::game
