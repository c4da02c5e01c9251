// The tiling chosen in the game, on a phone by touch: the game-over menu's and the pause menu's
// tiling button start a new game on the other tiling, each tiling with its own best (the stored
// "bestScore" staying Tri1's); the choice is kept in localStorage for the next visit, where
// ?tess= overrides it for that visit only. The light scheme throughout (game-page.mjs's FACES).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { requireBuild, startSite } from "./harness.mjs";
import {
  FACES,
  measurePicture,
  openGame,
  setHidden,
  status,
  waitForGame,
  waitForGameEnd,
  waitForGameFrames,
  waitForStatus,
} from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

const stored = (page, key) => page.evaluate((k) => localStorage.getItem(`tessfall.${k}`), key);

// Every button face of colour `rgb` (each channel within 30) on screen, as boxes in CSS pixels,
// top to bottom and left to right: a face is a band of rows each with a run of that colour at
// least a fifth of the screen wide. (A tiling button shares its colour with NEW GAME beside it.)
function facesOf(page, rgb) {
  return measurePicture(
    page,
    (data, width, height, ratio, colour) => {
      const runsOf = (y) => {
        const runs = [];
        let start = -1;
        for (let x = 0; x <= width; x++) {
          const i = (y * width + x) * 4;
          const match = x < width && [0, 1, 2].every((c) => Math.abs(data[i + c] - colour[c]) <= 30);
          if (match && start < 0) start = x;
          if (!match && start >= 0) {
            if (x - start >= 0.2 * width) runs.push([start, x]);
            start = -1;
          }
        }
        return runs;
      };
      const faces = [];
      for (let y = 0; y < height; y++) {
        for (const [left, right] of runsOf(y)) {
          // Part of a face whose runs reach this row's, one row up.
          const face = faces.find((f) => f.bottom >= y - 1 && f.left < right && left < f.right);
          if (face) {
            face.bottom = y;
            face.left = Math.min(face.left, left);
            face.right = Math.max(face.right, right);
          } else {
            faces.push({ left, right, top: y, bottom: y });
          }
        }
      }
      return faces
        .filter((f) => f.bottom - f.top >= 10)
        .map((f) => ({
          x: (f.left + f.right) / 2 / ratio,
          y: (f.top + f.bottom) / 2 / ratio,
          width: (f.right - f.left) / ratio,
        }));
    },
    rgb
  );
}

// Taps the tiling button: on the game-over menu the one secondary face (beside QUIT); on the
// pause menu the left one of the row under RESUME and NEW GAME (the scheme button on its right,
// the sound button under it).
async function tapTilingButton(page, menu) {
  const faces = await facesOf(page, FACES.secondary);
  // A face's label may part its colour into an upper and a lower piece: pieces less than a
  // button's pitch apart are one row.
  const rows = [];
  for (const face of faces) {
    const row = rows.find((r) => Math.abs(r[0].y - face.y) < 40);
    if (row) row.push(face);
    else rows.push([face]);
  }
  const leftmost = (row) => row?.reduce((a, b) => (b.x < a.x ? b : a));
  const button = menu === "gameOver" ? faces[0] : leftmost(rows[1]);
  assert.ok(button, `a tiling button on the ${menu} menu: ${JSON.stringify(faces)}`);
  await page.touchscreen.tap(button.x, button.y);
}

describe("the tiling chosen in the game", () => {
  test("the game-over menu's tiling button switches the tiling and the best shown, each tiling keeping its own", async (t) => {
    const { browser, page } = await openGame(t, site, {
      query: "?seed=3&autoplay=drop&ads=none&scheme=light",
    });
    const tri = await waitForGameEnd(page);
    assert.equal(tri.tess, "Tri1");
    assert.equal(tri.menu, "gameOver");
    assert.ok(tri.score > 0);
    assert.equal(tri.best, tri.score);
    await waitForGameFrames(page, 3);

    await tapTilingButton(page, "gameOver");
    const hexaStart = await waitForStatus(page, (s) => s.tess === "Hexa2" && s.menu === null);
    assert.equal(hexaStart.best, 0, "Hexa2 has no best yet");
    assert.equal(await stored(page, "tess"), "4");
    const hexa = await waitForGameEnd(page);
    assert.equal(hexa.menu, "gameOver");
    assert.equal(hexa.best, hexa.score, "Hexa2's best is its own game's");
    assert.equal(await stored(page, "bestScoreHexa2"), String(hexa.score));
    assert.equal(await stored(page, "bestScore"), String(tri.score), "bestScore stays Tri1's");
    await waitForGameFrames(page, 3);

    await tapTilingButton(page, "gameOver");
    const back = await waitForStatus(page, (s) => s.tess === "Tri1" && s.menu === null);
    assert.equal(back.best, tri.score, "Tri1's best shown again");
    // The drop bot plays on while the status is polled: a new game has some points already, but
    // far fewer than the whole game before it.
    assert.ok(back.score < tri.score, `a new game (${back.score} points against ${tri.score})`);
    assert.equal(await stored(page, "tess"), "1");
    assert.ok(!browser.logLines().some((line) => /error/i.test(line)), browser.logLines().join("\n"));
  });

  test("the pause menu's tiling button switches too, and the stored tiling starts the next visit unless ?tess= names one", async (t) => {
    const { page } = await openGame(t, site, { query: "?seed=5&ads=none&scheme=light" });
    assert.equal((await status(page)).tess, "Tri1");
    await waitForGameFrames(page, 10);
    // A phone's way to the pause menu: leaving the page and coming back.
    await setHidden(page, true);
    await setHidden(page, false);
    await waitForStatus(page, (s) => s.menu === "pause");
    await waitForGameFrames(page, 3);
    await tapTilingButton(page, "pause");
    await waitForStatus(page, (s) => s.tess === "Hexa2" && s.menu === null);
    // The new game plays at once: its first shape comes in and falls.
    const hexa = await waitForStatus(page, (s) => s.shape !== null);
    assert.equal(hexa.score, 0);
    assert.equal(hexa.menu, null);

    await page.reload();
    await waitForGame(page);
    assert.equal((await status(page)).tess, "Hexa2", "the stored tiling");
    await page.goto(`${site.url}?seed=5&ads=none&scheme=light&tess=Tri1`);
    await waitForGame(page);
    assert.equal((await status(page)).tess, "Tri1", "?tess= for this visit");
    assert.equal(await stored(page, "tess"), "4", "and not stored");
  });
});
