// Browser console output for the debug log. Depends on emscripten (EM_JS) and console.log.
#include "engine/web/ConsoleLog.h"

#include <emscripten/emscripten.h>

// JavaScript inside EM_JS is kept as written: the formatter would split its operators.
// clang-format off
// UTF8ToString stops at the given byte count, so lines need no terminating zero.
EM_JS(void, tessfall_console_log, (const char* text, int length),
      { console.log(UTF8ToString(text, length)); });
// clang-format on

namespace tessfall::engine::web {

void ConsoleLog::Write(std::string_view line) {
    tessfall_console_log(line.data(), static_cast<int>(line.size()));
}

}  // namespace tessfall::engine::web
