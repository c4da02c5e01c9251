// The page shell around the engine: what it tells a browser without WebGL, what it keeps from
// the page while playing, and what it serves for home-screen installs.
import assert from "node:assert/strict";
import http from "node:http";
import { after, before, test } from "node:test";

import { PHONE, openBrowser, startSite } from "./harness.mjs";

let site;
before(async () => {
  site = await startSite();
});
after(() => site?.server.close());

async function open(t) {
  const browser = await openBrowser(PHONE);
  t.after(() => browser.close());
  return browser;
}

test("without WebGL the page says so and fetches no engine", async (t) => {
  const browser = await open(t);
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  });
  const requested = [];
  page.on("request", (request) => requested.push(new URL(request.url()).pathname));
  await page.goto(`${site.url}sandbox.html`);
  const message = page.locator("#message");
  await message.waitFor({ state: "visible" });
  assert.match(await message.locator("h1").textContent(), /WebGL is not available/);
  assert.equal(await page.locator("#loading").isVisible(), false);
  assert.deepEqual(
    requested.filter((p) => /tessfall-sandbox\.(js|wasm)$/.test(p)),
    []
  );
  assert.deepEqual(browser.errors(), []);
});

test("the page keeps scrolling, zooming and context menus away from the game", async (t) => {
  const browser = await open(t);
  const page = await browser.context.newPage();
  // The shell's behaviour does not depend on the engine: an unbuilt page is fine here.
  await page.route("**/tessfall-sandbox.js", (route) =>
    route.fulfill({ body: "", contentType: "text/javascript" })
  );
  await page.goto(`${site.url}sandbox.html`);
  const facts = await page.evaluate(() => {
    const cancelled = (target, event) => !target.dispatchEvent(event);
    const canvasStyle = getComputedStyle(document.getElementById("canvas"));
    return {
      viewport: document.querySelector('meta[name="viewport"]').content,
      touchAction: canvasStyle.touchAction,
      bodyOverflow: getComputedStyle(document.body).overflow,
      contextMenu: cancelled(canvas, new MouseEvent("contextmenu", { bubbles: true, cancelable: true })),
      touchMove: cancelled(canvas, new TouchEvent("touchmove", { bubbles: true, cancelable: true })),
      scrollable: document.documentElement.scrollHeight > innerHeight,
    };
  });
  assert.match(facts.viewport, /width=device-width/);
  assert.match(facts.viewport, /user-scalable=no/);
  assert.match(facts.viewport, /viewport-fit=cover/);
  assert.equal(facts.touchAction, "none");
  assert.equal(facts.bodyOverflow, "hidden");
  assert.equal(facts.contextMenu, true);
  assert.equal(facts.touchMove, true);
  assert.equal(facts.scrollable, false);
});

test("the manifest and its icons are served for adding the game to a home screen", async (t) => {
  const browser = await open(t);
  const request = browser.context.request;
  const manifestResponse = await request.get(`${site.url}manifest.webmanifest`);
  assert.equal(manifestResponse.status(), 200);
  assert.equal(manifestResponse.headers()["content-type"], "application/manifest+json");
  const manifest = await manifestResponse.json();
  assert.equal(manifest.name, "Tessfall");
  assert.equal(manifest.display, "fullscreen");
  assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512"));
  for (const icon of manifest.icons) {
    const response = await request.get(new URL(icon.src, site.url).href);
    assert.equal(response.status(), 200, icon.src);
    assert.equal(response.headers()["content-type"], icon.type, icon.src);
  }
  for (const pageName of ["index.html", "sandbox.html"]) {
    const html = await (await request.get(`${site.url}${pageName}`)).text();
    assert.match(html, /<link rel="manifest" href="manifest.webmanifest"/, pageName);
  }
});

test("the server answers only for the site's own files", async () => {
  // Raw paths, sent as written (a browser would normalise the dots away first).
  const status = (path) =>
    new Promise((resolve, reject) => {
      http
        .get({ host: "127.0.0.1", port: site.port, path }, (response) => {
          response.resume();
          resolve(response.statusCode);
        })
        .on("error", reject);
    });
  assert.equal(await status("/sandbox.html"), 200);
  // A file of the repository's root that web/ has none of (it has a README.md of its own).
  for (const path of [
    "/../CMakePresets.json",
    "/%2e%2e/CMakePresets.json",
    "/..%2fCMakePresets.json",
    "/tests/harness.mjs",
    "/node_modules/playwright-core/package.json",
    "/nothing.js",
    "/sandbox.html%00.js",
  ]) {
    assert.equal(await status(path), 404, path);
  }
});
