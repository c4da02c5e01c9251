// The desktop's sound on SDL's own test drivers, no sound hardware needed: "disk" writes what
// the device plays to a file (so what the callback makes is heard here), a driver that does not
// exist stands for a machine without sound, and ALSA on a machine without a card says nothing
// of its own on standard error.
#include "engine/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessfall::engine {
namespace {

namespace fs = std::filesystem;

class LinesLog final : public DebugLog {
  public:
    void Write(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

std::string TempFile(const std::string& name) {
    return (fs::temp_directory_path() /
            ("tessfall-sdl-audio-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// What the device played: the disk driver writes the callback's floats, as the device wants
// them (48 kHz stereo here), into SDL_DISKAUDIOFILE; SDL_DISKAUDIODELAY keeps it from pacing
// itself to real time. Waits for the state (enough samples written), never for a time.
TEST(SdlAudio, PlaysTheEffectThroughTheDevice) {
    const std::string file = TempFile("disk.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    LinesLog log;
    std::vector<float> samples;
    {
        SdlAudio audio(log);
        ASSERT_TRUE(audio.IsOpen()) << (log.lines.empty() ? "" : log.lines.front());
        EXPECT_TRUE(log.lines.empty());
        audio.Play(SoundEffect::RowClear, 2);
        // A second's worth after the trigger: the effect and the silence after it.
        const std::uintmax_t enough =
            static_cast<std::uintmax_t>(audio.SampleRate()) * 2 * sizeof(float) * 2;
        for (int i = 0; i < 600000; ++i) {
            std::error_code ignored;
            if (fs::file_size(file, ignored) >= enough && !ignored) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        samples.resize(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    fs::remove(file);
    ASSERT_GT(samples.size(), 96000u);
    float peak = 0.0f;
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        ASSERT_EQ(samples[i], samples[i + 1]) << "both channels, frame " << i / 2;
        peak = std::max(peak, std::fabs(samples[i]));
        if (samples[i] != 0.0f) {
            first = std::min(first, i);
            last = i;
        }
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 0.5f);
    ASSERT_LT(first, last);
    // One row clear of two rows: about a third of a second of sound, then silence again.
    const double seconds = static_cast<double>(last - first) / 2.0 / 48000.0;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 0.5);
    EXPECT_LT(last + 2, samples.size());
}

// Without a device the game plays on silent: one line says so, and the switch still works.
TEST(SdlAudio, WithoutADeviceIsSilentAndSaysSoOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LinesLog log;
    SdlAudio audio(log);
    EXPECT_FALSE(audio.IsOpen());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("audio: no sound ", 0), 0u) << log.lines[0];
    audio.Play(SoundEffect::Landing);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.IsMuted());
    EXPECT_EQ(log.lines.size(), 1u);
}

// ALSA on a machine without a sound card prints its own lines about it unless told not to;
// with a card it opens quietly. Either way standard error hears nothing from it.
TEST(SdlAudio, AlsaSaysNothingOfItsOwnOnStandardError) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const std::string errors = TempFile("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* sink = std::fopen(errors.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    ::dup2(::fileno(sink), 2);
    LinesLog log;
    { SdlAudio audio(log); }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    std::ifstream in(errors);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(errors);
    EXPECT_EQ(text, "");
    EXPECT_LE(log.lines.size(), 1u);
}

}  // namespace
}  // namespace tessfall::engine
