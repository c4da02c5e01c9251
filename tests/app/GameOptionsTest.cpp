// The desktop program's command line: what each option sets, and a one-line reason with exit
// status 2 for every option that cannot be used.

#include "app/game/GameOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessfall::game {
namespace {

ParsedCommandLine Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "tessfall");
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, SetsEveryOptionItNames) {
    const ParsedCommandLine parsed =
        Parse({"--tess",     "Hexa2",       "--scheme", "dark",      "--seed",       "42",
               "--size",     "1280x720",    "--frames", "3000",      "--screenshot", "shot.png",
               "--autoplay", "--log",       "--ads",    "fail-show", "--prefs",      "best.txt",
               "--status",   "status.json", "--bot",    "drop"});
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
}

TEST(CommandLine, DefaultsToALightTriangleGameInAPhoneSizedWindowSeededByTheClock) {
    const ParsedCommandLine parsed = Parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->tess, Tess::TessTypes::Tri1);
    EXPECT_EQ(parsed.options->scheme, ColorScheme::Scheme::LIGHT);
    EXPECT_FALSE(parsed.options->seed);
    EXPECT_EQ(parsed.options->width, 390);
    EXPECT_EQ(parsed.options->height, 844);
    EXPECT_EQ(parsed.options->frames, 0);
    EXPECT_FALSE(parsed.options->autoplay);
    EXPECT_FALSE(parsed.options->log);
    EXPECT_EQ(parsed.options->ads, engine::AdMode::Sim);
    EXPECT_TRUE(parsed.options->prefs.empty());
    EXPECT_TRUE(parsed.options->status.empty());
    EXPECT_FALSE(parsed.options->dropBot);
}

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

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, StopsWithStatus2AndOneLineSayingWhy) {
    const ParsedCommandLine parsed = Parse(GetParam().words);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, kExitBadOption);
    EXPECT_NE(parsed.message.find(GetParam().mentions), std::string::npos) << parsed.message;
    EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    ::testing::Values(
        BadCase{{"--tess", "Hexa1"}, "Tri1 or Hexa2"}, BadCase{{"--tess", "tri1"}, "Tri1 or Hexa2"},
        BadCase{{"--scheme", "blue"}, "light or dark"}, BadCase{{"--ads", "always"}, "no-reward"},
        BadCase{{"--bot", "random"}, "greedy or drop"}, BadCase{{"--ads", "Sim"}, "fail-load"},
        BadCase{{"--size", "1280"}, "WxH"}, BadCase{{"--size", "0x720"}, "WxH"},
        BadCase{{"--size", "1280x-720"}, "WxH"}, BadCase{{"--size", "12.5x20"}, "WxH"},
        BadCase{{"--frames", "0"}, "--frames"}, BadCase{{"--seed", "minus one"}, "--seed"},
        BadCase{{"--shadows"}, "--shadows"}));

}  // namespace
}  // namespace tessfall::game
