// What every browser test needs: the site served on loopback (page shell + web build), Debian's
// chromium with a phone-sized touch viewport, a record of console errors, and pixel reads of
// what the page shows.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

import { launchChromium } from "../tools/browser.mjs";
import { startServer } from "../tools/serve.mjs";

export const WEB_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
export const REPO_DIR = path.resolve(WEB_DIR, "..");
// Where the web build puts the page's .js and .wasm; TESSFALL_WEB_BUILD overrides it.
export const BUILD_DIR = path.resolve(
  process.env.TESSFALL_WEB_BUILD ?? path.join(REPO_DIR, "build", "web-release", "web")
);

// A phone in portrait: 390 × 844 CSS pixels at three device pixels each, touch, mobile layout.
export const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

// Timeouts only guard against a page that hangs: a test waits for a state, however long the
// machine takes to reach it, so they allow a minute to start and a second for every frame.
export const START_TIMEOUT = 60000;
export const frameTimeout = (frames) => START_TIMEOUT + 1000 * frames;

// Where tests keep pictures of what they saw, for people to look at: web-shots/ beside the
// build's web/ directory (build/web-release/web-shots).
export const SHOTS_DIR = path.join(path.dirname(BUILD_DIR), "web-shots");

export async function saveShot(page, name) {
  fs.mkdirSync(SHOTS_DIR, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS_DIR, name) });
}

// Fails with a clear message when the web build has not been made.
export function requireBuild(...files) {
  const missing = files.filter((f) => !fs.existsSync(path.join(BUILD_DIR, f)));
  if (missing.length) {
    throw new Error(
      `${missing.join(", ")} not in ${BUILD_DIR}: build it first ` +
        "(cmake --preset web-release && cmake --build --preset web-release)"
    );
  }
}

// Where the server finds a file of the site: in the page shell (web/) or, as the pages
// themselves, in the build.
export function siteFile(name) {
  const shell = path.join(WEB_DIR, name);
  return fs.existsSync(shell) ? shell : path.join(BUILD_DIR, name);
}

export async function startSite() {
  return startServer({ roots: [WEB_DIR, BUILD_DIR], port: 0 });
}

// Run in every page before its own scripts (openBrowser): window.tessfallTestTouch(type, down,
// changed) sends the browser's own TouchEvent of that type to the canvas, with the fingers
// `down` after it and those it `changed`, each [id, x, y] in CSS pixels, so the engine takes it
// as from a screen. In the page, so that a gesture's events can go one per animation frame.
function installTestTouch() {
  window.tessfallTestTouch = (type, down, changed) => {
    const canvas = document.getElementById("canvas");
    const make = ([id, x, y]) => new Touch({ identifier: id, target: canvas, clientX: x, clientY: y });
    const touches = down.map(make);
    canvas.dispatchEvent(
      new TouchEvent(type, {
        bubbles: true,
        cancelable: true,
        touches,
        targetTouches: touches,
        changedTouches: changed.map(make),
      })
    );
  };
}

// One touch event (as window.tessfallTestTouch) sent from the test.
export function sendTouch(page, type, down, changed) {
  return page.evaluate(([t, d, c]) => window.tessfallTestTouch(t, d, c), [type, down, changed]);
}

// A fresh browser profile with the given context options (PHONE by default). Every console
// message and page error is kept in `console`; errors() lists those that are errors.
export async function openBrowser(options = PHONE) {
  const browser = await launchChromium(options);
  browser.context.setDefaultTimeout(START_TIMEOUT);
  await browser.context.addInitScript(installTestTouch);
  const consoleLines = [];
  const watch = (page) => {
    page.on("console", (message) =>
      consoleLines.push({ type: message.type(), text: message.text(), url: page.url() })
    );
    page.on("pageerror", (error) =>
      consoleLines.push({ type: "pageerror", text: String(error), url: page.url() })
    );
  };
  browser.context.pages().forEach(watch);
  browser.context.on("page", watch);
  return {
    ...browser,
    console: consoleLines,
    errors: () => consoleLines.filter((m) => m.type === "error" || m.type === "pageerror"),
    logLines: () => consoleLines.filter((m) => m.type === "log").map((m) => m.text),
  };
}

// A fresh browser (as openBrowser) that closes when the test `t` ends, then fails the test if
// the page wrote an error to the console.
export async function openCheckedBrowser(t, options = PHONE) {
  const browser = await openBrowser(options);
  t.after(async () => {
    const errors = browser.errors();
    await browser.close();
    assert.deepEqual(errors, [], "console errors");
  });
  return browser;
}

// Init scripts that make the page's localStorage refuse: blocked (reading the property throws,
// as in a sandboxed frame or with storage switched off) or full (every write throws).
export const BLOCK_STORAGE = () =>
  Object.defineProperty(window, "localStorage", {
    get() {
      throw new DOMException("The operation is insecure.", "SecurityError");
    },
  });
export const FILL_STORAGE = () => {
  Storage.prototype.setItem = function () {
    throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
  };
};
// What the preference store logs for them ("KEY" stands for the key that could not be saved).
export const STORAGE_BLOCKED_LINE =
  "prefs: localStorage is unavailable; preferences last only while the page is open";
export const STORAGE_FULL_LINE =
  "prefs: could not save KEY (QuotaExceededError: The quota has been exceeded.); the value lasts only while the page is open";

// Resolves once the engine has drawn `count` frames after the call (window.tessfallShell).
export async function waitForFrames(page, count, timeout = frameTimeout(count)) {
  const start = await page.evaluate(() => window.tessfallShell?.frames ?? 0);
  await page.waitForFunction(([from, n]) => (window.tessfallShell?.frames ?? 0) >= from + n, [start, count], {
    timeout,
    polling: "raf",
  });
}

// The time from navigation to the first drawn frame (window.tessfallShell.firstFrameAt, ms) of
// `url` in each of `runs` fresh browsers, each checked for console errors.
export async function firstFrameTimes(url, runs) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    const browser = await openBrowser(PHONE);
    try {
      const page = await browser.context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => (window.tessfallShell?.firstFrameAt ?? null) !== null, null, {
        timeout: START_TIMEOUT,
      });
      times.push(await page.evaluate(() => window.tessfallShell.firstFrameAt));
      assert.deepEqual(browser.errors(), []);
    } finally {
      await browser.close();
    }
  }
  return times;
}

export async function frameCount(page) {
  return page.evaluate(() => window.tessfallShell?.frames ?? 0);
}

// Resolves after the page's next `count` animation frames: the browser's own, which come
// whether or not the engine draws, so a test can see that the engine's frames stood still
// over them (while hidden, with the context lost) whatever the machine's speed.
export function waitForPageFrames(page, count) {
  return page.evaluate(async (n) => {
    for (let i = 0; i < n; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  }, count);
}

// What the web backend logs as it takes a lost WebGL context: frames have stopped by then.
export const CONTEXT_LOST_LINE = "web: WebGL context lost; frames stop until it is restored";

// Loses the canvas's WebGL context (window.loseContext restores it) and resolves once the
// engine has taken the loss: the browser reports it a task later, and a frame may run between.
export async function loseWebGLContext(page) {
  const taken = page.waitForEvent("console", (message) => message.text() === CONTEXT_LOST_LINE);
  await page.evaluate(() => {
    window.loseContext = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
    window.loseContext.loseContext();
  });
  await taken;
}

// RGBA of the screenshot's pixels at the given CSS-pixel points: what the player would see.
// The PNG is decoded by the browser itself in a scratch page.
export async function samplePixels(page, points) {
  const png = await page.screenshot({ type: "png" });
  const scale = await page.evaluate(() => window.devicePixelRatio);
  const scratch = await page.context().newPage();
  try {
    return await scratch.evaluate(
      async ([base64, at, ratio]) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return at.map(([x, y]) => {
          const px = Math.min(bitmap.width - 1, Math.floor(x * ratio));
          const py = Math.min(bitmap.height - 1, Math.floor(y * ratio));
          return Array.from(context.getImageData(px, py, 1, 1).data);
        });
      },
      [png.toString("base64"), points, scale]
    );
  } finally {
    await scratch.close();
  }
}

// True when two RGBA colours differ by at most `tolerance` in each of r, g, b.
export function near(actual, expected, tolerance = 12) {
  return [0, 1, 2].every((i) => Math.abs(actual[i] - expected[i]) <= tolerance);
}

export function median(values) {
  return percentile(values, 50);
}

// Nearest-rank percentile of values (p in 0..100).
export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const rank = Math.max(1, Math.ceil((p / 100) * sorted.length));
  return sorted[rank - 1];
}

export const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// The build's files `names` as a phone downloads them: prints each one's size raw and gzipped
// (level 9) as a figure and returns the totals in bytes. Files the build did not make count 0.
export function payload(names) {
  let raw = 0;
  let gzipped = 0;
  for (const name of names.filter((n) => fs.existsSync(path.join(BUILD_DIR, n)))) {
    const bytes = fs.readFileSync(path.join(BUILD_DIR, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    console.log(`figure: payload ${name}: ${kb(bytes.length)} raw, ${kb(packed)} gzipped`);
  }
  return { raw, gzipped };
}
