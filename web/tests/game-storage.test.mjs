// Two tabs of the game in one browser share the site's localStorage: the best a game ends with
// in one reaches the other, and a lower game ending later in the other never lowers it.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openCheckedBrowser, requireBuild, startSite } from "./harness.mjs";
import { status, waitForGame, waitForGameEnd, waitForStatus } from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

const storedBest = (page) => page.evaluate(() => localStorage.getItem("tessfall.bestScore"));

// Drops every shape with the Space key, one at a time (each press waits for the next shape),
// until the game ends; returns the status with its menu up.
async function dropUntilTheEnd(page) {
  for (;;) {
    const now = await status(page);
    if (now.menu !== null) return now;
    if (now.shape === null) {
      await waitForStatus(page, (s) => s.menu !== null || s.shape !== null);
      continue;
    }
    await page.keyboard.press("Space");
    await waitForStatus(
      page,
      (s, id) => s.menu !== null || (s.shape !== null && s.shape.id !== id),
      now.shape.id
    );
  }
}

describe("the best score in two tabs", () => {
  test("a tab that read the best before the other tab raised it shows the higher best and never lowers it", async (t) => {
    const browser = await openCheckedBrowser(t);
    // The later tab starts first and reads the (absent) best; the player leaves it alone.
    const later = await browser.context.newPage();
    await later.goto(`${site.url}?seed=2&ads=none&scheme=light`);
    await waitForGame(later);
    assert.equal((await status(later)).best, 0);

    // In the other tab a game ends and its score becomes the best.
    const first = await browser.context.newPage();
    await first.goto(`${site.url}?seed=1&autoplay=drop&ads=none&scheme=light`);
    await waitForGame(first);
    const firstEnd = await waitForGameEnd(first);
    assert.equal(firstEnd.menu, "gameOver");
    assert.ok(firstEnd.score > 0);
    assert.equal(firstEnd.best, firstEnd.score);
    assert.equal(await storedBest(first), String(firstEnd.score));

    // The storage event tells the later tab, whose game is still on.
    const told = await waitForStatus(later, (s, best) => s.best === best, firstEnd.score);
    assert.equal(told.menu, null);

    // Its game ends lower: its game-over menu shows the first tab's best, which stays stored.
    const laterEnd = await dropUntilTheEnd(later);
    assert.equal(laterEnd.menu, "gameOver");
    assert.ok(laterEnd.score < firstEnd.score, `the later game no longer ends lower (${laterEnd.score})`);
    assert.equal(laterEnd.best, firstEnd.score);
    assert.equal(await storedBest(later), String(firstEnd.score));
    assert.equal((await status(first)).best, firstEnd.score);
  });
});
