// Figures of the game's page, printed for the record (targets, not timed assertions): the
// payload a phone downloads (the only budget checked here: it does not depend on the machine),
// the time from navigation to the first drawn game frame, and frame times with the autoplay on
// a stacked well in headless Chromium (SwiftShader: every pixel is filled by the CPU) at DPR 3
// with the drawing buffer's pixel ratio capped at 1, 1.5, 2 (the default) and 3 (no cap).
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
} from "./harness.mjs";

const PAYLOAD_BUDGET_GZIP = 300 * 1024;
const FRAMES = 600;
// Landed blocks the autoplay's well holds before frames are measured.
const STACKED_BLOCKS = 40;

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

const ms = (value) => `${value.toFixed(2)} ms`;

test("payload of the game (js + wasm), raw and gzipped", () => {
  const { raw, gzipped } = payload(["tessfall.js", "tessfall.wasm"]);
  console.log(
    `figure: game payload total: ${kb(raw)} raw, ${kb(gzipped)} gzipped (budget ${kb(PAYLOAD_BUDGET_GZIP)})`
  );
  assert.ok(gzipped <= PAYLOAD_BUDGET_GZIP, `payload ${kb(gzipped)} gzipped is over budget`);
});

test("navigation to the first drawn game frame, fresh profile each time", async () => {
  const times = await firstFrameTimes(site.url, 5);
  console.log(
    `figure: game first frame after navigation: median ${ms(median(times))} ` +
      `(runs: ${times.map(ms).join(", ")}; target 1000 ms on loopback)`
  );
});

for (const cap of [1, 1.5, 2, 3]) {
  test(`frame times with the autoplay on a stacked well, DPR 3, pixel ratio capped at ${cap}`, async () => {
    const browser = await openBrowser(PHONE);
    try {
      const page = await browser.context.newPage();
      await page.goto(`${site.url}?autoplay=1&seed=3&ads=none&dpr=${cap}`);
      await page.waitForFunction((blocks) => window.tessfall?.status().blocks >= blocks, STACKED_BLOCKS, {
        timeout: 5 * START_TIMEOUT,
        polling: 200,
      });
      const size = await page.evaluate(() => [canvas.width, canvas.height]);
      const from = await page.evaluate(() => window.tessfallShell.frames);
      await page.waitForFunction(
        ([start, n]) => window.tessfallShell.frames >= start + n,
        [from, FRAMES],
        // Seldom, so the waiting weighs little on the frames measured.
        { timeout: frameTimeout(FRAMES), polling: 500 }
      );
      const { intervals, work } = await page.evaluate((n) => window.tessfallShell.recentFrames(n), FRAMES);
      const status = await page.evaluate(() => window.tessfall.status());
      console.log(
        `figure: game frame time, cap ${cap} (${size[0]}x${size[1]} pixels, ${status.blocks} blocks): ` +
          `median ${ms(median(intervals))}, p95 ${ms(percentile(intervals, 95))} ` +
          `(targets 17 and 20 ms); our frame callback: median ${ms(median(work))}, ` +
          `p95 ${ms(percentile(work, 95))} (target median 2 ms)`
      );
      assert.deepEqual(browser.errors(), []);
    } finally {
      await browser.close();
    }
  });
}
