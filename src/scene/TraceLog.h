#pragma once

#include "platform/DebugLog.h"

#include <string_view>

namespace tessfall::scene {

// The scene's developer traces (dust lines, eliminations, shape colours, ...) as a program shows
// them: passed on to its own log when asked for (the desktop's --log, the page's ?log=1),
// dropped otherwise. A program gives it to its backend as the scene's log; the engine's own
// warnings do not pass through it.
class TraceLog final : public DebugLog {
  public:
    // out outlives the trace log.
    TraceLog(DebugLog& out, bool show) : out_(out), show_(show) {}

    void Write(std::string_view line) override {
        if (show_) {
            out_.Write(line);
        }
    }

  private:
    DebugLog& out_;
    bool show_;
};

}  // namespace tessfall::scene
