// The game's sound on a phone (390 × 844, touch): no AudioContext before the player first
// touches the page, one from that touch on; effects start as Web Audio buffers while the sound
// is on and never while muted; ?mute=1 mutes the visit (status().muted); a row clear vibrates
// the phone, except while muted. The page's AudioContext and navigator.vibrate are watched by
// an init script; tests read only them, window.tessfall.status() and the console. Every wait
// is for a state; its timeout only guards against a hung page.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { START_TIMEOUT, requireBuild, startSite } from "./harness.mjs";
import { openGame, status, tap, waitForGameFrames, waitForStatus } from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm");
  site = await startSite();
});
after(() => site?.server.close());

// Counts the contexts the page makes and the sounds it starts, and keeps each vibration.
const WATCH_SOUND = () => {
  const seen = { contexts: 0, sources: 0, vibrations: [], context: null };
  window.__sound = seen;
  const Original = window.AudioContext;
  if (Original) {
    window.AudioContext = class extends Original {
      constructor(...args) {
        super(...args);
        seen.contexts += 1;
        seen.context = this;
      }
      createBufferSource() {
        seen.sources += 1;
        return super.createBufferSource();
      }
    };
  }
  Object.defineProperty(Navigator.prototype, "vibrate", {
    configurable: true,
    value(pattern) {
      seen.vibrations.push(pattern);
      return true;
    },
  });
};

const sound = (page) =>
  page.evaluate(() => ({
    contexts: window.__sound.contexts,
    sources: window.__sound.sources,
    vibrations: window.__sound.vibrations,
    state: window.__sound.context?.state ?? null,
  }));

// Left of the centre, in the well: a tap there turns the shape.
const LEFT = [120, 520];

async function openSoundGame(t, query) {
  const opened = await openGame(t, site, { query, initScript: WATCH_SOUND });
  // Past the new shape's flight from the queue.
  await waitForGameFrames(opened.page, 45);
  return opened;
}

// The player's first touch, the browser's own (a script's touch events do not let a page
// start sound): it makes the context, which runs from then on. Whether the game took it for a
// tap or a press depends on the frames' length, so nothing is asked of the shape here.
async function firstTouch(page) {
  await page.touchscreen.tap(...LEFT);
  await page.waitForFunction(() => window.__sound.context?.state === "running", null, {
    timeout: START_TIMEOUT,
  });
}

// A tap that turns the falling shape, held for no frame whatever the frames' length; resolves
// once a shape has turned.
async function turn(page) {
  const { shape } = await waitForStatus(page, (s) => s.shape !== null);
  await tap(page, ...LEFT);
  await waitForStatus(page, (s, r) => s.shape !== null && s.shape.rotation !== r, shape.rotation);
}

// Waits until some landing has taken whole rows away (the well holds fewer blocks than before).
async function waitForARowClear(page) {
  let blocks = (await status(page)).blocks;
  for (;;) {
    const now = await waitForStatus(page, (s, b) => s.blocks !== b || s.menu !== null, blocks);
    assert.equal(now.menu, null, "the game ended before a row cleared");
    if (now.blocks < blocks) return now;
    blocks = now.blocks;
  }
}

describe("the game's sound", () => {
  test("no AudioContext exists before the first touch; after it a turn starts a sound", async (t) => {
    const { page } = await openSoundGame(t, "?seed=5&ads=none");
    assert.equal((await status(page)).muted, false);
    // The game plays on for a while without a context: nobody has touched the page.
    await waitForGameFrames(page, 60);
    let now = await sound(page);
    assert.equal(now.contexts, 0, "a context before any touch");

    await firstTouch(page);
    const sources = (await sound(page)).sources;
    await turn(page);
    await page.waitForFunction((n) => window.__sound.sources > n, sources, { timeout: START_TIMEOUT });
    now = await sound(page);
    assert.equal(now.contexts, 1, "one context for the page's life");
    assert.equal(now.state, "running");
  });

  test("?mute=1 mutes the visit: status says so and nothing sounds or vibrates", async (t) => {
    const { page } = await openSoundGame(t, "?seed=1&ads=none&autoplay=1&mute=1");
    assert.equal((await status(page)).muted, true);
    await firstTouch(page);
    await turn(page);
    await waitForARowClear(page);
    await waitForGameFrames(page, 5);
    const now = await sound(page);
    assert.equal(now.sources, 0, "a sound while muted");
    assert.deepEqual(now.vibrations, [], "a vibration while muted");
  });

  test("a row clear sounds and vibrates the phone briefly", async (t) => {
    const { page } = await openSoundGame(t, "?seed=1&ads=none&autoplay=1");
    await firstTouch(page);
    // The autoplay's landings, one by one, until one clears a row; its vibration comes with it.
    await waitForARowClear(page);
    await page.waitForFunction(() => window.__sound.vibrations.length > 0, null, { timeout: START_TIMEOUT });
    const now = await sound(page);
    assert.ok(now.sources > 1, `${now.sources} sounds`);
    for (const pattern of now.vibrations) {
      assert.ok(Number.isInteger(pattern) && pattern >= 20 && pattern <= 100, `a vibration of ${pattern}`);
    }
  });
});
