#pragma once

#include "platform/DebugLog.h"

#include <string_view>

namespace tessfall::engine::web {

// The debug log on the web: each line goes to the browser console with console.log (ordinary
// traces are not errors, so they never trip a page's error monitoring). Needs emscripten.
class ConsoleLog final : public DebugLog {
  public:
    void Write(std::string_view line) override;
};

}  // namespace tessfall::engine::web
