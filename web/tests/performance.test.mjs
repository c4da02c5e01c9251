// Figures of the web build, printed for the record (not timed assertions): the payload a phone
// downloads, the time from navigation to the first drawn frame, and frame times with 1 000
// tiles in headless Chromium with software WebGL. Only the payload has a budget checked here:
// its size does not depend on the machine.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  PHONE,
  START_TIMEOUT,
  firstFrameTimes,
  frameTimeout,
  kb,
  median,
  openBrowser,
  payload,
  percentile,
  requireBuild,
  startSite,
  waitForFrames,
} from "./harness.mjs";

const PAYLOAD_BUDGET_GZIP = 400 * 1024;
const FRAMES = 300;
const TILES = 1000;

let site;
before(async () => {
  requireBuild("tessfall-sandbox.js", "tessfall-sandbox.wasm");
  site = await startSite();
});
after(() => site?.server.close());

const ms = (value) => `${value.toFixed(1)} ms`;

test("payload of the sandbox page (js + wasm), raw and gzipped", () => {
  const { raw, gzipped } = payload(["tessfall-sandbox.js", "tessfall-sandbox.wasm"]);
  console.log(
    `figure: payload total: ${kb(raw)} raw, ${kb(gzipped)} gzipped (budget ${kb(PAYLOAD_BUDGET_GZIP)})`
  );
  assert.ok(gzipped <= PAYLOAD_BUDGET_GZIP, `payload ${kb(gzipped)} gzipped is over budget`);
});

test("navigation to the first drawn frame, fresh profile each time", async () => {
  const times = await firstFrameTimes(`${site.url}sandbox.html`, 3);
  console.log(
    `figure: first frame after navigation: median ${ms(median(times))} ` +
      `(runs: ${times.map(ms).join(", ")}; target 1500 ms on localhost)`
  );
});

// The phone as the tests emulate it, and the same screen at one device pixel per CSS pixel: the
// difference shows how much of a frame is filling pixels (software WebGL has no GPU to do it).
const SCREENS = [
  { name: "phone 390x844 CSS px at 3x", options: PHONE },
  { name: "same screen at 1x", options: { ...PHONE, deviceScaleFactor: 1 } },
];

for (const screen of SCREENS) {
  test(`frame times over ${FRAMES} frames with ${TILES} tiles, ${screen.name}`, async () => {
    const browser = await openBrowser(screen.options);
    try {
      const page = await browser.context.newPage();
      await page.goto(`${site.url}sandbox.html?tiles=${TILES}`);
      await page.waitForFunction(() => window.tessfallShell?.frames > 0, null, { timeout: START_TIMEOUT });
      assert.ok(browser.logLines().includes(`sandbox: tile field of ${TILES}`));
      await waitForFrames(page, 60); // warm: uploads done, caches filled
      await waitForFrames(page, FRAMES + 1);
      const { intervals, work } = await page.evaluate((n) => window.tessfallShell.recentFrames(n), FRAMES);
      assert.equal(intervals.length, FRAMES);
      console.log(
        `figure: frame time with ${TILES} tiles, ${screen.name}: ` +
          `median ${ms(median(intervals))}, p95 ${ms(percentile(intervals, 95))} ` +
          `(target median 17 ms); inside the frame callback: ` +
          `median ${ms(median(work))}, p95 ${ms(percentile(work, 95))}`
      );
      assert.deepEqual(browser.errors(), []);
    } finally {
      await browser.close();
    }
  });
}

// WebGL calls per frame, counted by wrapping every method of the page's WebGL context before
// the engine starts; the field's share per tile is the difference to the page without it. A
// separate run, so the counting does not weigh on the frame times above.
async function glCallsPerFrame(tiles, frames = 60) {
  const browser = await openBrowser({ ...PHONE, deviceScaleFactor: 1 });
  try {
    const page = await browser.context.newPage();
    await page.addInitScript(() => {
      const counts = {};
      window.tessfallGlCalls = counts;
      const proto = WebGLRenderingContext.prototype;
      for (const name of Object.getOwnPropertyNames(proto)) {
        const descriptor = Object.getOwnPropertyDescriptor(proto, name);
        if (typeof descriptor.value !== "function" || name === "constructor") continue;
        const original = descriptor.value;
        proto[name] = function (...args) {
          counts[name] = (counts[name] ?? 0) + 1;
          return original.apply(this, args);
        };
      }
    });
    await page.goto(`${site.url}sandbox.html?tiles=${tiles}`);
    await page.waitForFunction(() => window.tessfallShell?.frames > 0, null, { timeout: START_TIMEOUT });
    await waitForFrames(page, 30);
    const snapshot = () =>
      page.evaluate(() => ({ frames: window.tessfallShell.frames, ...window.tessfallGlCalls }));
    const start = await snapshot();
    await waitForFrames(page, frames);
    const end = await snapshot();
    assert.deepEqual(browser.errors(), []);
    const n = end.frames - start.frames;
    const perFrame = {};
    for (const name of Object.keys(end)) {
      if (name !== "frames") perFrame[name] = ((end[name] ?? 0) - (start[name] ?? 0)) / n;
    }
    return perFrame;
  } finally {
    await browser.close();
  }
}

test(`WebGL calls per frame, and per tile of a field of ${TILES}`, async () => {
  const total = (counts) => Object.values(counts).reduce((sum, v) => sum + v, 0);
  const withField = await glCallsPerFrame(TILES);
  const without = await glCallsPerFrame(0);
  const draws = (counts) => (counts.drawElements ?? 0) + (counts.drawArrays ?? 0);
  assert.ok(draws(withField) > draws(without), "the field's tiles are drawn");
  const busiest = Object.entries(withField)
    .map(([name, n]) => [name, n - (without[name] ?? 0)])
    .filter(([, n]) => n > 0)
    .sort((a, b) => b[1] - a[1])
    .map(([name, n]) => `${name} ${(n / TILES).toFixed(2)}`);
  console.log(
    `figure: WebGL calls per frame: ${total(withField).toFixed(0)} with ${TILES} tiles, ` +
      `${total(without).toFixed(0)} without; per tile ${((total(withField) - total(without)) / TILES).toFixed(2)} ` +
      `(${busiest.join(", ")}); draw calls per frame ${draws(withField).toFixed(0)}`
  );
});
