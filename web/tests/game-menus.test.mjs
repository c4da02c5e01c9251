// The whole app in the browser around the game: the pause when the page is hidden, the end of a
// game (the continue offer for a rewarded advertisement, the game-over menu with the best score
// kept in localStorage), quitting, and the advertisements, through the page's own adBreak when
// it has one and through the simulated package when it has none. The light scheme throughout,
// whose button faces FACES names; `?autoplay=drop` ends games within a fraction of a second.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { START_TIMEOUT, requireBuild, saveShot, startSite, waitForPageFrames } from "./harness.mjs";
import {
  FACES,
  adCardShown,
  measurePicture,
  openGame,
  setHidden,
  status,
  tapButton,
  waitForGameEnd,
  waitForGameFrames,
  waitForGameTime,
  waitForStatus,
} from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

// Plays games until one ends on the continue offer: the advertisement loads in about a second,
// so the first games may end before it is there and show the game-over menu, left with PLAY
// AGAIN. Returns the status with the offer up.
async function playToContinueOffer(page) {
  for (let game = 0; game < 4; game++) {
    const end = await waitForGameEnd(page);
    if (end.menu === "continue") return end;
    await tapButton(page, FACES.primary);
    await waitForStatus(page, (s) => s.menu === null);
  }
  throw new Error(`no continue offer: ${JSON.stringify(await status(page))}`);
}

// Waits until an interstitial may show: the first is allowed 15 s of frame time after the
// start, however long the machine takes to run them.
function waitForInterstitialAllowed(page) {
  return waitForStatus(page, (s) => s.timeToNextAd <= 0, null, START_TIMEOUT + 3000 * 15);
}

// Waits until the simulated package's full-screen card is up (and, with `closable`, its close
// button works), then for two frames more, so that a picture shows it drawn.
async function waitForAdCard(page, closable = false) {
  const shown = await waitForStatus(
    page,
    (s, c) => s.adCard !== null && (!c || s.adCard.closable),
    closable,
    START_TIMEOUT + 3000 * 5
  );
  await waitForGameFrames(page, 2);
  return shown;
}

describe("the game's menus in the browser", () => {
  test("a hidden page pauses the game, which does not advance until the player resumes", async (t) => {
    const { browser, page } = await openGame(t, site, { query: "?seed=5&scheme=light" });
    await waitForGameTime(page, 0.75);
    await saveShot(page, "play-field.png");
    // The page's visibilitychange is taken at once: no frame runs after it.
    await setHidden(page, true);
    const hidden = await status(page);
    // The page's own frames go on; the engine's would have run in each of them.
    await waitForPageFrames(page, 40);
    const still = await status(page);
    assert.equal(still.frames, hidden.frames, "no frame runs while hidden");
    assert.equal(still.shape.y, hidden.shape.y);

    await setHidden(page, false);
    const paused = await waitForStatus(page, (s) => s.menu !== null);
    assert.equal(paused.menu, "pause");
    const later = await waitForGameFrames(page, 30);
    assert.equal(later.menu, "pause", "it stays paused when the page is back");
    assert.deepEqual(
      [later.shape.id, later.shape.y],
      [hidden.shape.id, hidden.shape.y],
      "the game did not advance"
    );
    assert.ok(browser.logLines().includes("web: page hidden; frames stop"));
    await saveShot(page, "pause.png");

    await tapButton(page, FACES.primary); // RESUME
    await waitForStatus(page, (s) => s.menu === null);
    const resumed = await waitForGameFrames(page, 10);
    assert.equal(resumed.shape.id, hidden.shape.id);
    assert.ok(resumed.shape.y < hidden.shape.y, "the game goes on");
  });

  test("a game over offers the continue; the rewarded advertisement continues it with a lowered stack", async (t) => {
    const { page } = await openGame(t, site, { query: "?seed=1&autoplay=drop&ads=sim&scheme=light" });
    const offer = await playToContinueOffer(page);
    assert.equal(offer.shape, null);
    assert.ok(offer.blocks > 0);
    await saveShot(page, "continue.png");
    await tapButton(page, FACES.reward); // WATCH AD
    const watching = await waitForAdCard(page);
    assert.ok(await adCardShown(page), "the simulated rewarded advertisement is up");
    await saveShot(page, "rewarded-ad.png");
    assert.equal(watching.menu, "continue", "the offer stays while the advertisement plays");
    // The reward comes at the end of the card's countdown (10 s of frame time): the offer
    // goes, the stack is lowered.
    const rewarded = await waitForStatus(page, (s) => s.menu === null, null, START_TIMEOUT + 3000 * 10);
    assert.equal(rewarded.score, offer.score);
    assert.ok(rewarded.blocks < offer.blocks, `${offer.blocks} blocks before, ${rewarded.blocks} after`);
    // The player closes the card (the back key) and plays on; the next game over has no
    // continue left and shows the game-over menu at once.
    await page.keyboard.press("Escape");
    await waitForStatus(page, (s) => s.shape !== null);
    const end = await waitForGameEnd(page);
    assert.equal(end.menu, "gameOver");
    assert.ok(end.score >= offer.score);
    assert.equal(end.best, end.score);
  });

  test("with no advertisements the game-over menu comes, and after a reload it shows the best", async (t) => {
    const { browser, page } = await openGame(t, site, {
      query: "?seed=1&autoplay=drop&ads=none&scheme=light",
    });
    const first = await waitForGameEnd(page);
    assert.equal(first.menu, "gameOver");
    assert.ok(first.score > 0);
    assert.equal(first.best, first.score, "the best is stored at once");
    // The menu's numbers are drawn from its first update on.
    await waitForGameFrames(page, 3);
    const firstCard = await cardHalves(page);
    await saveShot(page, "game-over.png");

    // A reload with the next seed, whose game ends lower: its menu shows the first game's best.
    await page.goto(`${site.url}?seed=2&autoplay=drop&ads=none&scheme=light`);
    const second = await waitForGameEnd(page);
    assert.equal(second.menu, "gameOver");
    assert.ok(second.score < first.score, `the second seed no longer ends lower (${second.score})`);
    assert.equal(second.best, first.score);
    await waitForGameFrames(page, 3);
    const secondCard = await cardHalves(page, firstCard?.region);
    await saveShot(page, "game-over-after-reload.png");
    assert.ok(firstCard && secondCard, "the game-over card is on screen");
    assert.equal(secondCard.best, firstCard.best, "the same best shown after the reload");
    assert.notEqual(secondCard.score, firstCard.score, "another score shown");

    // QUIT: a page cannot close itself; it says the game has ended.
    await tapButton(page, FACES.quiet);
    await page.locator("#message").waitFor({ state: "visible" });
    assert.equal(await page.locator("#message h1").textContent(), "Thanks for playing");
    assert.equal(await page.evaluate(() => window.tessfallShell.state), "ended");
    assert.ok(
      browser.logLines().includes("web: quit requested; the frame loop stops (a page cannot close itself)")
    );
  });
});

// The light card's two halves above its first button (its title and, side by side, the score
// and the best with their captions), each as a hash of its pixels, with the region hashed; null
// when no card shows. Given the region of an earlier card, that region is hashed, since the
// button's pulse moves its top edge from one moment to the next.
function cardHalves(page, region = null) {
  return measurePicture(
    page,
    (data, width, height, ratio, [primary, given]) => {
      const white = (i) => data[i] >= 253 && data[i + 1] >= 253 && data[i + 2] >= 253;
      const face = (i) => [0, 1, 2].every((c) => Math.abs(data[i + c] - primary[c]) <= 30);
      let top = -1;
      let left = width;
      let right = -1;
      let buttonTop = -1;
      for (let y = 0; y < height && buttonTop < 0; y++) {
        let whites = 0;
        let faces = 0;
        for (let x = 0; x < width; x++) {
          const i = (y * width + x) * 4;
          if (white(i)) {
            whites += 1;
            left = Math.min(left, x);
            right = Math.max(right, x);
          } else if (face(i)) {
            faces += 1;
          }
        }
        if (top < 0 && whites > 0.5 * width) top = y;
        if (top >= 0 && faces > 0.4 * width) buttonTop = y;
      }
      if (top < 0 || buttonTop < 0) return null;
      // Clear of the card's rounded corners, and of the button's pulse and its lighter top
      // (above the rows of its face's colour).
      const {
        y0,
        y1,
        left: x0,
        right: x1,
      } = given ?? {
        y0: top + Math.round(12 * ratio),
        y1: buttonTop - Math.round(24 * ratio),
        left,
        right,
      };
      const middle = Math.round((x0 + x1) / 2);
      const hash = (x0, x1) => {
        let h = 2166136261;
        for (let y = y0; y < y1; y++) {
          for (let x = x0; x < x1; x++) {
            const i = (y * width + x) * 4;
            for (let c = 0; c < 3; c++) h = Math.imul(h ^ data[i + c], 16777619) >>> 0;
          }
        }
        return h;
      };
      const inset = Math.round(12 * ratio);
      return {
        score: hash(x0 + inset, middle),
        best: hash(middle, x1 - inset),
        region: { y0, y1, left: x0, right: x1 },
      };
    },
    [FACES.primary, region]
  );
}

// A page's ad-placement functions in the common web-games shape, recording every call in
// window.adCalls: adConfig's settings, and each break's type, name and the callbacks it got, in
// order. An advertisement plays until the test ends it with window.endAd() (set while one
// plays), so what the test sees under it does not depend on how quickly it looks. Rewarded
// breaks are offered (beforeReward) when `offerRewards`, else answered "notReady".
const AD_BREAK_STUB = ({ offerRewards }) => {
  const calls = { configs: [], breaks: [] };
  window.adCalls = calls;
  window.adConfig = (config) => calls.configs.push(config);
  window.adBreak = (placement) => {
    const record = { type: placement.type, name: placement.name, events: [] };
    calls.breaks.push(record);
    const call = (name, argument) => {
      record.events.push(name);
      placement[name]?.(argument);
    };
    const play = () => {
      call("beforeAd");
      window.endAd = () => {
        window.endAd = null;
        if (placement.type === "reward") call("adViewed");
        call("afterAd");
        call("adBreakDone", { breakStatus: "viewed" });
      };
    };
    if (placement.type !== "reward") play();
    else if (offerRewards) call("beforeReward", play);
    else call("adBreakDone", { breakStatus: "notReady" });
  };
};

const adCalls = (page) => page.evaluate(() => window.adCalls);

// Waits until the stub plays an advertisement of `type`; endAd(page) ends it.
const waitForAdPlaying = (page, type) =>
  page.waitForFunction((t) => window.endAd && window.adCalls.breaks.at(-1).type === t, type);
const endAd = (page) => page.evaluate(() => window.endAd());

describe("advertisements on the web", () => {
  test("the page's adBreak shows the interstitial at a new game, the game held while it plays", async (t) => {
    const { browser, page } = await openGame(t, site, {
      query: "?seed=1&autoplay=drop&ads=sim&scheme=light",
      initScript: AD_BREAK_STUB,
      initArgument: { offerRewards: false },
    });
    assert.ok(
      browser
        .logLines()
        .includes("ads: the page's adBreak shows the interstitial and the rewarded advertisement")
    );
    // No rewarded advertisement offered: the game-over menu at once.
    assert.equal((await waitForGameEnd(page)).menu, "gameOver");
    const early = await adCalls(page);
    assert.deepEqual(early.configs, [{ preloadAdBreaks: "on", sound: "off" }]);
    assert.deepEqual(
      early.breaks.map((b) => [b.type, b.events.join(" ")]),
      [["reward", "adBreakDone"]]
    );

    await waitForInterstitialAllowed(page);
    await tapButton(page, FACES.primary); // PLAY AGAIN
    await waitForAdPlaying(page, "next");
    // Frames run under the page's advertisement, and the autoplay drops in each of them.
    const meanwhile = await waitForGameFrames(page, 30);
    assert.equal(meanwhile.menu, null);
    assert.equal(meanwhile.blocks, 0, "the autoplay's drops do not reach the held game");
    assert.ok(!(await adCardShown(page)), "no simulated card over the page's advertisement");

    await endAd(page);
    const after = await waitForStatus(page, (s) => s.blocks > 0);
    assert.equal(after.menu, null);
    const interstitials = (await adCalls(page)).breaks.filter((b) => b.type === "next");
    assert.equal(interstitials.length, 1);
    assert.deepEqual(interstitials[0].events, ["beforeAd", "afterAd", "adBreakDone"]);
  });

  test("the page's rewarded break grants the continue", async (t) => {
    const { page } = await openGame(t, site, {
      query: "?seed=1&autoplay=drop&ads=sim&scheme=light",
      initScript: AD_BREAK_STUB,
      initArgument: { offerRewards: true },
    });
    const offer = await playToContinueOffer(page);
    await tapButton(page, FACES.reward); // WATCH AD
    await waitForAdPlaying(page, "reward");
    await endAd(page);
    const rewarded = await waitForStatus(page, (s) => s.menu === null);
    assert.ok(rewarded.blocks < offer.blocks, `${offer.blocks} blocks before, ${rewarded.blocks} after`);
    const shown = (await adCalls(page)).breaks.filter((b) => b.events.includes("beforeAd"));
    assert.deepEqual(
      shown.map((b) => [b.type, b.events.join(" ")]),
      [["reward", "beforeReward beforeAd adViewed afterAd adBreakDone"]]
    );
    assert.ok(!(await adCardShown(page)), "no simulated card");
    // The game plays on to its next end, with no continue left.
    assert.equal((await waitForGameEnd(page)).menu, "gameOver");
  });

  test("with no adBreak on the page the simulated interstitial shows at a new game", async (t) => {
    const { page } = await openGame(t, site, { query: "?seed=1&autoplay=drop&ads=sim&scheme=light" });
    if ((await waitForGameEnd(page)).menu === "continue") await tapButton(page, FACES.quiet); // NO THANKS
    await waitForStatus(page, (s) => s.menu === "gameOver");
    await waitForInterstitialAllowed(page);
    await tapButton(page, FACES.primary); // PLAY AGAIN
    await waitForStatus(page, (s) => s.menu === null);
    const up = await waitForAdCard(page);
    assert.ok(await adCardShown(page), "the simulated interstitial is up");
    assert.equal(up.blocks, 0, "the game is held under it");
    // Its close button works after 5 s of frame time; the back key closes it then, and the
    // game goes on.
    await waitForAdCard(page, true);
    await page.keyboard.press("Escape");
    await waitForStatus(page, (s) => s.adCard === null && s.blocks > 0);
    await waitForGameFrames(page, 2);
    assert.ok(!(await adCardShown(page)));
  });
});
