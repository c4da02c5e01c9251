// Two copies of the game on one preference file, each a real process (prefs_peer, driven line
// by line), their saves interleaved exactly by the order of the test's commands and the peers'
// answers: a lower best saved later, a save that meets another one's write under way, a copy
// killed in the middle of its write, and many raises at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessfall::engine {
namespace {

namespace fs = std::filesystem;

// One prefs_peer process on `path`, its standard input and output as line streams.
class Peer {
  public:
    explicit Peer(const std::string& path) {
        int toPeer[2];
        int fromPeer[2];
        EXPECT_EQ(::pipe(toPeer), 0);
        EXPECT_EQ(::pipe(fromPeer), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toPeer[0], STDIN_FILENO);
            ::dup2(fromPeer[1], STDOUT_FILENO);
            ::close(toPeer[0]);
            ::close(toPeer[1]);
            ::close(fromPeer[0]);
            ::close(fromPeer[1]);
            ::execl(TESSFALL_PREFS_PEER, TESSFALL_PREFS_PEER, path.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toPeer[0]);
        ::close(fromPeer[1]);
        in_ = ::fdopen(toPeer[1], "w");
        out_ = ::fdopen(fromPeer[0], "r");
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() {
        std::fclose(in_);  // end of input: the peer leaves
        std::fclose(out_);
        Wait();
    }

    void Send(const std::string& command) {
        std::fputs((command + "\n").c_str(), in_);
        std::fflush(in_);
    }
    // The peer's next answer; empty when it has gone.
    std::string Line() {
        std::string line;
        for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_)) {
            line += static_cast<char>(c);
        }
        return line;
    }
    std::string Ask(const std::string& command) {
        Send(command);
        return Line();
    }
    // Ends the peer at once, as a crash or a kill -9 would.
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait();
    }

  private:
    void Wait() {
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

class PrefsTwoCopies : public testing::Test {
  protected:
    void SetUp() override {
        // A peer that died must fail the test, not end it by a write to its closed pipe.
        std::signal(SIGPIPE, SIG_IGN);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        directory_ = fs::temp_directory_path() / (std::string("tessfall-prefs-two-") +
                                                  info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "prefs.txt").string();
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::unique_ptr<Peer> Start() {
        auto peer = std::make_unique<Peer>(path_);
        EXPECT_EQ(peer->Ask("load"), "loaded");
        return peer;
    }
    // The best a copy started now reads.
    std::string BestOnStart() { return Start()->Ask("get bestScore"); }
    // The names in the folder other than the file and its lock.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_)) {
            const std::string name = entry.path().filename().string();
            if (name != "prefs.txt" && name != "prefs.txt.lock") {
                names.push_back(name);
            }
        }
        return names;
    }

    fs::path directory_;
    std::string path_;
};

// The player's two windows: both read the best at start; one game ends at 9, then the other at
// 5. The later save keeps 9 and the second game-over menu shows it.
TEST_F(PrefsTwoCopies, ALowerBestSavedLaterKeepsTheHigherOne) {
    auto first = Start();
    auto second = Start();
    EXPECT_EQ(first->Ask("raise bestScore 9"), "raised 9");
    EXPECT_EQ(second->Ask("raise bestScore 5"), "raised 9");
    EXPECT_EQ(second->Ask("get bestScore"), "value 9");
    EXPECT_EQ(BestOnStart(), "value 9");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A save that comes while another copy's write is under way waits for it and then merges with
// what it wrote, whichever value is higher. (The answers that order the steps are asserted: a
// copy that does not wait would leave the rest of the exchange without its answers.)
TEST_F(PrefsTwoCopies, ASaveDuringAnotherCopysWriteWaitsAndMerges) {
    struct Case {
        int held;
        int later;
    };
    for (const Case c : {Case{9, 5}, Case{5, 9}}) {
        SCOPED_TRACE(std::to_string(c.held) + " written first, " + std::to_string(c.later) +
                     " meanwhile");
        fs::remove(path_);
        auto first = Start();
        auto second = Start();
        ASSERT_EQ(first->Ask("hold"), "armed");
        ASSERT_EQ(first->Ask("raise bestScore " + std::to_string(c.held)), "holding");
        ASSERT_EQ(second->Ask("raise bestScore " + std::to_string(c.later)), "waiting");
        first->Send("go");
        const std::string best = "raised " + std::to_string(std::max(c.held, c.later));
        EXPECT_EQ(first->Line(), "raised " + std::to_string(c.held));
        EXPECT_EQ(second->Line(), best);
        EXPECT_EQ(BestOnStart(), "value " + std::to_string(std::max(c.held, c.later)));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// Other keys are the last writer's, and a copy's save never undoes another copy's keys that it
// did not change itself.
TEST_F(PrefsTwoCopies, OtherKeysAreTheLastWritersAndSurviveTheOtherCopysSave) {
    auto first = Start();
    auto second = Start();
    EXPECT_EQ(first->Ask("set muted 1"), "set");
    EXPECT_EQ(first->Ask("save"), "saved 1");
    EXPECT_EQ(second->Ask("set tess 4"), "set");
    EXPECT_EQ(second->Ask("raise bestScore 30"), "raised 30");
    EXPECT_EQ(second->Ask("get muted"), "value 1");
    EXPECT_EQ(first->Ask("set tess 1"), "set");
    EXPECT_EQ(first->Ask("save"), "saved 1");
    auto third = Start();
    EXPECT_EQ(third->Ask("get muted"), "value 1");
    EXPECT_EQ(third->Ask("get tess"), "value 1");
    EXPECT_EQ(third->Ask("get bestScore"), "value 30");
}

// A copy killed after writing its temporary file but before renaming it leaves the old best in
// place, never an empty file; the copy waiting for it goes on; and the next start removes the
// dead copy's temporary file.
TEST_F(PrefsTwoCopies, ACopyKilledInItsWriteLeavesTheOldBestAndNoTemporaryAfterTheNextStart) {
    std::ofstream(path_) << "bestScore=40\n";
    {
        auto doomed = Start();
        ASSERT_EQ(doomed->Ask("hold"), "armed");
        ASSERT_EQ(doomed->Ask("raise bestScore 90"), "holding");
        doomed->Kill();
    }
    EXPECT_EQ(Leftovers().size(), 1u) << "the dead copy's temporary file";
    EXPECT_EQ(BestOnStart(), "value 40");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    auto waiting = Start();
    {
        auto doomed = Start();
        ASSERT_EQ(doomed->Ask("hold"), "armed");
        ASSERT_EQ(doomed->Ask("raise bestScore 90"), "holding");
        ASSERT_EQ(waiting->Ask("raise bestScore 60"), "waiting");
        doomed->Kill();
    }
    EXPECT_EQ(waiting->Line(), "raised 60");
    EXPECT_EQ(BestOnStart(), "value 60");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Two copies raising at once, in whatever order the machine runs them: every answer is at
// least the value raised and never lower than the copy's previous answer, and the file ends
// at the highest value either raised.
TEST_F(PrefsTwoCopies, ManyRaisesAtOnceEndAtTheHighest) {
    constexpr int kRaises = 150;
    auto first = Start();
    auto second = Start();
    std::mt19937 random(15);
    std::vector<int> values[2];
    int highest = 0;
    for (auto& list : values) {
        for (int i = 0; i < kRaises; ++i) {
            list.push_back(static_cast<int>(random() % 100000));
            highest = std::max(highest, list.back());
        }
    }
    Peer* peers[2] = {first.get(), second.get()};
    for (int p = 0; p < 2; ++p) {
        for (const int value : values[p]) {
            peers[p]->Send("raise bestScore " + std::to_string(value));
        }
    }
    for (int p = 0; p < 2; ++p) {
        int previous = 0;
        for (const int value : values[p]) {
            std::string line = peers[p]->Line();
            while (line == "waiting") {
                line = peers[p]->Line();
            }
            ASSERT_EQ(line.rfind("raised ", 0), 0u) << line;
            const int answer = std::stoi(line.substr(7));
            EXPECT_GE(answer, value);
            EXPECT_GE(answer, previous);
            previous = answer;
        }
    }
    EXPECT_EQ(BestOnStart(), "value " + std::to_string(highest));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessfall::engine
