// tessfall-soak on itself: a check that can never fail finds nothing, so each rule is broken on
// purpose (--sabotage) and must be caught, named, recorded and caught again, at the same frame,
// when the record is replayed. Then the records' text and the command line's bad input.

#include "soak/Record.h"
#include "soak/Soak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessfall::soak {
namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome Soak(std::vector<std::string> words) {
    words.insert(words.begin(), "tessfall-soak");
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = RunSoak(static_cast<int>(argv.size()), argv.data(), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("tessfall-soak-test-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// The frame of the "BROKEN rule at frame N" line, -1 without one.
long long BrokenFrame(const std::string& out, const std::string& rule) {
    std::smatch match;
    const std::regex line("BROKEN " + rule + " at frame ([0-9]+)");
    return std::regex_search(out, match, line) ? std::stoll(match[1]) : -1;
}

// A short run in which every rule holds prints every figure of the soak.
TEST(Soak, AShortRunHoldsEveryRuleAndPrintsItsFigures) {
    const Outcome run = Soak({"--frames", "3000", "--seed", "5", "--driver", "random"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* figure :
         {"games ", "continues ", "menus reached: ", "frames/s", "peak scene objects ",
          "pool size ", "peak RSS ", "broken rules 0"}) {
        EXPECT_NE(run.out.find(figure), std::string::npos) << figure << "\n" << run.out;
    }
    // The figures of a seed are the same at every run, the speed and memory aside.
    const Outcome again = Soak({"--frames", "3000", "--seed", "5", "--driver", "random"});
    const std::regex counts("frames [0-9]+, games [0-9]+, continues [0-9]+[^\n]*");
    std::smatch first;
    std::smatch second;
    ASSERT_TRUE(std::regex_search(run.out, first, counts)) << run.out;
    ASSERT_TRUE(std::regex_search(again.out, second, counts)) << again.out;
    EXPECT_EQ(first.str(), second.str());
}

// Each rule broken on purpose from frame 300 on: the run ends with status 1, names the rule and
// writes a record; replaying the record breaks the same rule at the same frame.
class SabotagedRule : public ::testing::TestWithParam<Rule> {};

TEST_P(SabotagedRule, IsCaughtRecordedAndReplayed) {
    const std::string rule(kRuleNames.Name(GetParam()));
    const std::string record = TempFile(rule + ".json");
    std::filesystem::remove(record);
    const Outcome run =
        Soak({"--frames", "20000", "--sabotage", rule + "@300", "--record", record, "--quiet"});
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    const long long frame = BrokenFrame(run.out, rule);
    ASSERT_GE(frame, 300) << run.out;
    const Record written = ReadRecordFile(record);
    ASSERT_TRUE(written.broken);
    EXPECT_EQ(written.broken->rule, GetParam());
    EXPECT_EQ(written.broken->frame, frame);
    if (GetParam() != Rule::Crash) {  // a job that dies hands over nothing more
        EXPECT_FALSE(written.input.empty());
    }

    const Outcome replay = Soak({"--replay", record, "--quiet"});
    EXPECT_EQ(replay.status, 1) << replay.out << replay.err;
    EXPECT_EQ(BrokenFrame(replay.out, rule), frame) << replay.out;
    std::filesystem::remove(record);
}

INSTANTIATE_TEST_SUITE_P(EveryRule, SabotagedRule,
                         ::testing::Values(Rule::ViewBlocks, Rule::OneMenu, Rule::AdvanceWhenFree,
                                           Rule::WayOut, Rule::OneContinue, Rule::BestKept,
                                           Rule::NoObjectsWhilePlaying, Rule::PoolBounded,
                                           Rule::Crash),
                         [](const auto& info) {
                             std::string name(kRuleNames.Name(info.param));
                             std::erase(name, '-');
                             return name;
                         });

TEST(SoakRecord, ReadsBackWhatItWrote) {
    Record record;
    record.options.tess = Tess::TessTypes::Hexa2;
    record.options.seed = 4000000000u;
    record.options.frames = 1234;
    record.options.driver = Driver::Autoplay;
    record.options.ads = ParseAds("chaos");
    record.options.prefs = "/tmp/prefs";
    record.options.probeEvery = 0;
    record.options.sabotage = Sabotage{Rule::OneMenu, 77};
    record.broken = Broken{Rule::OneMenu, 80, "menus visible at once: \"pause\", gameOver"};
    record.input = {"79 press 1.0 2.0", "80 release"};
    record.log = {"ShowRewarded: Show"};
    const Record back = ParseRecord(FormatRecord(record));
    EXPECT_EQ(back.options, record.options);
    ASSERT_TRUE(back.broken);
    EXPECT_EQ(back.broken->rule, Rule::OneMenu);
    EXPECT_EQ(back.broken->frame, 80);
    EXPECT_EQ(back.broken->detail, record.broken->detail);
    EXPECT_EQ(back.input, record.input);
    EXPECT_EQ(back.log, record.log);
}

TEST(SoakRecord, RefusesWhatIsNotARecord) {
    const std::string good = FormatRecord(Record{});
    const std::vector<std::string> bad = {
        "",
        "not json",
        "[]",
        R"({"tool": "tessfall-sim", "tess": "Tri1", "seed": 1, "frames": 10, "driver": "random", "ads": "sim"})",
        R"({"tool": "tessfall-soak", "tess": "Tri2", "seed": 1, "frames": 10, "driver": "random", "ads": "sim"})",
        R"({"tool": "tessfall-soak", "tess": "Tri1", "seed": 1, "frames": 0, "driver": "random", "ads": "sim"})",
        R"({"tool": "tessfall-soak", "tess": "Tri1", "seed": -1, "frames": 10, "driver": "random", "ads": "sim"})",
        R"({"tool": "tessfall-soak", "tess": "Tri1", "seed": 1, "frames": 10, "driver": "lazy", "ads": "sim"})",
        R"({"tool": "tessfall-soak", "tess": "Tri1", "seed": 1, "frames": 10, "driver": "random", "ads": "loud"})",
        R"({"tool": "tessfall-soak", "tess": "Tri1", "seed": 1, "frames": 10, "driver": "random"})",
        good.substr(0, good.size() / 2),
    };
    EXPECT_NO_THROW(ParseRecord(good));
    for (const std::string& text : bad) {
        EXPECT_THROW(ParseRecord(text), InputError) << text;
    }
}

TEST(SoakCommandLine, RefusesBadInputWithStatus2) {
    const std::vector<std::vector<std::string>> bad = {
        {"--tess", "Tri2"},
        {"--driver", "lazy"},
        {"--ads", "loud"},
        {"--frames", "0"},
        {"--jobs", "0"},
        {"--sabotage", "no-such-rule"},
        {"--sabotage", "one-menu@soon"},
        {"--replay", TempFile("missing.json")},
        {"--no-such-option"},
    };
    for (const std::vector<std::string>& words : bad) {
        const Outcome run = Soak(words);
        EXPECT_EQ(run.status, 2) << words[0] << " " << (words.size() > 1 ? words[1] : "");
        EXPECT_FALSE(run.err.empty()) << words[0];
    }
}

}  // namespace
}  // namespace tessfall::soak
