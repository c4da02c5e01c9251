#pragma once

#include "core/Rgba.h"

#include <string>

namespace tessfall {

// The platform's text form of a colour, for developer traces: "rgba(r, g, b, a)" with each
// component as the shortest decimal that reads back as the same float, e.g. "rgba(1, 0.5, 0, 1)".
void AppendColorText(std::string& out, Rgba color);
std::string ColorText(Rgba color);

}  // namespace tessfall
