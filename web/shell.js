// Page shell shared by every Tessfall page. The <script> tag that loads this file names the
// engine module to start in data-app ("tessfall" loads tessfall.js + tessfall.wasm).
//
// It checks for WebGL before fetching anything heavy, starts the module on #canvas, shows the
// loading indicator until the engine reports its first drawn frame, and shows a plain message
// with a button that reloads when the browser cannot run the game or its files do not arrive
// (the module's .wasm is fetched here, so that a failed fetch ends in that message too). A page
// that names a service worker in data-service-worker (none when empty) has it registered after
// the first frame (and asked at start for a newer deploy).
// It keeps the page from scrolling, zooming and opening context menus, and records frame
// figures the engine reports (window.tessfallShell) so tests and the curious can read them.
(function () {
  "use strict";

  const script = document.currentScript;
  const app = script.dataset.app;
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const message = document.getElementById("message");
  const retry = message.querySelector("button");

  // Ring of the latest frame figures, in milliseconds.
  const RING = 1024;
  const intervals = new Float64Array(RING);
  const work = new Float64Array(RING);

  const shell = {
    app,
    // "loading" → "running" → "ended" (the player quit), or → "failed"; never leaves "failed"
    // or "ended".
    state: "loading",
    // performance.now() of the first drawn frame: milliseconds since navigation started.
    firstFrameAt: null,
    frames: 0,
    lastFrameAt: null,

    // Called by the engine after each drawn frame; workMs is the time spent inside the frame.
    onFrame(workMs) {
      const now = performance.now();
      if (this.frames === 0) {
        this.firstFrameAt = now;
        this.state = this.state === "loading" ? "running" : this.state;
        loading.hidden = true;
        window.dispatchEvent(new Event("tessfall-first-frame"));
      } else {
        intervals[this.frames % RING] = now - this.lastFrameAt;
      }
      work[this.frames % RING] = workMs;
      this.lastFrameAt = now;
      this.frames += 1;
    },

    // The latest n frames (n ≤ 1023): intervals between frames and work inside them, in ms.
    recentFrames(n) {
      const count = Math.min(n, this.frames - 1, RING - 1);
      const out = { intervals: [], work: [] };
      for (let i = this.frames - count; i < this.frames; i++) {
        out.intervals.push(intervals[i % RING]);
        out.work.push(work[i % RING]);
      }
      return out;
    },

    // Replaces the page with a message and a button that reloads it; the engine calls it too
    // when it cannot start or its graphics cannot go on.
    fail(title, text) {
      this.showMessage("failed", title, text);
      if (retry) retry.hidden = false;
    },

    // The game has ended (the player quit; a page cannot close itself): its goodbye instead.
    end(title, text) {
      if (this.state !== "failed") this.showMessage("ended", title, text);
    },

    showMessage(state, title, text) {
      this.state = state;
      loading.hidden = true;
      canvas.hidden = true;
      message.querySelector("h1").textContent = title;
      message.querySelector("p").textContent = text;
      message.hidden = false;
    },
  };
  window.tessfallShell = shell;
  if (retry) retry.addEventListener("click", () => window.location.reload());

  // The loading indicator shows only where this script runs (a page without scripts shows its
  // <noscript> message alone).
  loading.hidden = false;

  // While playing, touches and gestures belong to the game, not to the page.
  const stop = (event) => event.preventDefault();
  document.addEventListener("contextmenu", stop);
  document.addEventListener("selectstart", stop);
  document.addEventListener("dblclick", stop);
  document.addEventListener("gesturestart", stop); // pinch zoom on iOS, which ignores the CSS
  document.addEventListener("touchmove", stop, { passive: false });

  function hasWebGL() {
    try {
      const probe = document.createElement("canvas");
      const gl = probe.getContext("webgl") || probe.getContext("experimental-webgl");
      if (!gl) return false;
      // Give the probe's context back at once: browsers cap the number of live contexts.
      const lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL()) {
    shell.fail(
      "WebGL is not available",
      "Tessfall draws with WebGL, which this browser has switched off or does not offer. " +
        "Turn on hardware acceleration or WebGL in the browser settings, or try another browser."
    );
    return;
  }

  function failToLoad(what, error) {
    console.error("tessfall: could not load " + what + ": " + error);
    shell.fail(
      "Tessfall could not load",
      "The game files did not arrive. Check the connection and try again."
    );
  }

  // The module's WebAssembly, compiled as it downloads where the server labels it as such. Any
  // failure (no connection, an error status, a body cut short) rejects.
  async function instantiateWasm(url, imports) {
    const response = await fetch(url, { credentials: "same-origin" });
    if (!response.ok) throw new Error("HTTP status " + response.status);
    const type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
    if (typeof WebAssembly.instantiateStreaming === "function" && type === "application/wasm") {
      return WebAssembly.instantiateStreaming(response, imports);
    }
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
  }

  const wasmFile = app + ".wasm";
  // Set once the module's script has run far enough to ask for its WebAssembly.
  let wasmRequested = false;

  window.Module = {
    canvas,
    // The runtime's hook for instantiating its WebAssembly: its own loader leaves a failed fetch
    // as an unhandled rejection, and the page on "Loading…" for ever.
    instantiateWasm(imports, receiveInstance) {
      wasmRequested = true;
      instantiateWasm(wasmFile, imports).then(
        (result) => receiveInstance(result.instance, result.module),
        (error) => failToLoad(wasmFile, error)
      );
      return {};
    },
    print: (text) => console.log(text),
    // The runtime's own warnings; real failures arrive through onAbort.
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      shell.fail(
        "Tessfall stopped",
        "Something went wrong while starting or running the game. Reload the page to try again."
      );
      console.error("tessfall: aborted: " + what);
    },
  };

  // The page's service worker (data-service-worker), registered once the game draws so that
  // its caching does not compete with the first load; it keeps the game playable offline. A
  // page it already answers asks at once for a newer deploy's worker, so that the next start
  // (online or not) runs the newest build: browsers differ in when, and whether, they look on
  // their own. Offline there is nothing to look for.
  const worker = script.dataset.serviceWorker;
  if (worker && "serviceWorker" in navigator) {
    if (navigator.serviceWorker.controller && navigator.onLine !== false) {
      navigator.serviceWorker
        .getRegistration()
        .then((registration) => registration && registration.update())
        .catch((error) => console.log("tessfall: no update of the service worker: " + error));
    }
    window.addEventListener(
      "tessfall-first-frame",
      () => {
        navigator.serviceWorker.register(worker).catch((error) => {
          console.warn("tessfall: no offline play: the service worker did not register: " + error);
        });
      },
      { once: true }
    );
  }

  const module = document.createElement("script");
  module.src = app + ".js";
  module.async = true;
  module.onerror = () => failToLoad(module.src, "the request failed");
  // A script that arrived but did not run (cut short, or not the module at all).
  module.onload = () => {
    if (!wasmRequested && shell.state === "loading") failToLoad(module.src, "it did not start");
  };
  document.body.appendChild(module);
})();
