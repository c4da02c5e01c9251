// The desktop game's sound, heard through SDL's disk driver (what the device would play, as
// float samples in a file) under a virtual X server: a dropping game sounds, --mute keeps it
// silent for the run without storing anything, and without a device the game plays on silent
// with one line.
#include "support/Xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tessfall::game {
namespace {

// Reads in binary mode so that raw float samples arrive byte for byte. A file that can't be opened
// gives an empty string, just as an empty file does, so callers see no output rather than an
// error.
std::string ReadText(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    return text;
}

// Counts the lines that begin with `start`; a match further along a line doesn't count. For
// "audio: a\nx\naudio: b" and "audio:" the result is 2: the last line needs no newline, and a
// final newline adds no empty line.
int CountLines(const std::string& text, const std::string& start) {
    int count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        count += text.compare(at, start.size(), start) == 0 ? 1 : 0;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}

struct GameRun {
    int status = -1;
    nlohmann::json record;
    std::string errors;
    std::string prefs;
    float peak = 0.0f;
    std::size_t samples = 0;
};

// The dropping autoplay to the game over and a little beyond, its sound into a file.
GameRun PlayDropping(const std::string& name, const std::string& driver, const std::string& extra) {
    const std::string raw = testsupport::TempPath(name + "-sound.raw");
    const std::string status = testsupport::TempPath(name + "-status.json");
    const std::string prefs = testsupport::TempPath(name + "-prefs.txt");
    const std::string errors = testsupport::TempPath(name + "-stderr.txt");
    GameRun run;
    run.status = testsupport::RunUnderXvfb(
        "env SDL_AUDIODRIVER=" + driver + " SDL_DISKAUDIOFILE=" + testsupport::ShellQuote(raw) +
        " " + testsupport::ShellQuote(TESSFALL_GAME) +
        " --bot drop --ads none --seed 1 --frames 300 " + extra + " --prefs " +
        testsupport::ShellQuote(prefs) + " --status " + testsupport::ShellQuote(status) + " 2>" +
        testsupport::ShellQuote(errors));
    // With exceptions off, a missing or broken status file gives a discarded value instead of
    // throwing, so the test can still report the exit status and stderr.
    run.record = nlohmann::json::parse(ReadText(status), nullptr, false);
    run.errors = ReadText(errors);
    run.prefs = ReadText(prefs);
    const std::string bytes = ReadText(raw);
    // Integer division drops an incomplete last sample: 10 bytes give 2 floats.
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) {
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    run.samples = samples.size();
    for (const float s : samples) {
        run.peak = std::max(run.peak, std::fabs(s));
    }
    // Everything has been read into `run` by now. Removing a path that doesn't exist is no error,
    // so a run that wrote no sound file or lock passes through here too.
    for (const std::string& path : {raw, status, prefs, prefs + ".lock", errors}) {
        std::filesystem::remove(path);
    }
    return run;
}

TEST(GameSound, ADroppingGameSoundsAndMuteKeepsItSilentForTheRun) {
    const GameRun sounding = PlayDropping("sounding", "disk", "");
    ASSERT_EQ(sounding.status, 0) << sounding.errors;
    EXPECT_EQ(sounding.record["menu"], "gameOver") << sounding.record;
    EXPECT_EQ(sounding.record["muted"], false);
    // Counts single floats, so the file must exceed 192000 bytes.
    EXPECT_GT(sounding.samples, 48000u) << "a second of the device's output at least";
    EXPECT_GT(sounding.peak, 0.05f);
    EXPECT_LT(sounding.peak, 1.0f);
    EXPECT_EQ(CountLines(sounding.errors, "audio:"), 0) << sounding.errors;
    EXPECT_EQ(sounding.errors.find("ALSA"), std::string::npos) << sounding.errors;

    const GameRun muted = PlayDropping("muted", "disk", "--mute");
    ASSERT_EQ(muted.status, 0) << muted.errors;
    EXPECT_EQ(muted.record["menu"], "gameOver") << muted.record;
    EXPECT_EQ(muted.record["muted"], true);
    // The peak starts at 0 and would stay there for an empty file, so this check shows that the
    // silence below was really played.
    EXPECT_GT(muted.samples, 48000u);
    EXPECT_EQ(muted.peak, 0.0f);
    EXPECT_EQ(muted.prefs.find("muted="), std::string::npos)
        << "--mute was stored: " << muted.prefs;
}

TEST(GameSound, WithoutASoundDeviceTheGamePlaysSilentAndSaysSoOnce) {
    const GameRun silent = PlayDropping("silent", "no-such-driver", "");
    ASSERT_EQ(silent.status, 0) << silent.errors;
    EXPECT_EQ(silent.record["menu"], "gameOver") << silent.record;
    EXPECT_EQ(CountLines(silent.errors, "audio: no sound "), 1) << silent.errors;
    // The line counted above also begins with "audio:", so a total of 1 rules out any second audio
    // message.
    EXPECT_EQ(CountLines(silent.errors, "audio:"), 1) << silent.errors;
}

}  // namespace
}  // namespace tessfall::game
