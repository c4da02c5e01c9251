#pragma once

#include "core/NameTable.h"

#include <cstdint>
#include <string>

namespace tessfall::soak {

// What must hold at every frame of the app, each checked by the soak (Watch.h), and the one
// outcome that ends a run without a rule: the app crashing.
enum class Rule {
    // Outside an elimination's animation, every cell's block object is shown or hidden, in
    // its colour, at its place and on layer 0, as the rules' fallenBlocks says.
    ViewBlocks,
    // At most one menu is visible, and it is the top of the main manager's stack.
    OneMenu,
    // The game advances only while no menu and no full-screen advertisement is up and the app
    // is in front, and not in the first frame after a menu or an absence ends.
    AdvanceWhenFree,
    // From any state, a player gets back to play within a bounded number of frames of input.
    WayOut,
    // A game is continued at most once.
    OneContinue,
    // The stored best is never below the score of a game that ended on the game-over menu.
    BestKept,
    // Once warm, a frame of play makes no scene object outside the tile pool.
    NoObjectsWhilePlaying,
    // The tile pool stays within what the screen can show at once.
    PoolBounded,
    // Not a rule: the app (or the soak) died of a signal or an uncaught exception.
    Crash,
};

inline constexpr auto kRuleNames = MakeNameTable<Rule>({
    {Rule::ViewBlocks, "view-blocks"},
    {Rule::OneMenu, "one-menu"},
    {Rule::AdvanceWhenFree, "advance-when-free"},
    {Rule::WayOut, "way-out"},
    {Rule::OneContinue, "one-continue"},
    {Rule::BestKept, "best-kept"},
    {Rule::NoObjectsWhilePlaying, "no-objects-while-playing"},
    {Rule::PoolBounded, "pool-bounded"},
    {Rule::Crash, "crash"},
});

// The first rule broken in a run: which, at which frame of the run (0-based, counted over
// every start of the app), and what was seen.
struct Broken {
    Rule rule = Rule::Crash;
    std::int64_t frame = 0;
    std::string detail;
};

}  // namespace tessfall::soak
