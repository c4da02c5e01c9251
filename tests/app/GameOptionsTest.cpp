// The desktop program's command line: what each option sets, and a one-line reason with exit
// status 2 for every option that cannot be used.

#include "app/game/GameOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tessfall::game {
namespace {

// Feeds word lists to the real ParseCommandLine and checks the result, with no window or process
// involved. Each test goes through one helper that puts a program name in front of the words,
// since a parser given argc and argv expects the first entry to be the program. A result either
// holds options or leaves them empty and carries a message with an exit status. The first tests
// cover a full command line, an empty one and the help text; two tables then drive the refused
// words and the accepted number limits. A new option needs a value in the first two tests, and a
// bad case if it can be refused.
ParsedCommandLine Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "tessfall");
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        // The pointers refer to the strings inside words, so the program name must be inserted
        // before this loop: a later insert could move the strings and leave the pointers dangling.
        argv.push_back(w.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Apart from the screenshot path, every value here differs from the default expected by the next
// test, so an option that is parsed but not stored fails. Flags such as --autoplay stand directly
// before another option, which shows that they do not swallow the next word.
TEST(CommandLine, SetsEveryOptionItNames) {
    const ParsedCommandLine parsed =
        Parse({"--tess",     "Hexa2",       "--scheme", "dark",      "--seed",       "42",
               "--size",     "1280x720",    "--frames", "3000",      "--screenshot", "shot.png",
               "--autoplay", "--log",       "--ads",    "fail-show", "--prefs",      "best.txt",
               "--status",   "status.json", "--bot",    "drop",      "--mute"});
    // An assertion, not an expectation, because the next line dereferences the options.
    ASSERT_TRUE(parsed.options) << parsed.message;
    const GameOptions& o = *parsed.options;
    EXPECT_EQ(o.tess, Tess::TessTypes::Hexa2);
    EXPECT_EQ(o.scheme, ColorScheme::Scheme::DARK);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.frames, 3000);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.log);
    EXPECT_EQ(o.ads, engine::AdMode::FailShow);
    EXPECT_EQ(o.prefs, "best.txt");
    EXPECT_EQ(o.status, "status.json");
    EXPECT_TRUE(o.dropBot);
    EXPECT_TRUE(o.mute);
}

// The tiling and the colours are left to the player's last choice (GameSession.h).
TEST(CommandLine, DefaultsToThePlayersChoicesInAPhoneSizedWindowSeededByTheClock) {
    const ParsedCommandLine parsed = Parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->tess);
    EXPECT_FALSE(parsed.options->scheme);
    EXPECT_FALSE(parsed.options->seed);
    EXPECT_EQ(parsed.options->width, 390);
    EXPECT_EQ(parsed.options->height, 844);
    // Zero stands for no --frames at all; the option itself refuses 0, so the two cannot be
    // confused.
    EXPECT_EQ(parsed.options->frames, 0);
    EXPECT_FALSE(parsed.options->autoplay);
    EXPECT_FALSE(parsed.options->log);
    EXPECT_EQ(parsed.options->ads, engine::AdMode::Sim);
    EXPECT_TRUE(parsed.options->prefs.empty());
    EXPECT_TRUE(parsed.options->status.empty());
    EXPECT_FALSE(parsed.options->dropBot);
    EXPECT_FALSE(parsed.options->mute);
}

// Help leaves the options empty just as a refusal does; only the exit status, 0 here, tells the
// two apart.
TEST(CommandLine, HelpIsPrintedAndEndsTheProgramWell) {
    const ParsedCommandLine parsed = Parse({"--help"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, 0);
    EXPECT_NE(parsed.message.find("--autoplay"), std::string::npos);
}

struct BadCase {
    std::vector<std::string> words;
    const char* mentions;  // a word of the reason
};

// The words as typed, so that a failing case names itself.
void PrintWords(const std::vector<std::string>& words, std::ostream* os) {
    for (const std::string& w : words) {
        *os << " '" << w << "'";
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase;
// otherwise a failing case is printed in a generic form.
void PrintTo(const BadCase& c, std::ostream* os) {
    PrintWords(c.words, os);
}

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

// The newline check covers the end of the message too: whoever prints it has to add the line
// break.
TEST_P(BadCommandLine, StopsWithStatus2AndOneLineSayingWhy) {
    const ParsedCommandLine parsed = Parse(GetParam().words);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, kExitBadOption);
    EXPECT_NE(parsed.message.find(GetParam().mentions), std::string::npos) << parsed.message;
    EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
}

// Several numbers are chosen to catch wrapping. 4294967296 is 2^32, one above the largest seed,
// and would become 0 in 32 bits; 4294967686 is 2^32 + 390 and would pass as the ordinary width
// 390. For frames, 9223372036854775808 is one above the signed 64-bit maximum. The names tri1 and
// Sim fail on letter case alone.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    ::testing::Values(
        BadCase{{"--tess", "Hexa1"}, "Tri1 or Hexa2"}, BadCase{{"--tess", "tri1"}, "Tri1 or Hexa2"},
        BadCase{{"--scheme", "blue"}, "light, dark or contrast"},
        BadCase{{"--ads", "always"}, "no-reward"}, BadCase{{"--bot", "random"}, "greedy or drop"},
        BadCase{{"--ads", "Sim"}, "fail-load"}, BadCase{{"--size", "1280"}, "WxH"},
        BadCase{{"--size", "0x720"}, "WxH"}, BadCase{{"--size", "1280x-720"}, "WxH"},
        BadCase{{"--size", "12.5x20"}, "WxH"}, BadCase{{"--frames", "0"}, "--frames"},
        BadCase{{"--seed", "minus one"}, "--seed"}, BadCase{{"--shadows"}, "--shadows"},
        // Numbers: whole decimal numbers in range, nothing around them.
        BadCase{{"--frames", "9223372036854775808"}, "--frames"},
        BadCase{{"--frames", "18446744073709551616"}, "--frames"},
        BadCase{{"--frames", "99999999999999999999"}, "--frames"},
        BadCase{{"--frames", "-1"}, "--frames"}, BadCase{{"--frames", ""}, "--frames"},
        BadCase{{"--frames", "0x10"}, "--frames"}, BadCase{{"--frames", "+5"}, "--frames"},
        BadCase{{"--frames", " 5"}, "--frames"}, BadCase{{"--frames", "5 "}, "--frames"},
        BadCase{{"--frames", "1e3"}, "--frames"}, BadCase{{"--frames", "1.5"}, "--frames"},
        BadCase{{"--seed", ""}, "--seed"}, BadCase{{"--seed", "0x10"}, "--seed"},
        BadCase{{"--seed", "0b11"}, "--seed"}, BadCase{{"--seed", "4294967296"}, "--seed"},
        BadCase{{"--seed", "-1"}, "--seed"}, BadCase{{"--seed", "-0"}, "--seed"},
        BadCase{{"--seed", "+5"}, "--seed"}, BadCase{{"--seed", " 5"}, "--seed"},
        BadCase{{"--seed", "1e3"}, "--seed"}, BadCase{{"--seed", "12abc"}, "--seed"},
        BadCase{{"--size", "+390x844"}, "WxH"}, BadCase{{"--size", "390x 844"}, "WxH"},
        BadCase{{"--size", "0x10x844"}, "WxH"}, BadCase{{"--size", "16385x844"}, "WxH"},
        BadCase{{"--size", "4294967686x844"}, "WxH"}, BadCase{{"--size", "x844"}, "WxH"}));

struct NumberCase {
    std::vector<std::string> words;
    std::uint32_t seed;
    std::int64_t frames;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    PrintWords(c.words, os);
}

class NumbersOnTheCommandLine : public ::testing::TestWithParam<NumberCase> {};

// Seed and frames are given together in each case, so one run checks both limits.
TEST_P(NumbersOnTheCommandLine, AreReadAsDecimalNumbersUpToTheirLimits) {
    const ParsedCommandLine parsed = Parse(GetParam().words);
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->seed, GetParam().seed);
    EXPECT_EQ(parsed.options->frames, GetParam().frames);
}

// Seed 0 is a valid choice, unlike 0 frames. Read as octal, 010 would give 8 instead of 10, while
// 007 is 7 either way. The last case joins name and value with an equals sign, which must give the
// same result as two separate words.
INSTANTIATE_TEST_SUITE_P(Limits, NumbersOnTheCommandLine,
                         ::testing::Values(NumberCase{{"--seed", "0", "--frames", "1"}, 0u, 1},
                                           NumberCase{{"--seed", "4294967295", "--frames",
                                                       "9223372036854775807"},
                                                      4294967295u,
                                                      9223372036854775807},
                                           // Leading zeros are still decimal, not octal.
                                           NumberCase{{"--seed", "010", "--frames", "007"}, 10u, 7},
                                           NumberCase{{"--seed=16", "--frames=60"}, 16u, 60}));

}  // namespace
}  // namespace tessfall::game
