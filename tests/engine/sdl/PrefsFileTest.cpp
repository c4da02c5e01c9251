#include "engine/sdl/PrefsFile.h"

#include <climits>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessfall::engine {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards; the log lines are captured.
class PrefsFileTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        directory_ =
            fs::temp_directory_path() / (std::string("tessfall-prefs-") + info->test_suite_name() +
                                         "-" + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "prefs.txt").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(directory_, fs::perms::owner_all, ignored);
        fs::remove_all(directory_, ignored);
    }

    PrefsFile MakeStore() {
        return PrefsFile(path_, [this](const std::string& line) { log_.push_back(line); });
    }
    void WriteRaw(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string ReadRaw() const { return ReadRaw(path_); }
    static std::string ReadRaw(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the folder other than the file and its lock: temporaries and copies.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_)) {
            const std::string name = entry.path().filename().string();
            if (name != "prefs.txt" && name != "prefs.txt.lock") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path directory_;
    std::string path_;
    std::vector<std::string> log_;
};

TEST_F(PrefsFileTest, ABestScoreSavedIsReadBackByTheNextRun) {
    {
        PrefsFile store = MakeStore();
        store.Load();
        EXPECT_EQ(store.GetInt("bestScore", 0), 0);
        store.SetInt("bestScore", 1234);
        ASSERT_TRUE(store.SaveNow());
    }
    PrefsFile next = MakeStore();
    next.Load();
    EXPECT_EQ(next.GetInt("bestScore", 0), 1234);
    EXPECT_TRUE(log_.empty()) << log_.front();
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(PrefsFileTest, ExtremeValuesAndOverwritesRoundTrip) {
    PrefsFile store = MakeStore();
    store.SetInt("a", INT32_MIN);
    store.SetInt("b", INT32_MAX);
    store.SetInt("b", 7);
    store.SetInt("with space inside", -1);
    ASSERT_TRUE(store.SaveNow());
    PrefsFile next = MakeStore();
    next.Load();
    EXPECT_EQ(next.GetInt("a", 0), INT32_MIN);
    EXPECT_EQ(next.GetInt("b", 0), 7);
    EXPECT_EQ(next.GetInt("with space inside", 0), -1);
    EXPECT_TRUE(log_.empty());
}

struct BadFile {
    const char* name;
    std::string bytes;
    int expectedBestScore;  // −1: absent
    int expectedOther;      // the value under "other", −1: absent
    bool logs;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class PrefsBadFile : public PrefsFileTest, public testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFile, ReadsWhatIsCleanAsValuesAndTheRestAsAbsentWithOneLogLine) {
    const BadFile& c = GetParam();
    WriteRaw(c.bytes);
    PrefsFile store = MakeStore();
    store.Load();
    EXPECT_EQ(store.GetInt("bestScore", -1), c.expectedBestScore);
    EXPECT_EQ(store.GetInt("other", -1), c.expectedOther);
    ASSERT_EQ(log_.size(), c.logs ? 1u : 0u);
    // What was dropped is kept, as it was, beside the file; the line says where.
    if (c.logs) {
        EXPECT_NE(log_[0].find(path_ + ".bad"), std::string::npos) << log_[0];
        EXPECT_EQ(ReadRaw(path_ + ".bad"), c.bytes);
    } else {
        EXPECT_FALSE(fs::exists(path_ + ".bad"));
    }
    // A damaged file never stops the game from saving again.
    store.SetInt("bestScore", 5);
    ASSERT_TRUE(store.SaveNow());
    PrefsFile next = MakeStore();
    next.Load();
    EXPECT_EQ(next.GetInt("bestScore", -1), 5);
}

std::string Binary() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        bytes += static_cast<char>((i * 131 + 7) & 0xff);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsBadFile,
    testing::Values(
        BadFile{"Empty", "", -1, -1, false},
        BadFile{"OnlyComments", "# nothing yet\n\n   \n", -1, -1, false},
        BadFile{"LastLineWithoutItsNewline", "other=3\nbestScore=12", 12, 3, false},
        BadFile{"TruncatedInTheKey", "other=3\nbestSc", -1, 3, true},
        BadFile{"Binary", Binary(), -1, -1, true},
        BadFile{"NulInsideALine", std::string("bestScore=1\0 2\nother=4\n", 23), -1, 4, true},
        BadFile{"HandEditedWithBlanksCrLfAndBom", "\xEF\xBB\xBF  bestScore = 42 \r\nother=+8\r\n",
                42, 8, false},
        BadFile{"NotANumber", "bestScore=lots\nother=9\n", -1, 9, true},
        BadFile{"TrailingJunkAfterTheNumber", "bestScore=12abc\n", -1, -1, true},
        BadFile{"FloatingPoint", "bestScore=1.5\n", -1, -1, true},
        BadFile{"AboveInt32", "bestScore=2147483648\nother=2147483647\n", -1, 2147483647, true},
        BadFile{"BelowInt32", "bestScore=-2147483649\n", -1, -1, true},
        BadFile{"HugeNumber", "bestScore=" + std::string(5000, '9') + "\n", -1, -1, true},
        // A best given twice is the higher one; another key given twice, the later line.
        BadFile{"DuplicateKey", "bestScore=10\nother=1\nbestScore=99999\n", 99999, 1, true},
        BadFile{"DuplicateKeysHigherBestFirst", "bestScore=50\nother=1\nbestScore=7\nother=2\n", 50,
                2, true},
        BadFile{"NoEqualsSign", "bestScore 10\nother=2\n", -1, 2, true},
        BadFile{"EmptyKey", "=10\nother=2\n", -1, 2, true},
        BadFile{"DoubleSign", "bestScore=+-3\n", -1, -1, true},
        BadFile{"LongerThanAPreferenceFile",
                "bestScore=77\n" + std::string(PrefsFile::kMaxFileBytes, '#') + "\nother=1\n", 77,
                -1, true}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(PrefsFileTest, AFailedSaveIsLoggedAndKeepsTheValuesAndTheOldFile) {
    // No temporary file can be made beside a file whose name is as long as a name can be.
    const std::string path = (directory_ / std::string(NAME_MAX, 'p')).string();
    std::ofstream(path) << "bestScore=10\n";
    PrefsFile store(path, [this](const std::string& line) { log_.push_back(line); });
    store.Load();
    EXPECT_EQ(store.RaiseInt("bestScore", 20, 0), 20);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("cannot write"), std::string::npos) << log_[0];
    EXPECT_EQ(store.GetInt("bestScore", 0), 20);
    EXPECT_EQ(ReadRaw(path), "bestScore=10\n");
}

TEST_F(PrefsFileTest, AFailedRenameRemovesTheTemporaryFile) {
    PrefsFile store = MakeStore();
    // The target's name is taken by a non-empty directory after the temporary file was
    // written, so the rename fails.
    PrefsFile::TestHooks hooks;
    hooks.beforeRename = [this] { fs::create_directories(path_ + "/occupied"); };
    store.SetTestHooks(hooks);
    store.SetInt("bestScore", 3);
    EXPECT_FALSE(store.SaveNow());
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(PrefsFileTest, SaveReplacesTheWholeFileAndLeavesNoTemporary) {
    WriteRaw("bestScore=1\nother=2\n" + std::string(1000, '#') + "\n");
    PrefsFile store = MakeStore();
    store.Load();
    store.SetInt("bestScore", 3);
    ASSERT_TRUE(store.SaveNow());
    const std::string text = ReadRaw();
    EXPECT_NE(text.find("bestScore=3\n"), std::string::npos);
    EXPECT_NE(text.find("other=2\n"), std::string::npos);
    EXPECT_EQ(text.find("bestScore=1\n"), std::string::npos);
    EXPECT_LT(text.size(), 200u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(PrefsFileTest, AnUnreadableFileStartsEmptyWithOneLogLine) {
    fs::create_directories(path_);  // a directory where the file should be
    PrefsFile store = MakeStore();
    store.Load();
    EXPECT_FALSE(store.HasKey("bestScore"));
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(PrefsFileTest, AFileThatCanBeNeitherReadNorWrittenIsSaidOnce) {
    // The file's folder is a plain file.
    WriteRaw("");
    PrefsFile store(path_ + "/prefs.txt",
                    [this](const std::string& line) { log_.push_back(line); });
    store.Load();
    for (int save = 0; save < 3; ++save) {
        store.SetInt("bestScore", save);
        EXPECT_FALSE(store.SaveNow());
    }
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("cannot read"), std::string::npos) << log_[0];
    EXPECT_EQ(store.GetInt("bestScore", -1), 2);
}

TEST_F(PrefsFileTest, KeysThatCannotBeWrittenBackAreRefused) {
    PrefsFile store = MakeStore();
    for (const char* key : {"", "a=b", "line\nbreak", " lead", "trail ", "#comment", "tab\tkey"}) {
        store.SetInt(key, 1);
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    EXPECT_EQ(log_.size(), 7u);
    store.SetInt("bestScore", 1);
    EXPECT_TRUE(store.HasKey("bestScore"));
    ASSERT_TRUE(store.SaveNow());
    PrefsFile next = MakeStore();
    next.Load();
    EXPECT_EQ(next.GetInt("bestScore", 0), 1);
    EXPECT_EQ(log_.size(), 7u);
}

// A best the file holds in a damaged way still counts: a later game over with a lower score
// keeps it.
TEST_F(PrefsFileTest, ABestWithoutItsNewlineOrGivenTwiceIsNotLoweredByALowerScore) {
    for (const std::string bytes : {"bestScore=50", "other=1\nbestScore=50",
                                    "bestScore=50\nbestScore=7\n", "bestScore=7\nbestScore=50\n"}) {
        SCOPED_TRACE(bytes);
        WriteRaw(bytes);
        PrefsFile store = MakeStore();
        store.Load();
        EXPECT_EQ(store.RaiseInt("bestScore", 20, 0), 50);
        PrefsFile next = MakeStore();
        next.Load();
        EXPECT_EQ(next.GetInt("bestScore", 0), 50);
    }
}

// A start and a game over that beats nothing leave the folder as it was: no write, not even
// the lock file.
TEST_F(PrefsFileTest, AGameOverThatBeatsNothingWritesNothing) {
    WriteRaw("bestScore=10\nother=2");
    PrefsFile store = MakeStore();
    store.Load();
    EXPECT_EQ(store.RaiseInt("bestScore", 5, 0), 10);
    EXPECT_EQ(store.RaiseInt("bestScore", 10, 0), 10);
    EXPECT_EQ(store.RaiseInt("unset", 0, 0), 0);
    EXPECT_EQ(ReadRaw(), "bestScore=10\nother=2");
    EXPECT_FALSE(fs::exists(path_ + ".lock"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(log_.empty()) << log_.front();
}

// Without a preference folder the best lasts for the run; the first raise that would have
// written says so, once.
TEST_F(PrefsFileTest, WithoutAFolderTheBestIsRaisedInMemoryAndSaidOnce) {
    PrefsFile store("", [this](const std::string& line) { log_.push_back(line); });
    store.Load();
    EXPECT_EQ(store.RaiseInt("bestScore", 0, 0), 0);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(store.RaiseInt("bestScore", 5, 0), 5);
    EXPECT_EQ(store.RaiseInt("bestScore", 3, 0), 5);
    EXPECT_EQ(store.GetInt("bestScore", 0), 5);
    EXPECT_FALSE(store.SaveNow());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("no preference folder"), std::string::npos) << log_[0];
}

// Two copies in one process stand for two processes here: the lock is taken per open file.
// A raise whose write failed stays a raise: the copy's next save carries it as the higher of
// its value and the file's, so it never lowers the higher best another copy saved meanwhile.
TEST_F(PrefsFileTest, ARaiseWhoseWriteFailedNeverLowersALaterBestWhenSavedAfterwards) {
    PrefsFile failing = MakeStore();
    PrefsFile other = MakeStore();
    failing.Load();
    other.Load();
    PrefsFile::TestHooks hooks;
    bool failWrites = true;
    // The temporary vanishes before its rename: the write fails.
    hooks.beforeRename = [&] {
        if (failWrites) {
            for (const std::string& name : Leftovers()) {
                fs::remove(directory_ / name);
            }
        }
    };
    failing.SetTestHooks(hooks);
    EXPECT_EQ(failing.RaiseInt("bestScore", 50, 0), 50);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("cannot save"), std::string::npos) << log_[0];
    EXPECT_EQ(other.RaiseInt("bestScore", 80, 0), 80);
    failWrites = false;
    failing.SetInt("other", 1);
    EXPECT_TRUE(failing.SaveNow());
    EXPECT_EQ(failing.GetInt("bestScore", 0), 80);
    PrefsFile next = MakeStore();
    next.Load();
    EXPECT_EQ(next.GetInt("bestScore", 0), 80);
    EXPECT_EQ(next.GetInt("other", 0), 1);
}

// The copy of a damaged file is made once: once the file was saved over, it reads cleanly and
// later runs leave the copy alone and say nothing.
TEST_F(PrefsFileTest, ADamagedFileIsKeptOnceBesideTheNewOne) {
    const std::string damaged = "bestScore=12\nbestScore=oops\nother=3\n";
    WriteRaw(damaged);
    {
        PrefsFile store = MakeStore();
        store.Load();
        EXPECT_EQ(store.RaiseInt("bestScore", 30, 0), 30);
    }
    EXPECT_EQ(log_.size(), 1u);
    PrefsFile next = MakeStore();
    next.Load();
    EXPECT_EQ(next.GetInt("other", 0), 3);
    EXPECT_EQ(next.RaiseInt("bestScore", 31, 0), 31);
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_EQ(ReadRaw(path_ + ".bad"), damaged);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"prefs.txt.bad"});
}

// A FIFO (or a link to one) would block the game's start if opened as a file: it is refused at
// once, said once, and never written; the best lives for the run.
TEST_F(PrefsFileTest, AFifoIsRefusedWithoutWaitingAndNeverWritten) {
    const fs::path fifo = directory_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a FIFO" : "a FIFO");
        log_.clear();
        fs::remove(path_);
        if (linked) {
            fs::create_symlink(fifo, path_);
        } else {
            ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
        }
        PrefsFile store = MakeStore();
        store.Load();
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
        EXPECT_EQ(store.RaiseInt("bestScore", 30, 0), 30);
        EXPECT_EQ(store.RaiseInt("bestScore", 20, 0), 30);
        store.SetInt("other", 1);
        EXPECT_FALSE(store.SaveNow());
        EXPECT_EQ(store.GetInt("bestScore", 0), 30);
        EXPECT_EQ(log_.size(), 1u);
        EXPECT_EQ(fs::is_symlink(path_), linked);
        EXPECT_TRUE(fs::is_fifo(path_));
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{"fifo"});
    }
}

// Temporary files a killed copy left are removed at the next start; names that are not of the
// store's own making stay.
TEST_F(PrefsFileTest, OnStartStaleTemporariesOfItsOwnNamingAreRemovedAndNothingElse) {
    WriteRaw("bestScore=7\n");
    const std::vector<std::string> foreign = {"other.txt.tmp.1.1",     "prefs.txt.bak",
                                              "prefs.txt.tmp.1.1.old", "prefs.txt.tmp.4242",
                                              "prefs.txt.tmp.a.1",     "prefs.txt.tmpx"};
    for (const std::string name : {"prefs.txt.tmp", "prefs.txt.tmp.4242.1", "prefs.txt.tmp.1.17"}) {
        std::ofstream(directory_ / name) << "bestScore=";
    }
    for (const std::string& name : foreign) {
        std::ofstream(directory_ / name) << "keep";
    }
    PrefsFile store = MakeStore();
    store.Load();
    EXPECT_EQ(store.GetInt("bestScore", 0), 7);
    EXPECT_EQ(Leftovers(), foreign);
    EXPECT_TRUE(log_.empty()) << log_.front();
}

// A preference file that is a symbolic link stays one: the save goes to the link's target
// (made if it is missing), through any chain of links.
TEST_F(PrefsFileTest, ASymlinkedFileIsWrittenThroughToItsTarget) {
    fs::create_directories(directory_ / "real");
    const fs::path target = directory_ / "real" / "kept.txt";
    std::ofstream(target) << "bestScore=3\n";
    fs::create_symlink("real/link.txt", path_);
    fs::create_symlink("kept.txt", directory_ / "real" / "link.txt");
    {
        PrefsFile store = MakeStore();
        store.Load();
        EXPECT_EQ(store.RaiseInt("bestScore", 8, 0), 8);
    }
    EXPECT_EQ(fs::read_symlink(path_), "real/link.txt");
    EXPECT_EQ(fs::read_symlink(directory_ / "real" / "link.txt"), "kept.txt");
    EXPECT_NE(ReadRaw(target).find("bestScore=8\n"), std::string::npos) << ReadRaw(target);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"real"});

    // A link whose target is not there yet: the target is made.
    fs::remove(target);
    PrefsFile store = MakeStore();
    store.Load();
    EXPECT_EQ(store.RaiseInt("bestScore", 4, 0), 4);
    EXPECT_EQ(fs::read_symlink(path_), "real/link.txt");
    EXPECT_NE(ReadRaw(target).find("bestScore=4\n"), std::string::npos);
    EXPECT_TRUE(log_.empty()) << log_.front();
}

}  // namespace
}  // namespace tessfall::engine
