// The desktop game killed (SIGKILL) at random moments while it writes its best score, over and
// over: each next start must read a best that never went down, from a file it can read, and
// leave no temporary file beside it. The game raises its best after every frame here
// (--test-best-writes), so that every kill lands near a write: before it, inside it (the
// temporary file written, synced or renamed) or just after.
//
// Rounds: TESSFALL_KILL_ROUNDS (default 10); the moments come from TESSFALL_KILL_SEED (default
// 1). The game runs on SDL's offscreen driver, so no display is needed.

#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessfall {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The best the preference file holds; -1 when the file is missing or holds no readable best.
long long StoredBest(const fs::path& path) {
    static const std::regex kLine("(^|\n)bestScore=(-?[0-9]+)\n");
    std::smatch match;
    const std::string text = ReadText(path);
    return std::regex_search(text, match, kLine) ? std::stoll(match[2]) : -1;
}

// Every line of the file is a comment or a key=value entry: a reader drops nothing.
bool IsWhole(const fs::path& path) {
    static const std::regex kEntry("(#.*|[^=\n]+=-?[0-9]+)");
    std::istringstream lines(ReadText(path));
    std::string line;
    bool any = false;
    while (std::getline(lines, line)) {
        if (!std::regex_match(line, kEntry)) {
            return false;
        }
        any = true;
    }
    return any;
}

// Files beside the preference file that are not it, its lock or a kept damaged copy.
std::vector<std::string> Leftovers(const fs::path& prefs) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefs.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name != prefs.filename().string() && name != prefs.filename().string() + ".lock" &&
            name != "status.json") {
            names.push_back(name);
        }
    }
    return names;
}

// The game started with these arguments on the offscreen driver; its pid.
pid_t StartGame(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{TESSFALL_GAME};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("SDL_VIDEODRIVER=")) {
            environment.push_back(entry);
        }
    }
    environment.push_back("SDL_VIDEODRIVER=offscreen");
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TESSFALL_GAME, nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

long long EnvNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

TEST(BestKill, AKilledGameNeverLosesItsBestNorLeavesATemporaryFile) {
    const long long rounds = EnvNumber("TESSFALL_KILL_ROUNDS", 10);
    std::mt19937 random(static_cast<std::uint32_t>(EnvNumber("TESSFALL_KILL_SEED", 1)));
    const fs::path folder = testsupport::TempPath("best-kill");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path prefs = folder / "prefs.txt";
    const fs::path status = folder / "status.json";
    const std::string prefsArgument = prefs.string();
    // The highest best seen stored so far: what no later start may read less than.
    long long floor = 0;
    int lost = 0;
    int unreadable = 0;
    for (long long round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t writer = StartGame(
            {"--prefs", prefsArgument, "--test-best-writes", "--seed", "1", "--size", "60x100"});
        ASSERT_GT(writer, 0);
        // Wait for the game to be writing (its best above the floor), however slowly it starts.
        // The guard only stops a game that never writes from hanging the suite.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (StoredBest(prefs) <= floor && std::chrono::steady_clock::now() < guard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Then a random moment among its writes (one a frame), reading the best meanwhile.
        const auto killAt =
            std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 50000);
        while (std::chrono::steady_clock::now() < killAt) {
            floor = std::max(floor, StoredBest(prefs));
        }
        floor = std::max(floor, StoredBest(prefs));
        kill(writer, SIGKILL);
        const int killed = Wait(writer);
        ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL)
            << "the game ended before its kill, status " << killed;
        ASSERT_GT(floor, 0) << "the game never wrote its best";

        // The next start reads the best, keeps the file whole and cleans up.
        fs::remove(status);
        const pid_t reader =
            StartGame({"--prefs", prefsArgument, "--frames", "2", "--status", status.string()});
        ASSERT_GT(reader, 0);
        const int ended = Wait(reader);
        ASSERT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << "status " << ended;
        std::smatch match;
        const std::string record = ReadText(status);
        ASSERT_TRUE(std::regex_search(record, match, std::regex("\"best\": ?(-?[0-9]+)")))
            << record;
        const long long best = std::stoll(match[1]);
        if (best < floor) {
            ++lost;
            ADD_FAILURE() << "the start read the best " << best << ", below the " << floor
                          << " stored before the kill";
        }
        if (!IsWhole(prefs)) {
            ++unreadable;
            ADD_FAILURE() << "the preference file is not whole:\n" << ReadText(prefs);
        }
        EXPECT_EQ(Leftovers(prefs), std::vector<std::string>{});
        floor = std::max(floor, best);
    }
    std::printf("kill rounds %lld: best lost %d, file unreadable %d, final best %lld\n", rounds,
                lost, unreadable, floor);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tessfall
