// The game page at its edges: a query longer than any buffer. Each test waits for the state it
// checks (the page's message, the status record, a frame count).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { requireBuild, startSite } from "./harness.mjs";
import { openGame, status, waitForGameFrames, waitForStatus } from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm", "service-worker.js");
  site = await startSite();
});
after(() => site?.server.close());

// Every shape in turn of `count` dropped at once, each after it has come in from the queue.
async function droppedShapes(page, count) {
  const ids = [];
  let now = await waitForGameFrames(page, 45);
  for (let i = 0; i < count; i++) {
    ids.push(now.shape.id);
    await page.keyboard.press("Space");
    await waitForStatus(page, (s, blocks) => s.blocks > blocks && s.shape !== null, now.blocks);
    now = await waitForGameFrames(page, 45);
  }
  return ids;
}

describe("the page's query", () => {
  test("is read to its end: options past 2 KiB count as written", async (t) => {
    const options = "dpr=1.75&seed=123456789&tess=Hexa2";
    const reference = await openGame(t, site, { query: `?${options}` });
    const { browser, page } = await openGame(t, site, { query: `?pad=${"x".repeat(3000)}&${options}` });
    const canvasSize = (p) => p.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth]);
    const [width, height, cssWidth] = await canvasSize(page);
    assert.ok(Math.abs(width / cssWidth - 1.75) < 0.01, `drawing buffer ${width} for ${cssWidth} CSS pixels`);
    assert.deepEqual([width, height], (await canvasSize(reference.page)).slice(0, 2));
    assert.equal((await status(page)).tess, "Hexa2");
    // The seed in full: the same shapes, one after another, as the short query's.
    assert.deepEqual(await droppedShapes(page, 4), await droppedShapes(reference.page, 4));
    assert.ok(browser.logLines().includes("page: ignoring the unknown option ?pad"), JSON.stringify(browser.logLines()));
  });
});
