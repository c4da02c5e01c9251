#pragma once

#include <iosfwd>

namespace tessfall::sim {

// The whole tessfall-sim command line: parses argv, runs the command, writes results to
// `out` and diagnostics to `err`. Returns the exit status: 0 done, 1 a fuzz run that found a
// fault or an internal error, 2 bad input (usage, tessellation, script, file).
int RunSim(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tessfall::sim
