// The first game's hints in the browser, on a phone with touch: a fresh page shows the touch
// controls over the well (status().hints), a key press switches them to the keys' text, the
// second landing makes them fade; once a game has ended the page stores them as seen, and a reload
// shows none, even with the best score gone from the storage. The light scheme throughout,
// whose text colour the pictures are read in; no console errors.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { requireBuild, saveShot, startSite } from "./harness.mjs";
import {
  measurePicture,
  openGame,
  status,
  waitForGame,
  waitForGameEnd,
  waitForGameTime,
  waitForStatus,
} from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

// The hints' text colour in the light scheme (the menus' title colour), as 8-bit RGB.
const TEXT = [51, 61, 87];

// The hint text on screen: its lines (bands of rows holding pixels of the text's colour, across
// the well below the HUD, whose digits have the same colour; bands closer than two rows are one
// line) and its ink (how many such pixels), which tells one text from another.
function hintText(page) {
  return measurePicture(
    page,
    (data, width, height, ratio, text) => {
      const inked = [];
      let ink = 0;
      for (let y = Math.floor(250 * ratio); y < height; y++) {
        let count = 0;
        for (let x = Math.floor(100 * ratio); x < Math.floor(290 * ratio); x++) {
          const i = (y * width + x) * 4;
          if ([0, 1, 2].every((c) => Math.abs(data[i + c] - text[c]) <= 24)) count += 1;
        }
        inked.push(count >= 2);
        ink += count;
      }
      let lines = 0;
      let gap = Infinity;
      for (const inkedRow of inked) {
        if (inkedRow && gap > 2) lines += 1;
        gap = inkedRow ? 0 : gap + 1;
      }
      return { lines, ink };
    },
    TEXT
  );
}

describe("the first game's hints in the browser", () => {
  test("a fresh page shows the touch hints; a key switches them; two landings end them", async (t) => {
    const { page } = await openGame(t, site, { query: "?seed=5&scheme=light" });
    await waitForStatus(page, (s) => s.hints);
    // Past their fade-in, and before the first shape reaches them.
    await waitForGameTime(page, 0.5);
    assert.equal((await status(page)).hints, true);
    await saveShot(page, "hints-touch.png");
    // "tap left / right to turn · drag to move", "swipe down to drop · ⏸ to pause": the well
    // takes most of the phone's width.
    const touch = await hintText(page);
    assert.equal(touch.lines, 2, "the touch controls, two parts a line");

    // A key drops the first shape: the text turns to the keys' while the next one comes in,
    // far above it.
    await page.keyboard.press("Space");
    const first = await waitForStatus(page, (s) => s.blocks > 0);
    await saveShot(page, "hints-keys.png");
    // "Q / E turn · A / D move · S faster", "Space drop · Esc pause".
    const keys = await hintText(page);
    assert.equal(keys.lines, 2, "the keys' controls");
    assert.ok(
      Math.abs(keys.ink - touch.ink) > 0.1 * touch.ink,
      `another text: ${JSON.stringify({ touch, keys })}`
    );
    await waitForGameTime(page, 0.5);
    assert.equal((await status(page)).hints, true, "one landing leaves them");

    await page.keyboard.press("Space");
    const second = await waitForStatus(page, (s, before) => s.blocks > before, first.blocks);
    const gone = await waitForStatus(page, (s) => !s.hints);
    assert.ok(gone.time - second.time < 1.5, `gone ${gone.time - second.time} s after the second landing`);
    assert.ok(gone.time < 10, "not the ten seconds' end");
    await waitForGameTime(page, 0.1);
    assert.equal((await hintText(page)).lines, 0, "nothing of them left on screen");
  });

  test("after a game over the page stores them as seen, and a reload shows none", async (t) => {
    const { page } = await openGame(t, site, { query: "?seed=1&autoplay=drop&ads=none&scheme=light" });
    await waitForStatus(page, (s) => s.hints);
    const end = await waitForGameEnd(page);
    assert.equal(end.menu, "gameOver");
    assert.equal(end.hints, false);
    assert.equal(await page.evaluate(() => localStorage.getItem("tessfall.hintsSeen")), "1");

    // Only the hints' own flag decides: the best score goes before the reload.
    await page.evaluate(() => localStorage.removeItem("tessfall.bestScore"));
    await page.goto(`${site.url}?seed=5&scheme=light`);
    await waitForGame(page);
    const later = await waitForGameTime(page, 0.5);
    assert.equal(later.best, 0, "no best stored");
    assert.equal(later.menu, null);
    assert.equal(later.hints, false);
    await saveShot(page, "no-hints-after-reload.png");
    assert.equal((await hintText(page)).lines, 0);
  });
});
