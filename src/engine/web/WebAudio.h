#pragma once

#include "platform/Audio.h"

namespace tessfall::engine::web {

// The web's sound: Web Audio, started as browsers require, by the player. Until the page's
// first touch, click or key there is no AudioContext at all; that gesture creates one (and any
// later gesture resumes it while the browser keeps it suspended), and every effect is then
// rendered once by the synthesiser of engine/audio into a buffer of the context's own rate.
// Play starts a buffer through one gain node, which muting fades to 0. A row clear also
// vibrates a phone that can (navigator.vibrate), once the page has been used and while not
// muted. Before the first gesture, or in a browser without Web Audio, nothing plays.
//
// Depends on emscripten (EM_JS) and the page's window; the effects' samples come from
// engine/audio.
class WebAudio final : public Audio {
  public:
    // Listens for the first gesture on the page's window.
    WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void Play(SoundEffect effect, int rows = 0) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return muted_; }

  private:
    bool muted_ = false;
};

}  // namespace tessfall::engine::web
