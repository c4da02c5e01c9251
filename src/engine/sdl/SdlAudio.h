#pragma once

// The desktop's sound: SDL's default output device, fed by the effects' synthesiser
// (engine/audio) from SDL's audio thread. Supports: any device SDL opens, at the rate and
// channel count it gives (float samples, converted by SDL when the device wants others); mute.
// Without a device (no sound card or server, or SDL_AUDIODRIVER naming one that fails) the game
// plays silent and the log says so in one line; SDL_AUDIODRIVER=dummy (a device that drops what
// it is given) or disk (a file, SDL_DISKAUDIOFILE) serve tests without sound hardware.
//
// Threads: the callback takes only the synthesiser's lock-free ring and atomics (SynthAudio.h),
// never SDL's audio lock, which nothing here takes; it allocates nothing.
//
// Depends on SDL2's audio subsystem (opened and closed here) and engine/audio.

#include "engine/audio/SynthAudio.h"
#include "platform/Audio.h"
#include "platform/DebugLog.h"

#include <SDL.h>

namespace tessfall::engine {

class SdlAudio final : public Audio {
  public:
    // Samples per callback: about 11 ms at 48 kHz, short enough for a tap to sound at once.
    static constexpr int kCallbackFrames = 512;

    // Opens the default output device and starts it; on failure writes one line to `log`.
    explicit SdlAudio(DebugLog& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // A device is open and playing.
    bool IsOpen() const { return device_ != 0; }
    // The device's samples per second; 0 without one.
    int SampleRate() const { return IsOpen() ? synth_.SampleRate() : 0; }

    // Audio
    void Play(SoundEffect effect, int rows = 0) override;
    void SetMuted(bool muted) override { synth_.SetMuted(muted); }
    bool IsMuted() const override { return synth_.IsMuted(); }

  private:
    static void SDLCALL Fill(void* self, Uint8* stream, int bytes);

    audio::SynthAudio synth_;
    SDL_AudioDeviceID device_ = 0;
    int channels_ = 1;
    bool subsystemStarted_ = false;
};

}  // namespace tessfall::engine
