#pragma once

#include <iosfwd>

namespace tessfall::soak {

// The whole tessfall-soak command line: parses argv, runs the jobs (each in a process of its
// own) or replays a record, writes the figures to `out` and diagnostics to `err`. Returns the
// exit status: 0 every rule held, 1 a rule broke (or the app crashed; a record is written), 2
// bad input (usage, a record that cannot be read).
int RunSoak(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tessfall::soak
