// The web's sound (WebAudio.h says what it supports). Depends on emscripten 3.1 (EM_JS,
// EMSCRIPTEN_KEEPALIVE) and on Web Audio and navigator.vibrate where the browser has them.
#include "engine/web/WebAudio.h"

#include "engine/audio/EffectPatches.h"
#include "engine/audio/EffectSynth.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

// JavaScript inside EM_JS is kept as written: the formatter would split its operators.
// clang-format off
// The page's sound state, Module.tessfallAudio, and the listeners that start it. Only events
// that let a page start sound in today's browsers create or resume the context (a touch's end,
// a mouse press, a key), so a context is never made in a state the browser refuses.
EM_JS(void, tessfall_audio_install, (), {
    var audio = { context: null, output: null, buffers: [], muted: false, failed: false };
    Module["tessfallAudio"] = audio;
    var wake = function() {
        if (audio.failed) return;
        if (!audio.context) {
            var Context = window.AudioContext || window.webkitAudioContext;
            try {
                if (!Context) throw new Error("no AudioContext");
                audio.context = new Context();
            } catch (e) {
                audio.failed = true;
                console.log("audio: no Web Audio (" + e.message + "); the game plays silent");
                return;
            }
            audio.output = audio.context.createGain();
            audio.output.gain.value = audio.muted ? 0 : 1;
            audio.output.connect(audio.context.destination);
            _tessfall_web_audio_render(audio.context.sampleRate);
        }
        if (audio.context.state === "suspended") {
            audio.context.resume().catch(function() {});
        }
    };
    ["touchend", "mousedown", "pointerup", "keydown"].forEach(function(type) {
        window.addEventListener(type, wake, { capture: true, passive: true });
    });
});

// Keeps `count` samples at `samples` as the buffer of variant `index`.
EM_JS(void, tessfall_audio_keep, (int index, const float* samples, int count, int rate), {
    var audio = Module["tessfallAudio"];
    if (count <= 0) return;
    var buffer = audio.context.createBuffer(1, count, rate);
    buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
    audio.buffers[index] = buffer;
});

// Starts the buffer of variant `index`, if sound has started and the context runs (a
// suspended context would play it late, all at once).
EM_JS(void, tessfall_audio_play, (int index), {
    var audio = Module["tessfallAudio"];
    if (!audio || !audio.context || audio.context.state !== "running") return;
    var buffer = audio.buffers[index];
    if (!buffer) return;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.output);
    source.start();
});

EM_JS(void, tessfall_audio_mute, (int muted), {
    var audio = Module["tessfallAudio"];
    if (!audio) return;
    audio.muted = muted !== 0;
    if (audio.output) {
        audio.output.gain.setTargetAtTime(audio.muted ? 0 : 1, audio.context.currentTime, 0.01);
    }
});

// A browser refuses (and complains of) vibration before the player has used the page.
EM_JS(void, tessfall_audio_vibrate, (int milliseconds), {
    var audio = Module["tessfallAudio"];
    var activation = navigator.userActivation;
    if (!audio || !audio.context || typeof navigator.vibrate !== "function") return;
    if (activation && !activation.hasBeenActive) return;
    navigator.vibrate(milliseconds);
});
// clang-format on

// Called from the page's first gesture: every effect into a buffer at the context's rate.
extern "C" EMSCRIPTEN_KEEPALIVE void tessfall_web_audio_render(int sampleRate) {
    using namespace tessfall::engine::audio;
    for (int index = 0; index < kVariantCount; ++index) {
        const Variant variant = VariantAt(index);
        const std::vector<float> samples = RenderEffect(variant.effect, variant.rows, sampleRate);
        tessfall_audio_keep(index, samples.data(), static_cast<int>(samples.size()), sampleRate);
    }
}

namespace tessfall::engine::web {
namespace {

// A short buzz, a little longer for each row more.
int VibrationMilliseconds(int rows) {
    return 30 + 15 * (std::clamp(rows, 1, audio::kMaxRowClearRows) - 1);
}

}  // namespace

WebAudio::WebAudio() {
    tessfall_audio_install();
}

void WebAudio::Play(SoundEffect effect, int rows) {
    if (muted_ || effect == SoundEffect::Count) {
        return;
    }
    tessfall_audio_play(audio::VariantOf(effect, rows));
    if (effect == SoundEffect::RowClear) {
        tessfall_audio_vibrate(VibrationMilliseconds(rows));
    }
}

void WebAudio::SetMuted(bool muted) {
    muted_ = muted;
    tessfall_audio_mute(muted ? 1 : 0);
}

}  // namespace tessfall::engine::web
