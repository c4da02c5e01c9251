// The game at / in Debian's chromium, played as a player would: touch on a phone (390 × 844
// CSS pixels at DPR 3), keys on a desktop-sized window, the page hidden, turned, left offline,
// its storage refused and its WebGL context lost. Tests read only window.tessfall.status() and
// pixels, and fail on any console error.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { PHONE, near, requireBuild, samplePixels, startSite } from "./harness.mjs";
import {
  colouredCentroidX,
  dragSteps,
  openGame,
  playTouches,
  status,
  waitForGameFrames,
  waitForStatus,
} from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm", "service-worker.js");
  site = await startSite();
});
after(() => site?.server.close());

// The well's middle, clear of the level picker (left column) and the queue (right column).
const WELL = { x: 60, y: 170, width: 270, height: 660 };
const LEFT = [120, 520];
const RIGHT = [270, 520];

// A fresh game's first shape, in the air for a while yet: seeded, so every run is the same.
async function openFreshGame(t, query = "") {
  const opened = await openGame(t, site, { query: `?seed=5${query}` });
  // Past the new shape's flight from the queue and the first 0.2 s in which no swipe drops.
  await waitForGameFrames(opened.page, 45);
  return opened;
}

describe("the game on a phone", () => {
  test("starts at / and draws the play field at the capped pixel ratio", async (t) => {
    const { page } = await openGame(t, site);
    const now = await status(page);
    assert.equal(now.tess, "Tri1");
    assert.equal(now.menu, null);
    assert.ok(now.shape, JSON.stringify(now));
    assert.equal(now.blocks, 0);
    // A 3× phone drawn at 2×: 4/9 of the pixels, the canvas still filling the screen.
    assert.deepEqual(
      await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]),
      [780, 1688, 390, 844]
    );
    // The well is drawn over the backdrop: its grid is not the backdrop's colour.
    const [corner, well] = await samplePixels(page, [[4, 4], [195, 700]]);
    assert.ok(!near(corner, well, 8), `backdrop ${corner}, well ${well}`);
  });

  test("a tap left of the centre turns the shape one way, right of it the other", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    await page.touchscreen.tap(...LEFT);
    const left = await waitForStatus(page, (s, r) => s.shape.rotation !== r, start.shape.rotation);
    assert.ok(left.shape.rotation > start.shape.rotation, `${start.shape.rotation} → ${left.shape.rotation}`);
    await page.touchscreen.tap(...RIGHT);
    await waitForStatus(page, (s, r) => s.shape.rotation < r, left.shape.rotation);
    await page.touchscreen.tap(...RIGHT);
    const right = await waitForStatus(page, (s, r) => s.shape.rotation < r, start.shape.rotation);
    assert.equal(right.shape.id, start.shape.id, "the same shape");
    assert.ok(right.shape.rotation < start.shape.rotation, `${left.shape.rotation} → ${right.shape.rotation}`);
  });

  test("a horizontal drag moves the shape by about the drag × 0.7 in logic units", async (t) => {
    const { page } = await openFreshGame(t);
    // The picture's scale: one column to the right with D, in logic units and in CSS pixels.
    const before = await status(page);
    const seenBefore = await colouredCentroidX(page, WELL);
    await page.keyboard.press("KeyD");
    await waitForStatus(page, (s, x) => s.shape.x > x + 0.01, before.shape.x);
    await waitForGameFrames(page, 3);
    const afterKeys = await status(page);
    const seenAfter = await colouredCentroidX(page, WELL);
    const step = afterKeys.shape.x - before.shape.x;
    const unitsPerPixel = step / (seenAfter.x - seenBefore.x);
    assert.ok(unitsPerPixel > 0, `a column of ${step} units is ${seenAfter.x - seenBefore.x} pixels`);

    const drag = -90; // CSS pixels, to the left, over 12 frames
    await playTouches(page, dragSteps([250, 500], [250 + drag, 500], 12));
    await waitForGameFrames(page, 3);
    const afterDrag = await status(page);
    const expected = drag * unitsPerPixel * 0.7;
    const actual = afterDrag.shape.x - afterKeys.shape.x;
    console.log(
      `figure: drag of ${drag} CSS px (${(drag * unitsPerPixel).toFixed(2)} logic units) moved the shape ` +
        `${actual.toFixed(2)} units, expected about ${expected.toFixed(2)} (a column is ${step.toFixed(2)})`
    );
    // The shape stands on whole columns: within half a column of the target, and a little more.
    assert.ok(Math.abs(actual - expected) <= 0.6 * step + 0.1 * Math.abs(expected),
      `moved ${actual}, expected about ${expected}`);
    assert.equal(afterDrag.shape.rotation, afterKeys.shape.rotation, "a drag is no tap");
  });

  test("a quick downward swipe released at once drops the shape", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    assert.equal(start.blocks, 0);
    // 150 CSS pixels in 5 frames (83 ms), lifted in the next frame.
    await playTouches(page, dragSteps([200, 300], [200, 450], 5));
    const landed = await waitForStatus(page, (s) => s.blocks > 0, null, 2000);
    assert.ok(landed.blocks >= 4, JSON.stringify(landed));
    assert.equal(landed.shape.rotation, 0, "no tap either");
  });

  test("a slow downward drag speeds the fall and does not drop", async (t) => {
    const { page } = await openFreshGame(t);
    const a = await status(page);
    const b = await waitForGameFrames(page, 40);
    const freeFall = (a.shape.y - b.shape.y) / (b.frames - a.frames);
    // 1 CSS pixel a frame for 40 frames.
    await playTouches(page, dragSteps([200, 400], [200, 440], 40));
    const c = await status(page);
    const dragged = (b.shape.y - c.shape.y) / (c.frames - b.frames);
    await waitForGameFrames(page, 5);
    const d = await status(page);
    console.log(`figure: fall per frame ${freeFall.toFixed(4)} units alone, ${dragged.toFixed(4)} while dragged down slowly`);
    assert.ok(dragged > 1.5 * freeFall, `fall per frame ${freeFall} alone, ${dragged} dragged`);
    assert.equal(d.blocks, 0, "nothing landed");
    assert.equal(d.shape.id, a.shape.id, "the same shape falls on");
  });

  test("a two-finger touch neither moves nor drops the shape", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    // Two fingers land far apart one frame after the other and stay for 20 frames; the first
    // lifts (the second becomes the pointer, 140 pixels away), then the second.
    const steps = [[[1, 150, 300]]];
    for (let i = 0; i < 20; i++) steps.push([[1, 150, 300], [2, 290, 420]]);
    for (let i = 0; i < 5; i++) steps.push([[2, 290, 420]]);
    await playTouches(page, steps);
    await waitForGameFrames(page, 10);
    const end = await status(page);
    assert.equal(end.blocks, 0, "nothing dropped");
    assert.equal(end.shape.id, start.shape.id);
    assert.ok(Math.abs(end.shape.x - start.shape.x) < 0.01, `moved from ${start.shape.x} to ${end.shape.x}`);
  });
});
