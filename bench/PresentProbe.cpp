// Loaded with LD_PRELOAD into a desktop program (ours, the reference windows, another SDL 2
// program) so that bench/desktop can time its presented frames without the program's help:
// each call of SDL 2's SDL_GL_SwapWindow, SDL_RenderPresent or SDL_UpdateWindowSurface is passed
// on to SDL and, once it returns, stamped as one line of CLOCK_MONOTONIC nanoseconds in the file
// named by TESSFALL_PRESENT_LOG. A present made inside another counts once. Without the variable
// the calls are only passed on. Linux only; built without sanitizers, as it goes into programs
// that have none.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int LogFile() {
    static const int fd = [] {
        const char* path = std::getenv("TESSFALL_PRESENT_LOG");
        return path != nullptr ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

thread_local int presentDepth = 0;

void Stamp() {
    const int fd = LogFile();
    if (fd < 0) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (length > 0 && ::write(fd, line, static_cast<size_t>(length)) < 0) {
        return;  // a benchmark aid: a lost stamp shows as a missing frame, nothing more
    }
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Counts a present while it runs; on the way out (after SDL returned) the outermost one is
// stamped.
struct PresentScope {
    PresentScope() { ++presentDepth; }
    ~PresentScope() {
        if (--presentDepth == 0) {
            Stamp();
        }
    }
    PresentScope(const PresentScope&) = delete;
    PresentScope& operator=(const PresentScope&) = delete;
};

}  // namespace

extern "C" {

void SDL_GL_SwapWindow(void* window) {
    static const auto real = Next<void (*)(void*)>("SDL_GL_SwapWindow");
    const PresentScope scope;
    real(window);
}

void SDL_RenderPresent(void* renderer) {
    static const auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    const PresentScope scope;
    real(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
    static const auto real = Next<int (*)(void*)>("SDL_UpdateWindowSurface");
    const PresentScope scope;
    return real(window);
}

}  // extern "C"
