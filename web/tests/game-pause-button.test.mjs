// The pause button on a phone (390 × 844 CSS pixels at DPR 3, touch), found where the status
// record says it is: a tap on it opens the pause menu and the falling shape does not turn; the
// button is hidden under the menu and back with the game, whose next tap turns the shape.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { requireBuild, startSite } from "./harness.mjs";
import { FACES, openGame, status, tap, tapButton, waitForGameTime, waitForStatus } from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

// The button's touch area in CSS pixels, from the status record's drawable pixels.
async function pauseButtonBox(page) {
  const { pauseButton: b } = await status(page);
  if (!b) return null;
  const ratio = await page.evaluate(() => canvas.width / canvas.clientWidth);
  return { x: b.x / ratio, y: b.y / ratio, width: b.width / ratio, height: b.height / ratio };
}

describe("the pause button on a phone", () => {
  test("a tap on it opens the pause menu without turning the shape", async (t) => {
    const { page } = await openGame(t, site, { query: "?seed=5&scheme=light" });
    // Past the first shape's flight from the queue; it falls for seconds more.
    await waitForGameTime(page, 0.75);
    const box = await pauseButtonBox(page);
    assert.ok(box, "the button shows during play");
    console.log(`figure: the pause button ${JSON.stringify(box)} CSS px`);
    // At least 44 CSS px square, in the screen's top-right corner (the page has no notch).
    assert.ok(box.width >= 44 && box.height >= 44, JSON.stringify(box));
    assert.ok(box.x + box.width > 390 - 20 && box.y < 20, JSON.stringify(box));

    const start = await status(page);
    await tap(page, box.x + box.width / 2, box.y + box.height / 2);
    const paused = await waitForStatus(page, (s) => s.menu !== null);
    assert.equal(paused.menu, "pause");
    assert.equal(paused.shape.id, start.shape.id, "the same shape");
    assert.equal(paused.shape.rotation, start.shape.rotation, "the shape did not turn");
    assert.equal(paused.pauseButton, null, "hidden under the menu");

    await tapButton(page, FACES.primary); // RESUME
    const resumed = await waitForStatus(page, (s) => s.menu === null);
    assert.ok(resumed.pauseButton, "back with the game");
    assert.equal(resumed.shape.rotation, start.shape.rotation);
    // The play field's next tap, right of the centre, turns the shape clockwise.
    await tap(page, 270, 520);
    const turned = await waitForStatus(page, (s, r) => s.shape.rotation !== r, resumed.shape.rotation);
    assert.ok(turned.shape.rotation < resumed.shape.rotation);
  });
});
