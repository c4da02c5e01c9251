#pragma once

// Running the desktop programs under a virtual X server (Mesa renders GLES2 there), for the
// tests that check their screenshots and exit statuses. Tests that do this are declared with
// tessfall_add_test(... XVFB).

#include <string>
#include <string_view>

namespace tessfall::testsupport {

// Runs the shell command line under a virtual X server of its own (support/run-under-xvfb: a
// 1280 × 1024 screen at 24-bit colour, a display no other run can take) with the leak
// suppressions for the system's window and GL libraries (lsan.supp) and SDL's dummy sound
// device (SDL_AUDIODRIVER=dummy; the command line may name another). Returns the command's exit
// status; 128 + the signal when a signal ended it; -1 when it could not start.
int RunUnderXvfb(const std::string& commandLine);

// Runs the shell command line as it stands (no X server is started: the command decides what
// DISPLAY it sees) with the same leak suppressions and sound device, and collects its standard
// output and error in `output`. Returns the exit status as RunUnderXvfb does.
int RunCapturingOutput(const std::string& commandLine, std::string& output);

// The word quoted for the shell, so paths with blanks or quotes pass through unchanged.
std::string ShellQuote(std::string_view word);

// A file path in the temporary folder, unique to this process and to `name`:
// "<tmp>/tessfall-<pid>-<name>". Nothing is created.
std::string TempPath(std::string_view name);

}  // namespace tessfall::testsupport
