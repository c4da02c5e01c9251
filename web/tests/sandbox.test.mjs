// The engine sandbox in Debian's chromium: drawing, touch, mouse and keys, injected keys, the
// preference store, hidden and blurred pages, lost contexts, resizes, and the page shell around
// it. Every test starts
// a fresh browser profile and fails if the page writes an error to the console.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  BLOCK_STORAGE,
  FILL_STORAGE,
  PHONE,
  START_TIMEOUT,
  STORAGE_BLOCKED_LINE,
  STORAGE_FULL_LINE,
  frameCount,
  loseWebGLContext,
  near,
  openBrowser,
  openCheckedBrowser,
  requireBuild,
  samplePixels,
  sendTouch,
  startSite,
  waitForFrames,
  waitForPageFrames,
} from "./harness.mjs";

let site;

before(async () => {
  requireBuild("tessfall-sandbox.js", "tessfall-sandbox.wasm");
  site = await startSite();
});

after(() => site?.server.close());

// Opens sandbox.html (with `query`) in a fresh browser and waits for drawn frames and the
// sandbox's published state. The browser closes when the test ends, after checking that no
// console error was written.
async function openSandbox(t, { options = PHONE, query = "", initScript } = {}) {
  const browser = await openCheckedBrowser(t, options);
  const page = await browser.context.newPage();
  if (initScript) await page.addInitScript(initScript);
  await page.goto(`${site.url}sandbox.html${query}`);
  await page.waitForFunction(() => window.tessfallShell?.frames > 2 && window.tessfallSandbox, null, {
    timeout: START_TIMEOUT,
  });
  return { browser, page };
}

const sandboxState = (page) => page.evaluate(() => window.tessfallSandbox);

// Every colour probe that lies on the screen shows its colour.
async function assertProbeColours(page) {
  const { probes } = await sandboxState(page);
  const viewport = page.viewportSize();
  const visible = probes.filter((p) => p.x >= 0 && p.y >= 0 && p.x < viewport.width && p.y < viewport.height);
  assert.ok(visible.length >= 3, `probes on screen: ${JSON.stringify(probes)}`);
  const colours = await samplePixels(
    page,
    visible.map((p) => [p.x, p.y])
  );
  visible.forEach((probe, i) =>
    assert.ok(
      near(colours[i], probe.rgb),
      `${probe.what} at ${probe.x}, ${probe.y}: ${colours[i]} instead of ${probe.rgb}`
    )
  );
}

describe("the sandbox on a phone", () => {
  test("draws WebGL frames filling the screen at the device's pixel ratio", async (t) => {
    const { page } = await openSandbox(t);
    const layout = await page.evaluate(() => ({
      width: canvas.width,
      height: canvas.height,
      loadingHidden: document.getElementById("loading").hidden,
      state: window.tessfallShell.state,
    }));
    assert.deepEqual(layout, { width: 390 * 3, height: 844 * 3, loadingHidden: true, state: "running" });
    await assertProbeColours(page);
  });

  test("a tap on the press box moves its release counter", async (t) => {
    const { page } = await openSandbox(t);
    const { box, releases } = await sandboxState(page);
    assert.equal(releases, "releases: 0");
    for (const expected of ["releases: 1", "releases: 2"]) {
      await page.touchscreen.tap(box.x, box.y);
      await page.waitForFunction((text) => window.tessfallSandbox.releases === text, expected);
    }
    // A tap beside the box counts nothing.
    await page.touchscreen.tap(box.x, box.y - 80);
    await waitForFrames(page, 5);
    assert.equal((await sandboxState(page)).releases, "releases: 2");
  });

  test("fingers are counted as they are, and the first one is the pointer", async (t) => {
    const { page } = await openSandbox(t);
    // Touch events built in the page, so each finger's identity is exactly as written here.
    const touch = (type, down, changed) => sendTouch(page, type, down, changed);
    const state = () => sandboxState(page);
    const first = [1, 100, 300];
    const second = [2, 250, 600];
    await touch("touchstart", [first], [first]);
    await touch("touchstart", [first, second], [second]);
    await page.waitForFunction(() => window.tessfallSandbox.touches === 2);
    let now = await state();
    assert.equal(now.held, true);
    assert.ok(
      Math.abs(now.pointer.x - 100) < 1 && Math.abs(now.pointer.y - 300) < 1,
      `pointer at ${JSON.stringify(now.pointer)} with the first finger at 100, 300`
    );
    // The first finger lifts: the other one, moving, becomes the pointer.
    await touch("touchend", [second], [first]);
    await page.waitForFunction(() => window.tessfallSandbox.touches === 1);
    const moved = [2, 260, 610];
    await touch("touchmove", [moved], [moved]);
    await page.waitForFunction(() => Math.abs(window.tessfallSandbox.pointer.x - 260) < 1);
    now = await state();
    assert.ok(Math.abs(now.pointer.y - 610) < 1, JSON.stringify(now.pointer));
    assert.equal(now.held, true);
    await touch("touchcancel", [], [moved]);
    await page.waitForFunction(() => window.tessfallSandbox.touches === 0);
    assert.equal((await state()).held, false);
  });

  test("a value written to the preference store survives a reload", async (t) => {
    const { browser, page } = await openSandbox(t);
    assert.equal(await page.evaluate(() => localStorage.getItem("tessfall.sandboxRuns")), "1");
    await page.reload();
    await page.waitForFunction(() => window.tessfallShell?.frames > 2);
    assert.equal(await page.evaluate(() => localStorage.getItem("tessfall.sandboxRuns")), "2");
    assert.deepEqual(
      browser.logLines().filter((line) => line.startsWith("sandbox: run")),
      ["sandbox: run 1", "sandbox: run 2"]
    );
  });

  test("a damaged stored value reads as absent and is logged", async (t) => {
    const { browser, page } = await openSandbox(t, {
      initScript: () => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("tessfall.sandboxRuns", "12abc");
        }
      },
    });
    assert.ok(
      browser
        .logLines()
        .includes('prefs: tessfall.sandboxRuns holds "12abc", not an integer; it reads as absent'),
      browser.logLines().join("\n")
    );
    assert.ok(browser.logLines().includes("sandbox: run 1"));
    assert.equal(await page.evaluate(() => localStorage.getItem("tessfall.sandboxRuns")), "1");
  });

  const refusingStores = [
    { what: "blocked storage", initScript: BLOCK_STORAGE, logged: STORAGE_BLOCKED_LINE },
    {
      what: "full storage",
      initScript: FILL_STORAGE,
      logged: STORAGE_FULL_LINE.replace("KEY", "tessfall.sandboxRuns"),
    },
  ];
  for (const store of refusingStores) {
    test(`${store.what} is logged and the sandbox plays on`, async (t) => {
      const { browser, page } = await openSandbox(t, { initScript: store.initScript });
      assert.ok(browser.logLines().includes(store.logged), browser.logLines().join("\n"));
      assert.ok(browser.logLines().includes("sandbox: run 1"));
      await waitForFrames(page, 10);
      const { box } = await sandboxState(page);
      await page.touchscreen.tap(box.x, box.y);
      await page.waitForFunction(() => window.tessfallSandbox.releases === "releases: 1");
    });
  }

  test("a hidden page stops the frames and they resume when it is shown", async (t) => {
    const { browser, page } = await openSandbox(t);
    const awayBefore = (await sandboxState(page)).framesAway;
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", {
          configurable: true,
          get: () => (h ? "hidden" : "visible"),
        });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    // A finger is down when the page goes away (the home button): it must not stay held.
    await sendTouch(page, "touchstart", [[7, 50, 50]], [[7, 50, 50]]);
    await page.waitForFunction(() => window.tessfallSandbox.touches === 1);
    // The page's visibilitychange is taken at once: no frame runs after it.
    await setHidden(true);
    const stopped = await frameCount(page);
    // Hidden over many of the page's own frames, in which the engine's would have run, and
    // for longer by the page's clock than the frame time's cap (1/3 s).
    await page.evaluate(async () => {
      const from = performance.now();
      for (let frames = 0; frames < 40 || performance.now() - from < 600; frames++) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    });
    assert.equal(await frameCount(page), stopped, "frames drawn while hidden");
    await setHidden(false);
    await waitForFrames(page, 10);
    // The first frame after the pause is given the capped frame time, not the second hidden.
    const { longestFrame } = await sandboxState(page);
    assert.ok(longestFrame > 0.3 && longestFrame <= 1 / 3 + 1e-4, `longest frame ${longestFrame} s`);
    const { touches, held, framesAway, foreground } = await sandboxState(page);
    assert.deepEqual({ touches, held }, { touches: 0, held: false });
    // No frame ran while hidden, yet the engine saw the player leave: the first frame after.
    assert.ok(framesAway > awayBefore, `frames away: ${awayBefore} before, ${framesAway} after`);
    assert.equal(foreground, true);
    assert.ok(browser.logLines().includes("web: page hidden; frames stop"));
    assert.ok(browser.logLines().includes("web: page visible; frames resume"));
    await assertProbeColours(page);
  });

  test("a lost WebGL context pauses the frames and a restored one draws again", async (t) => {
    const { browser, page } = await openSandbox(t);
    await loseWebGLContext(page);
    const stopped = await frameCount(page);
    // The page's own frames go on; the engine's would have run in each of them.
    await waitForPageFrames(page, 40);
    assert.equal(await frameCount(page), stopped, "frames drawn while the context was lost");
    await page.evaluate(() => window.loseContext.restoreContext());
    await waitForFrames(page, 10);
    assert.ok(browser.logLines().includes("web: WebGL context restored; frames resume"));
    await assertProbeColours(page);
  });

  test("input made while the WebGL context is lost is dropped, and what was held is let go", async (t) => {
    const { page } = await openSandbox(t);
    const { box } = await sandboxState(page);
    // A finger and Space are down when the context goes.
    await page.evaluate(() => {
      window.tessfallTestTouch("touchstart", [[3, 20, 20]], [[3, 20, 20]]);
      window.dispatchEvent(new KeyboardEvent("keydown", { code: "Space", key: " " }));
    });
    await page.waitForFunction(
      () => window.tessfallSandbox.touches === 1 && window.tessfallSandbox.keys.includes(6)
    );
    await loseWebGLContext(page);
    // While it is gone: a tap on the press box and a key. Neither may reach the game later.
    await page.touchscreen.tap(box.x, box.y);
    await page.keyboard.press("KeyQ");
    await waitForPageFrames(page, 10);
    await page.evaluate(() => window.loseContext.restoreContext());
    await waitForFrames(page, 10);
    const { releases, touches, held, keys } = await sandboxState(page);
    assert.deepEqual(
      { releases, touches, held, keys },
      { releases: "releases: 0", touches: 0, held: false, keys: [] }
    );
    // Input after the restore counts again.
    await page.touchscreen.tap(box.x, box.y);
    await page.waitForFunction(() => window.tessfallSandbox.releases === "releases: 1");
  });

  test("a blurred window is an app the player has left, and frames go on", async (t) => {
    const { page } = await openSandbox(t);
    assert.equal((await sandboxState(page)).foreground, true);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await page.waitForFunction(() => window.tessfallSandbox.foreground === false);
    const away = await frameCount(page);
    await waitForFrames(page, 5);
    assert.ok((await frameCount(page)) >= away + 5);
    assert.equal((await sandboxState(page)).foreground, false);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
    await page.waitForFunction(() => window.tessfallSandbox.foreground === true);
  });

  test("keys injected through the backend reach the engine as keys from the page do", async (t) => {
    const { page } = await openSandbox(t);
    const inject = (key, down) =>
      page.evaluate(([key, down]) => (window.tessfallSandboxKeys ??= []).push({ key, down }), [key, down]);
    await inject(0, true); // Key::Q
    await page.waitForFunction(() => window.tessfallSandbox.keys.includes(0));
    await inject(0, false);
    await page.waitForFunction(() => window.tessfallSandbox.keys.length === 0);
    // One input path: an injected release lets go of a key the keyboard holds.
    await page.keyboard.down("KeyD");
    await page.waitForFunction(() => window.tessfallSandbox.keys.includes(3));
    await inject(3, false);
    await page.waitForFunction(() => window.tessfallSandbox.keys.length === 0);
    await page.keyboard.up("KeyD");
  });

  test("the engine gets the page's safe area and pixel ratio in drawable pixels", async (t) => {
    const { page } = await openSandbox(t);
    let { screen } = await sandboxState(page);
    assert.deepEqual(screen, { width: 1170, height: 2532, scale: 3, safe: [0, 0, 1170, 2532] });
    // A notch of 47 CSS pixels on top and a home bar of 34 below, as env(safe-area-inset-*)
    // reports them on such a phone; the engine reads them when the layout changes.
    // (Set through the CSSOM: the page's Content-Security-Policy refuses an injected <style>.)
    await page.evaluate(() => {
      document.documentElement.style.setProperty("--tf-safe-top", "47px");
      document.documentElement.style.setProperty("--tf-safe-bottom", "34px");
    });
    await page.setViewportSize({ width: 390, height: 800 });
    await page.waitForFunction(() => window.tessfallSandbox.screen.height === 2400);
    ({ screen } = await sandboxState(page));
    assert.deepEqual(screen.safe, [0, 34 * 3, 1170, 2400 - (47 + 34) * 3]);
  });

  test("turning the phone resizes the drawing buffer and the layout follows", async (t) => {
    const { page } = await openSandbox(t);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => canvas.width === 844 * 3 && canvas.height === 390 * 3);
    await waitForFrames(page, 5);
    await assertProbeColours(page);
    const { box } = await sandboxState(page);
    await page.touchscreen.tap(box.x, box.y);
    await page.waitForFunction(() => window.tessfallSandbox.releases === "releases: 1");
  });
});

test("a canvas that refuses WebGL while the browser offers it gets a clear message", async (t) => {
  const browser = await openBrowser(PHONE);
  t.after(() => browser.close());
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return this.id === "canvas" && /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  });
  await page.goto(`${site.url}sandbox.html`);
  await page.locator("#message").waitFor({ state: "visible" });
  assert.equal(await page.locator("#message h1").textContent(), "Tessfall cannot start");
  assert.ok(
    browser
      .logLines()
      .some((line) => line.startsWith("sandbox: cannot start: no WebGL 1 context on #canvas")),
    browser.logLines().join("\n")
  );
  assert.equal(await page.evaluate(() => window.tessfallShell.frames), 0);
  assert.deepEqual(browser.errors(), []);
});

describe("the sandbox on a desktop", () => {
  const DESKTOP = { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1 };

  test("a mouse click on the press box counts, and keys reach the game", async (t) => {
    const { page } = await openSandbox(t, { options: DESKTOP });
    await assertProbeColours(page);
    const { box } = await sandboxState(page);
    await page.mouse.click(box.x, box.y);
    await page.waitForFunction(() => window.tessfallSandbox.releases === "releases: 1");
    // Space is Key::Space (6); the page does not take it for scrolling.
    await page.keyboard.down("Space");
    await page.waitForFunction(() => window.tessfallSandbox.keys.includes(6));
    await page.keyboard.up("Space");
    await page.waitForFunction(() => window.tessfallSandbox.keys.length === 0);
  });
});
