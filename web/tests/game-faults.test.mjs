// The game page at its edges: game files that do not arrive, a query longer than any buffer,
// a strict Content-Security-Policy, and a WebGL context the browser never gives back. Each test
// waits for the state it checks (the page's message, the status record, a frame count).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { BUILD_DIR, PHONE, openBrowser, openCheckedBrowser, requireBuild, startSite } from "./harness.mjs";
import { openGame, setHidden, status, waitForGame, waitForGameFrames, waitForStatus } from "./game-page.mjs";

let site;
before(async () => {
  requireBuild("tessfall.js", "tessfall.wasm", "service-worker.js");
  site = await startSite();
});
after(() => site?.server.close());

// A browser whose console is checked by the test itself: a failed load writes the browser's own
// "Failed to load resource" error, which is expected there.
async function openUncheckedPage(t) {
  const browser = await openBrowser(PHONE);
  t.after(() => browser.close());
  return { browser, page: await browser.context.newPage() };
}

// The page's message once it is shown: its title, its text and whether it offers a retry.
async function waitForMessage(page, timeout = 20000) {
  await page.locator("#message").waitFor({ state: "visible", timeout });
  return page.evaluate(() => ({
    state: window.tessfallShell?.state,
    title: document.querySelector("#message h1").textContent,
    text: document.querySelector("#message p").textContent,
    retry: (() => {
      const button = document.querySelector("#message button");
      return button && !button.hidden && button.offsetHeight > 0 ? button.textContent : null;
    })(),
  }));
}

async function waitForLogLine(browser, line, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (!browser.logLines().includes(line)) {
    if (Date.now() > deadline)
      throw new Error(`no console line "${line}" in ${JSON.stringify(browser.logLines())}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The ids of the first `count` shapes of a game, whatever the page's speed: each drop is
// followed by the shape in play in the first frame with more blocks, so a shape that lands on
// its own before its drop counts in turn too.
async function shapeSequence(page, count) {
  const ids = [];
  let now = await status(page);
  while (ids.length < count) {
    ids.push(now.shape.id);
    await page.keyboard.press("Space");
    now = await waitForStatus(page, (s, blocks) => s.blocks > blocks && s.shape !== null, now.blocks);
  }
  return ids;
}

describe("a page whose game files do not arrive", () => {
  const wasm = fs.readFileSync(path.join(BUILD_DIR, "tessfall.wasm"));
  const js = fs.readFileSync(path.join(BUILD_DIR, "tessfall.js"));
  // Cut inside a function's body, past the middle: a script that stops there cannot parse,
  // wherever the build's text puts its statements (a cut between two would run, and fail
  // otherwise).
  const jsCut = js.indexOf("{", js.indexOf("function", js.length / 2)) + 1;
  const cases = [
    {
      name: "the .wasm cannot be fetched",
      file: "tessfall.wasm",
      answer: (route) => route.abort("internetdisconnected"),
    },
    {
      name: "the .js cannot be fetched",
      file: "tessfall.js",
      answer: (route) => route.abort("connectionreset"),
    },
    {
      name: "the .js arrives cut short",
      file: "tessfall.js",
      answer: (route) =>
        route.fulfill({ status: 200, contentType: "text/javascript", body: js.subarray(0, jsCut) }),
      // The browser's own report of the script it could not parse.
      pageError: /^SyntaxError/,
    },
    {
      name: "the .wasm arrives cut short",
      file: "tessfall.wasm",
      answer: (route) =>
        route.fulfill({ status: 200, contentType: "application/wasm", body: wasm.subarray(0, 4096) }),
    },
    {
      name: "the .wasm is answered with an error page",
      file: "tessfall.wasm",
      answer: (route) => route.fulfill({ status: 503, contentType: "text/html", body: "<h1>busy</h1>" }),
    },
  ];
  for (const { name, file, answer, pageError = null } of cases) {
    test(`${name}: the page says so, and its button tries again`, async (t) => {
      const { browser, page } = await openUncheckedPage(t);
      await page.route(`**/${file}`, answer);
      await page.goto(`${site.url}?seed=5`);
      const shown = await waitForMessage(page);
      assert.deepEqual(
        { state: shown.state, title: shown.title, retry: shown.retry },
        { state: "failed", title: "Tessfall could not load", retry: "Try again" }
      );
      assert.match(shown.text, /connection/);
      // Nothing of ours escaped as an uncaught error; the page's own line says what failed.
      const errors = browser.errors().filter((m) => !m.text.startsWith("Failed to load resource"));
      const uncaught = errors.filter((m) => m.type === "pageerror" && !pageError?.test(m.text));
      assert.deepEqual(uncaught, []);
      assert.ok(
        errors.some((m) => m.text.startsWith("tessfall: could not load")),
        JSON.stringify(browser.console)
      );

      // The connection is back: the button reloads the page, which starts the game.
      await page.unroute(`**/${file}`);
      await page.locator("#message button").click();
      await waitForGame(page);
      assert.equal(await page.evaluate(() => window.tessfallShell.state), "running");
    });
  }
});

describe("the page's query", () => {
  test("is read to its end: options past 2 KiB count as written", async (t) => {
    const options = "dpr=1.75&seed=123456789&tess=Hexa2";
    const canvasSize = (p) => p.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth]);
    // The same options alone, for reference; closed before the long query's page opens.
    const reference = await openGame(t, site, { query: `?${options}` });
    const expected = {
      size: await canvasSize(reference.page),
      shapes: await shapeSequence(reference.page, 4),
    };
    await reference.browser.close();

    const { browser, page } = await openGame(t, site, { query: `?pad=${"x".repeat(3000)}&${options}` });
    const [width, height, cssWidth] = await canvasSize(page);
    assert.ok(Math.abs(width / cssWidth - 1.75) < 0.01, `drawing buffer ${width} for ${cssWidth} CSS pixels`);
    assert.deepEqual([width, height, cssWidth], expected.size);
    assert.equal((await status(page)).tess, "Hexa2");
    // The seed in full: the same shapes, one after another.
    assert.deepEqual(await shapeSequence(page, 4), expected.shapes);
    assert.ok(
      browser.logLines().includes("page: ignoring the unknown option ?pad"),
      JSON.stringify(browser.logLines())
    );
  });
});

describe("a strict Content-Security-Policy", () => {
  const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  const PAGES = ["", "sandbox.html"];

  // Every violation the page reports, from its first script on.
  const RECORD_VIOLATIONS = () => {
    window.violations = [];
    document.addEventListener("securitypolicyviolation", (event) =>
      window.violations.push(`${event.violatedDirective}: ${event.blockedURI}`)
    );
  };
  const cspLines = (browser) => browser.console.filter((m) => /Content Security Policy/i.test(m.text));

  test("is sent by the server and written in each page, the same", async (t) => {
    const browser = await openCheckedBrowser(t);
    for (const name of PAGES) {
      const response = await browser.context.request.get(`${site.url}${name}`);
      assert.equal(response.headers()["content-security-policy"], POLICY, `header of /${name}`);
      const meta = /<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/.exec(
        await response.text()
      );
      assert.equal(meta?.[1].replaceAll("&#39;", "'"), POLICY, `meta tag of /${name}`);
    }
  });

  test("holds while the game starts, plays, installs its worker and starts again from it", async (t) => {
    const browser = await openCheckedBrowser(t);
    const page = await browser.context.newPage();
    await page.addInitScript(RECORD_VIOLATIONS);
    await page.goto(`${site.url}?seed=5`);
    await waitForGame(page);
    await waitForGameFrames(page, 45);
    await page.keyboard.press("Space");
    await waitForStatus(page, (s) => s.blocks > 0);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
    });
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    await page.reload();
    await waitForGame(page);
    assert.ok(
      await page.evaluate(() => navigator.serviceWorker.controller !== null),
      "answered by the worker"
    );
    assert.deepEqual(await page.evaluate(() => window.violations), []);

    const sandbox = await browser.context.newPage();
    await sandbox.addInitScript(RECORD_VIOLATIONS);
    await sandbox.goto(`${site.url}sandbox.html`);
    await sandbox.waitForFunction(() => window.tessfallShell?.frames > 10);
    assert.deepEqual(await sandbox.evaluate(() => window.violations), []);
    assert.deepEqual(cspLines(browser), []);
  });

  test("leaves a page without scripts its message alone", async (t) => {
    const browser = await openBrowser({ ...PHONE, javaScriptEnabled: false });
    t.after(() => browser.close());
    const page = await browser.context.newPage();
    for (const name of PAGES) {
      await page.goto(`${site.url}${name}`);
      // (Playwright's text locators skip <noscript>; its CSS ones do not.)
      const noscript = page.locator("noscript h1");
      assert.equal(await noscript.textContent(), "Tessfall needs JavaScript");
      assert.equal(await noscript.isVisible(), true, `/${name}: the message shows`);
      assert.equal(await page.locator("#loading").isVisible(), false, `/${name}: no endless spinner`);
    }
    assert.deepEqual(cspLines(browser), []);
  });
});

describe("a WebGL context that never comes back", () => {
  test("ends in the page's message a few seconds after it went, counting only while the page is seen", async (t) => {
    const { browser, page } = await openGame(t, site, { query: "?seed=5" });
    await page.evaluate(() => {
      window.messageShownAt = null;
      const message = document.getElementById("message");
      new MutationObserver(() => {
        if (!message.hidden && window.messageShownAt === null) window.messageShownAt = performance.now();
      }).observe(message, { attributes: true });
    });
    // Lost while the page is away (as a phone may take it from a tab in the background).
    await setHidden(page, true);
    await page.evaluate(() => {
      window.loseContext = canvas.getContext("webgl").getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
      window.lostAt = performance.now();
    });
    await page.waitForFunction(() => canvas.getContext("webgl").isContextLost());
    const lost = await status(page);
    await page.waitForFunction(() => performance.now() - window.lostAt > 1500);
    await setHidden(page, false);
    const seenAgainAt = await page.evaluate(() => performance.now());

    const shown = await waitForMessage(page, 40000);
    assert.deepEqual(
      { state: shown.state, title: shown.title, retry: shown.retry },
      { state: "failed", title: "Tessfall stopped", retry: "Try again" }
    );
    assert.match(shown.text, /graphics/);
    const line = browser.logLines().find((l) => l.startsWith("web: WebGL context not restored within"));
    const seconds = Number(/within (\d+) s/.exec(line ?? "")?.[1]);
    assert.ok(seconds >= 2 && seconds <= 15, `a few seconds: ${line}`);
    const waited = (await page.evaluate(() => window.messageShownAt)) - seenAgainAt;
    assert.ok(
      waited >= seconds * 1000 - 50,
      `the message came ${waited.toFixed(0)} ms after the page was seen again`
    );

    // A context that comes back after that does not start the frames behind the message.
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => !canvas.getContext("webgl").isContextLost());
    await waitForLogLine(
      browser,
      "web: WebGL context restored after the game had stopped; the page stays as it is"
    );
    assert.equal((await status(page)).frames, lost.frames, "no frame ran");
  });
});
