// Tags the rules' own allocations inside a game frame: the benchmark programs that link this
// file are linked with `--wrap` for FallGameLogic::step's symbol, so every call of it (the view
// driver's, once per frame) comes here and runs the real step under an AllocationTag. The
// frame's other allocations are then the view's and the engine's.

#include "AllocationCounter.h"
#include "logic/FallGameLogic.h"

using tessfall::FallGameLogic;

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

// The Itanium C++ ABI passes a member function's object first (after the hidden pointer to a
// returned class), as these plain functions take it.
extern "C" FallGameLogic::StepOutput __real__ZN8tessfall13FallGameLogic4stepERNS0_9StepInputE(
    FallGameLogic* self, FallGameLogic::StepInput& input);

extern "C" FallGameLogic::StepOutput __wrap__ZN8tessfall13FallGameLogic4stepERNS0_9StepInputE(
    FallGameLogic* self, FallGameLogic::StepInput& input) {
    const tessfall::bench::AllocationTag rules;
    return __real__ZN8tessfall13FallGameLogic4stepERNS0_9StepInputE(self, input);
}
