#include "support/Xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace tessfall::testsupport {

namespace {

// Without the table of suppressions used, which a sanitizer build would add to the output.
std::string LeakSuppressions() {
    return "LSAN_OPTIONS=suppressions=" + ShellQuote(TESSFALL_LSAN_SUPPRESSIONS) +
           ":print_suppressions=0 ";
}

// SDL's dummy sound device, which plays nothing: no test sounds through the machine's speakers,
// and a machine without sound adds no line to a program's output. A command that needs another
// driver sets it itself, after this.
std::string SilentSound() {
    return "SDL_AUDIODRIVER=dummy ";
}

// What every program started here runs with.
std::string TestEnvironment() {
    return LeakSuppressions() + SilentSound();
}

int ExitStatusOf(int status) {
    if (status == -1) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

int RunUnderXvfb(const std::string& commandLine) {
    // The runner's screen: 1280 × 1024 at 24-bit colour.
    const std::string command =
        TestEnvironment() + ShellQuote(TESSFALL_XVFB_RUNNER) + " sh -c " + ShellQuote(commandLine);
    return ExitStatusOf(std::system(command.c_str()));
}

int RunCapturingOutput(const std::string& commandLine, std::string& output) {
    const std::string command = TestEnvironment() + "sh -c " + ShellQuote(commandLine) + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    return ExitStatusOf(pclose(pipe));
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
