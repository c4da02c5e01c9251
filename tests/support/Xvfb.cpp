#include "support/Xvfb.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace tessfall::testsupport {

int RunUnderXvfb(const std::string& commandLine) {
    // The runner's screen: 1280 × 1024 at 24-bit colour.
    const std::string command =
        "LSAN_OPTIONS=suppressions=" + ShellQuote(TESSFALL_LSAN_SUPPRESSIONS) + " " +
        ShellQuote(TESSFALL_XVFB_RUNNER) + " sh -c " + ShellQuote(commandLine);
    const int status = std::system(command.c_str());
    if (status == -1) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::string ShellQuote(std::string_view word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string TempPath(std::string_view name) {
    return (std::filesystem::temp_directory_path() /
            ("tessfall-" + std::to_string(::getpid()) + "-" + std::string(name)))
        .string();
}

}  // namespace tessfall::testsupport
