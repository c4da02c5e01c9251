#pragma once

#include "logic/FallGameLogic.h"

#include <string>

namespace tessfall::sim {

// One replay line: what step `frame` of `game` returned in `output`, with the score, level,
// occupied blocks and target after the step, and the input's disableBigFall as the step left
// it. Keys in a fixed order; floats read back as the same 32-bit floats.
std::string StepLine(long long frame, const FallGameLogic& game,
                     const FallGameLogic::StepOutput& output,
                     const FallGameLogic::StepInput& input);

}  // namespace tessfall::sim
