// The desktop's sound (SdlAudio.h says what it supports). Depends on SDL2's audio subsystem and,
// on Linux, on dlopen to reach ALSA's library when it is installed.
#include "engine/sdl/SdlAudio.h"

#include <string>

// Capabilities of this build, decided once.
// ALSA's library prints its own complaints (no card '0', no PCM "default") on standard error
// while SDL tries it on a machine without sound; SDL reports the failure itself.
#if defined(__linux__)
#define TESSFALL_QUIET_ALSA 1
#include <dlfcn.h>
#else
#define TESSFALL_QUIET_ALSA 0
#endif

namespace tessfall::engine {
namespace {

#if TESSFALL_QUIET_ALSA
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Sends ALSA's error printing nowhere, in the library SDL then loads (the same one: a library
// is loaded once per process). The handle stays open, so the setting lasts.
void QuietAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    auto* setHandler =
        reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(&IgnoreAlsaError);
    }
}
#endif

}  // namespace

SdlAudio::SdlAudio(DebugLog& log) {
#if TESSFALL_QUIET_ALSA
    QuietAlsa();
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Write(std::string("audio: no sound output (") + SDL_GetError() +
                  "); the game plays silent");
        return;
    }
    subsystemStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kCallbackFrames;
    wanted.callback = &SdlAudio::Fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The rate and the channels are the device's; the samples stay floats (SDL converts).
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        log.Write(std::string("audio: no sound device (") + SDL_GetError() +
                  "); the game plays silent");
        return;
    }
    channels_ = obtained.channels > 0 ? obtained.channels : 1;
    synth_.SetSampleRate(obtained.freq);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // Waits for a callback under way; none runs after.
        SDL_CloseAudioDevice(device_);
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Play(SoundEffect effect, int rows) {
    if (device_ != 0) {
        synth_.Play(effect, rows);
    }
}

void SDLCALL SdlAudio::Fill(void* self, Uint8* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / audio.channels_;
    audio.synth_.Render(reinterpret_cast<float*>(stream), frames, audio.channels_);
}

}  // namespace tessfall::engine
