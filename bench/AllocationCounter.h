#pragma once

namespace tessfall::bench {

// Calls of the global operator new (and new[]) since the program started. Linking the bench
// helper library replaces the global allocation functions with counting ones.
long long AllocationCount();

}  // namespace tessfall::bench
