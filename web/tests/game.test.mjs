// The game at / in Debian's chromium, played as a player would: touch on a phone (390 × 844
// CSS pixels at DPR 3), keys on a desktop-sized window, the page turned, its storage refused
// and its WebGL context lost (the menus and advertisements: game-menus.test.mjs). Tests read only window.tessfall.status() and
// pixels, and fail on any console error.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  BLOCK_STORAGE,
  FILL_STORAGE,
  PHONE,
  STORAGE_BLOCKED_LINE,
  STORAGE_FULL_LINE,
  loseWebGLContext,
  near,
  requireBuild,
  samplePixels,
  startSite,
  waitForPageFrames,
} from "./harness.mjs";
import {
  FACES,
  dragSteps,
  openGame,
  playTouches,
  status,
  swipeDown,
  tap,
  tapButton,
  unitsPerCssPixel,
  waitForGameEnd,
  waitForGameFrames,
  waitForGameTime,
  waitForStatus,
  whiteBox,
} from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm", "service-worker.js");
  site = await startSite();
});
after(() => site?.server.close());

// The well's middle, clear of the level picker (over the well's left edge) and of the HUD
// along the top.
const WELL = { x: 60, y: 170, width: 270, height: 660 };
const LEFT = [120, 520];
const RIGHT = [270, 520];

// A fresh game's first shape, in the air for a while yet: seeded, so every run is the same.
async function openFreshGame(t, options = PHONE) {
  const opened = await openGame(t, site, { options, query: "?seed=5" });
  await waitPastNewShape(opened.page);
  return opened;
}

// Past a new shape's flight from the queue (0.5 s of frame time) and the first 0.2 s in which
// no swipe drops; the shape then falls for about ten seconds more before it lands.
const waitPastNewShape = (page) => waitForGameTime(page, 0.75);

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
    // The well is drawn over the backdrop: its grid is not the backdrop's colour (a cell's
    // inside, off the lattice's lines, one of which runs down the centre).
    const [corner, well] = await samplePixels(page, [
      [4, 4],
      [150, 700],
    ]);
    assert.ok(!near(corner, well, 8), `backdrop ${corner}, well ${well}`);
  });

  test("a tap left of the centre turns the shape one way, right of it the other", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    await tap(page, ...LEFT);
    const left = await waitForStatus(page, (s, r) => s.shape.rotation !== r, start.shape.rotation);
    assert.ok(left.shape.rotation > start.shape.rotation, `${start.shape.rotation} → ${left.shape.rotation}`);
    await tap(page, ...RIGHT);
    await waitForStatus(page, (s, r) => s.shape.rotation < r, left.shape.rotation);
    await tap(page, ...RIGHT);
    const right = await waitForStatus(page, (s, r) => s.shape.rotation < r, start.shape.rotation);
    assert.equal(right.shape.id, start.shape.id, "the same shape");
    assert.ok(
      right.shape.rotation < start.shape.rotation,
      `${left.shape.rotation} → ${right.shape.rotation}`
    );
  });

  test("a horizontal drag moves the shape by about the drag × 0.7 in logic units", async (t) => {
    const { page } = await openFreshGame(t);
    // The picture's scale: one column to the right with D, in logic units and in CSS pixels.
    const { unitsPerPixel, step, pixels, after: afterKeys } = await unitsPerCssPixel(page, WELL);
    assert.ok(unitsPerPixel > 0, `a column of ${step} units is ${pixels} pixels`);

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
    assert.ok(
      Math.abs(actual - expected) <= 0.6 * step + 0.1 * Math.abs(expected),
      `moved ${actual}, expected about ${expected}`
    );
    assert.equal(afterDrag.shape.rotation, afterKeys.shape.rotation, "a drag is no tap");
  });

  test("a quick downward swipe released at once drops the shape", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    assert.equal(start.blocks, 0);
    // About a tenth of a second of frame time pressed, moving down, then lifted at speed.
    const lifted = await swipeDown(page, [200, 300]);
    const landed = await waitForStatus(page, (s) => s.blocks > 0);
    assert.ok(landed.blocks >= 4, JSON.stringify(landed));
    // Dropped at the lift, not fallen there: a fall from this height takes seconds.
    assert.ok(
      landed.time - lifted.time < 1,
      `landed ${landed.time - lifted.time} s of frame time after the lift`
    );
    assert.equal(landed.shape.rotation, 0, "no tap either");
  });

  test("a slow downward drag speeds the fall and does not drop", async (t) => {
    const { page } = await openFreshGame(t);
    // The picture's scale, on the first shape; the drag is made on the next, which has all
    // its fall ahead of it, however long the pictures took.
    const { unitsPerPixel } = await unitsPerCssPixel(page, WELL);
    await page.keyboard.press("Space");
    await waitForStatus(page, (s) => s.blocks > 0);
    await waitPastNewShape(page);
    // The fall alone, per second of frame time: the level's speed.
    const a = await status(page);
    const b = await waitForGameFrames(page, 5);
    const speed = (a.shape.y - b.shape.y) / (b.time - a.time);
    // 2 CSS pixels a frame for 20 frames, too slow for a swipe: each adds 0.7 × d × min(d + 1,
    // 2) to its frame's fall, d being the frame's move in logic units, however long the frame.
    await playTouches(page, dragSteps([200, 400], [200, 440], 20));
    const c = await status(page);
    const added = b.shape.y - c.shape.y - speed * (c.time - b.time);
    const d = 2 * unitsPerPixel;
    const expected = 20 * 0.7 * d * Math.min(d + 1, 2);
    const e = await waitForGameFrames(page, 3);
    console.log(
      `figure: a slow drag of 40 CSS px (${(20 * d).toFixed(2)} units) added ${added.toFixed(3)} units ` +
        `to the fall, expected ${expected.toFixed(3)}; free fall ${speed.toFixed(3)} units/s`
    );
    assert.ok(
      Math.abs(added - expected) < 0.2 * expected,
      `the drag added ${added} units to the fall, expected ${expected}`
    );
    assert.equal(e.blocks, b.blocks, "nothing landed");
    assert.equal(e.shape.id, a.shape.id, "the same shape falls on");
  });

  test("a two-finger touch neither moves nor drops the shape", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    // Two fingers land far apart one frame after the other and stay for 20 frames; the first
    // lifts (the second becomes the pointer, 140 pixels away), then the second.
    const steps = [[[1, 150, 300]]];
    for (let i = 0; i < 20; i++)
      steps.push([
        [1, 150, 300],
        [2, 290, 420],
      ]);
    for (let i = 0; i < 5; i++) steps.push([[2, 290, 420]]);
    await playTouches(page, steps);
    await waitForGameFrames(page, 10);
    const end = await status(page);
    assert.equal(end.blocks, 0, "nothing dropped");
    assert.equal(end.shape.id, start.shape.id);
    assert.ok(Math.abs(end.shape.x - start.shape.x) < 0.01, `moved from ${start.shape.x} to ${end.shape.x}`);
  });
});

const DESKTOP = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

describe("the game on a desktop", () => {
  test("Q and E turn, A and D move, S held falls faster and Space drops", async (t) => {
    const { page } = await openFreshGame(t, DESKTOP);
    const press = async (key, changed) => {
      const before = await status(page);
      await page.keyboard.press(key);
      const after = await waitForStatus(page, changed, before);
      await waitForGameFrames(page, 2);
      return [before, after];
    };
    let [a, b] = await press("KeyQ", (s, was) => s.shape.rotation !== was.shape.rotation);
    assert.ok(b.shape.rotation > a.shape.rotation, "Q turns counter-clockwise");
    [a, b] = await press("KeyE", (s, was) => s.shape.rotation !== was.shape.rotation);
    assert.ok(b.shape.rotation < a.shape.rotation, "E turns clockwise");
    // A move asks the rules for one column; they move the shape's target, which the shape
    // follows column by column, so a press may leave it standing where the target still rounds.
    const move = async (key) => {
      const start = await status(page);
      for (let i = 0; i < 3; i++) {
        await page.keyboard.press(key);
        await waitForGameFrames(page, 3);
        const now = await status(page);
        if (Math.abs(now.shape.x - start.shape.x) > 0.01) return now.shape.x - start.shape.x;
      }
      return 0;
    };
    const left = await move("KeyA");
    assert.ok(left < 0, `A moves left (${left})`);
    const right = await move("KeyD");
    assert.ok(Math.abs(right + left) < 0.01, `D moves right by as much (${right})`);

    // Falls per second of frame time, alone and with S held (from the first frame that took
    // the key), for a tenth of a second: at 15 times the speed the shape is still in the air.
    const c = await status(page);
    const d = await waitForGameTime(page, 0.2);
    const freeFall = (c.shape.y - d.shape.y) / (d.time - c.time);
    await page.keyboard.down("KeyS");
    const pressed = await waitForGameFrames(page, 1);
    const e = await waitForGameTime(page, 0.1);
    await page.keyboard.up("KeyS");
    const fast = (pressed.shape.y - e.shape.y) / (e.time - pressed.time);
    assert.ok(fast > 5 * freeFall, `fall per second ${freeFall} alone, ${fast} with S held`);
    assert.equal(e.blocks, 0);

    const beforeDrop = await status(page);
    await page.keyboard.press("Space");
    const landed = await waitForStatus(page, (s) => s.blocks > 0);
    assert.ok(landed.blocks >= 4);
    // At once, not seconds of falling later (the key's way to the page included).
    assert.ok(
      landed.time - beforeDrop.time < 2,
      `landed ${landed.time - beforeDrop.time} s of frame time after Space`
    );

    // Escape opens the pause menu, which holds the game, and closes it again.
    const playing = await waitForStatus(page, (s) => s.shape !== null);
    await page.keyboard.press("Escape");
    const paused = await waitForStatus(page, (s) => s.menu !== null);
    assert.equal(paused.menu, "pause");
    const held = await waitForGameFrames(page, 20);
    assert.equal(held.shape.y, paused.shape.y, "the paused game does not fall");
    await page.keyboard.press("Escape");
    await waitForStatus(page, (s) => s.menu === null);
    const resumed = await waitForGameFrames(page, 10);
    assert.equal(resumed.shape.id, playing.shape.id);
    assert.ok(resumed.shape.y < held.shape.y, "the game goes on");
  });
});

describe("the game's page around it", () => {
  test("turning the phone mid-game keeps the game and lays it out inside the new viewport", async (t) => {
    const { page } = await openFreshGame(t);
    await page.keyboard.press("Space");
    await waitForStatus(page, (s) => s.blocks > 0);
    const portrait = await whiteBox(page);
    const before = await status(page);
    await page.setViewportSize({ width: 844, height: 390 });
    // The first frame after the resize makes the new drawing buffer and lays the scene out for
    // it, before it draws; the picture below is of a later frame.
    await waitForGameFrames(page, 1);
    assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [844 * 2, 390 * 2]);
    const after = await status(page);
    assert.deepEqual(
      [after.tess, after.score, after.blocks, after.shape?.id],
      [before.tess, before.score, before.blocks, before.shape?.id]
    );
    const landscape = await whiteBox(page);
    console.log(
      `figure: the well's grid in CSS px: portrait ${JSON.stringify(portrait)}, landscape ${JSON.stringify(landscape)}`
    );
    const aspect = (box) => (box.right - box.left) / (box.bottom - box.top);
    for (const [box, width, height] of [
      [portrait, 390, 844],
      [landscape, 844, 390],
    ]) {
      assert.ok(box, "the well's grid is on screen");
      assert.ok(
        box.left > 2 && box.top > 2 && box.right < width - 2 && box.bottom < height - 2,
        `grid ${JSON.stringify(box)} inside ${width}x${height}`
      );
      // As large as the screen's narrower way allows: the well keeps its shape.
      const fill = Math.max((box.right - box.left) / width, (box.bottom - box.top) / height);
      assert.ok(fill > 0.6, `grid ${JSON.stringify(box)} fills ${fill} of ${width}x${height}`);
      assert.ok(
        Math.abs(aspect(box) / aspect(portrait) - 1) < 0.03,
        `grid ${JSON.stringify(box)} keeps the well's shape`
      );
    }
    // Still played by touch after the turn.
    await tap(page, 300, 200);
    await waitForStatus(page, (s, r) => s.shape.rotation !== r, after.shape.rotation);
  });

  const refusingStores = [
    { what: "blocked", initScript: BLOCK_STORAGE, line: STORAGE_BLOCKED_LINE },
    // The first write refused: the first game's hints stored as seen, in the frame the game
    // ends, before its best.
    { what: "full", initScript: FILL_STORAGE, line: STORAGE_FULL_LINE.replace("KEY", "tessfall.hintsSeen") },
  ];
  for (const store of refusingStores) {
    test(`with storage ${store.what} the game plays and one console line says why`, async (t) => {
      const { browser, page } = await openGame(t, site, {
        query: "?seed=5&ads=none&autoplay=drop&scheme=light",
        initScript: store.initScript,
      });
      // Two games end (their best is stored at once); the second refusal says nothing more.
      const over = await waitForGameEnd(page);
      assert.equal(over.menu, "gameOver");
      assert.ok(over.score > 0);
      assert.equal(over.best, over.score, "the best is kept while the page is open");
      await tapButton(page, FACES.primary); // PLAY AGAIN
      await waitForStatus(page, (s) => s.menu === null);
      assert.equal((await waitForGameEnd(page)).menu, "gameOver");
      const prefs = browser.logLines().filter((line) => line.startsWith("prefs:"));
      assert.deepEqual(prefs, [store.line]);
    });
  }

  test("a lost WebGL context drops the input made meanwhile, and the restored one draws the same game", async (t) => {
    const { browser, page } = await openFreshGame(t);
    await page.keyboard.press("Space");
    await waitForStatus(page, (s) => s.blocks > 0);
    await waitForGameFrames(page, 30);
    // The level picker, up over the well's left side for the game's first 3 s, gone: both
    // pictures below show the same well.
    await waitForStatus(page, (s) => s.time >= 3.5);
    const drawn = await whiteBox(page);
    await loseWebGLContext(page);
    const lost = await status(page);
    // While it is gone: a tap, a swipe and keys. None may reach the game later.
    await tap(page, ...LEFT);
    await playTouches(page, dragSteps([200, 300], [200, 450], 5));
    await page.keyboard.press("KeyD");
    await page.keyboard.press("Space");
    // The page's own frames go on meanwhile; the engine's would have run in each of them.
    await waitForPageFrames(page, 20);
    const meanwhile = await status(page);
    assert.equal(meanwhile.frames, lost.frames, "no frame runs while the context is lost");
    await page.evaluate(() => window.loseContext.restoreContext());
    const restored = await waitForGameFrames(page, 20);
    assert.deepEqual(
      [restored.shape.id, restored.shape.rotation, restored.shape.x, restored.blocks, restored.score],
      [lost.shape.id, lost.shape.rotation, lost.shape.x, lost.blocks, lost.score]
    );
    assert.ok(restored.shape.y < lost.shape.y, "the game goes on");
    assert.ok(browser.logLines().includes("web: WebGL context restored; frames resume"));
    // Drawn by the new renderer, where the old one drew it.
    const grid = await whiteBox(page);
    assert.ok(
      grid && ["left", "top", "right", "bottom"].every((side) => Math.abs(grid[side] - drawn[side]) <= 2),
      `the well is drawn again: ${JSON.stringify(grid)}, before the loss ${JSON.stringify(drawn)}`
    );
    // Input after the restore counts again.
    await tap(page, ...LEFT);
    await waitForStatus(page, (s, r) => s.shape.rotation !== r, restored.shape.rotation);
  });

  test("a context that cannot be restored leaves a clear message on the page", async (t) => {
    const { page } = await openFreshGame(t);
    await loseWebGLContext(page);
    // The restored context refuses to link the renderer's shaders.
    await page.evaluate(() => {
      WebGLRenderingContext.prototype.getProgramParameter = () => false;
      WebGLRenderingContext.prototype.getProgramInfoLog = () => "refused by the test";
      window.loseContext.restoreContext();
    });
    await page.locator("#message").waitFor({ state: "visible" });
    assert.equal(await page.locator("#message h1").textContent(), "Tessfall stopped");
    assert.match(await page.locator("#message p").textContent(), /Reload the page/);
  });

  test("a drag that leaves the screen ends there, and the next tap is a tap", async (t) => {
    const { page } = await openFreshGame(t);
    const start = await status(page);
    // Far past the left edge and lifted out there: the shape goes to the wall and stays.
    await playTouches(page, dragSteps([300, 500], [-200, 520], 15));
    // The shape walks to its target at the wall, then rests: nothing is held after the lift.
    const moved = await waitForGameFrames(page, 30);
    assert.ok(moved.shape.x < start.shape.x, `${start.shape.x} → ${moved.shape.x}`);
    const rested = await waitForGameFrames(page, 10);
    assert.equal(rested.shape.x, moved.shape.x, "nothing is held after the lift");
    await tap(page, ...RIGHT);
    const turned = await waitForStatus(page, (s, r) => s.shape.rotation !== r, rested.shape.rotation);
    assert.ok(turned.shape.rotation < rested.shape.rotation);
  });

  test("a mouse drag released outside the window ends the press", async (t) => {
    const { page } = await openFreshGame(t, DESKTOP);
    const start = await status(page);
    await page.mouse.move(800, 400);
    await page.mouse.down();
    for (let x = 800; x <= 1400; x += 50) {
      await page.mouse.move(x, 400);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    }
    await page.mouse.up();
    const moved = await waitForGameFrames(page, 5);
    assert.ok(moved.shape.x > start.shape.x, `${start.shape.x} → ${moved.shape.x}`);
    // Moving the mouse afterwards drags nothing.
    await page.mouse.move(200, 400, { steps: 10 });
    const after = await waitForGameFrames(page, 5);
    assert.equal(after.shape.x, moved.shape.x);
  });
});
