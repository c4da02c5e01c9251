#include "engine/sdl/PrefsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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
    std::string ReadRaw() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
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
    EXPECT_EQ(log_.size(), c.logs ? 1u : 0u);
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
        BadFile{"TruncatedInTheNumber", "other=3\nbestScore=12", -1, 3, true},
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
        BadFile{"DuplicateKey", "bestScore=10\nother=1\nbestScore=99999\n", -1, 1, true},
        BadFile{"NoEqualsSign", "bestScore 10\nother=2\n", -1, 2, true},
        BadFile{"EmptyKey", "=10\nother=2\n", -1, 2, true},
        BadFile{"DoubleSign", "bestScore=+-3\n", -1, -1, true},
        BadFile{"LongerThanAPreferenceFile",
                "bestScore=77\n" + std::string(PrefsFile::kMaxFileBytes, '#') + "\nother=1\n", 77,
                -1, true}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(PrefsFileTest, AFailedSaveIsLoggedAndKeepsTheValuesAndTheOldFile) {
    WriteRaw("bestScore=10\n");
    PrefsFile store = MakeStore();
    store.Load();
    store.SetInt("bestScore", 20);
    // The temporary file cannot be made: its name is taken by a directory.
    fs::create_directory(path_ + ".tmp");
    EXPECT_FALSE(store.SaveNow());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("cannot write"), std::string::npos) << log_[0];
    EXPECT_EQ(store.GetInt("bestScore", 0), 20);
    EXPECT_EQ(ReadRaw(), "bestScore=10\n");
}

TEST_F(PrefsFileTest, AFailedRenameRemovesTheTemporaryFile) {
    // The target's name is taken by a non-empty directory, so the rename fails after the
    // temporary file was written.
    fs::create_directories(fs::path(path_) / "occupied");
    PrefsFile store = MakeStore();
    store.SetInt("bestScore", 3);
    EXPECT_FALSE(store.SaveNow());
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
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
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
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

}  // namespace
}  // namespace tessfall::engine
