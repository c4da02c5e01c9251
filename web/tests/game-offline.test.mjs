// The game installed by its service worker: after a first visit it starts with no network at
// all, and a deploy is taken at the next visit, its build's cache replacing the old one.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";

import { startServer } from "../tools/serve.mjs";
import {
  BUILD_DIR,
  PHONE,
  REPO_DIR,
  WEB_DIR,
  openCheckedBrowser,
  requireBuild,
  siteFile,
} from "./harness.mjs";
import { status, waitForGame } from "./game-page.mjs";

const GAME_WEB = path.join(REPO_DIR, "src", "app", "game_web");
const PAGE_FILES = [
  "index.html",
  "shell.js",
  "shell.css",
  "manifest.webmanifest",
  "icon.svg",
  "icon-192.png",
  "icon-512.png",
];

// A site on loopback that can be taken down (the network gone) and put up again on its port.
async function serve(roots, port = 0) {
  const site = await startServer({ roots, port });
  return {
    ...site,
    down: () =>
      new Promise((resolve) => {
        site.server.closeAllConnections();
        site.server.close(resolve);
      }),
  };
}

async function openPhone(t) {
  const browser = await openCheckedBrowser(t, PHONE);
  return { browser, page: await browser.context.newPage() };
}

// Waits until the page is controlled by its worker and the worker's build cache (the only one,
// and not `replaced`) holds every file.
async function waitForOffline(page, replaced = null) {
  return page.evaluate(async (replaced) => {
    await navigator.serviceWorker.ready;
    for (;;) {
      const names = await caches.keys();
      if (navigator.serviceWorker.controller && names.length === 1 && names[0] !== replaced) {
        const cached = await (await caches.open(names[0])).keys();
        if (cached.length === 9)
          return { caches: names, files: cached.map((r) => new URL(r.url).pathname).sort() };
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }, replaced);
}

test("after a first visit the game starts with the network gone", async (t) => {
  requireBuild("tessfall.js", "tessfall.wasm", "service-worker.js");
  const site = await serve([WEB_DIR, BUILD_DIR]);
  t.after(() => site.down());
  const { browser, page } = await openPhone(t);
  await page.goto(`${site.url}?seed=3`);
  await waitForGame(page);
  const cached = await waitForOffline(page);
  assert.match(cached.caches[0], /^tessfall-[0-9a-f]{16}$/);
  assert.deepEqual(cached.files, [...PAGE_FILES, "tessfall.js", "tessfall.wasm"].map((f) => `/${f}`).sort());

  await browser.context.setOffline(true);
  await site.down();
  await page.reload();
  await waitForGame(page);
  const now = await status(page);
  assert.equal(now.tess, "Tri1");
  assert.ok(now.shape, JSON.stringify(now));
  const firstFrame = await page.evaluate(() => window.tessfallShell.firstFrameAt);
  console.log(`figure: first frame of an offline start from the worker's cache: ${firstFrame.toFixed(1)} ms`);
});

test("a deploy is taken at the next visit and its cache replaces the old build's", async (t) => {
  requireBuild("tessfall.js", "tessfall.wasm", "service-worker.js");
  // Build B: the same files, with a page that says which deploy it is, and its own worker.
  const deploy = fs.mkdtempSync(path.join(os.tmpdir(), "tessfall-deploy-"));
  t.after(() => fs.rmSync(deploy, { recursive: true, force: true }));
  for (const name of PAGE_FILES) fs.copyFileSync(siteFile(name), path.join(deploy, name));
  for (const name of ["tessfall.js", "tessfall.wasm"])
    fs.copyFileSync(path.join(BUILD_DIR, name), path.join(deploy, name));
  const page = path.join(deploy, "index.html");
  fs.writeFileSync(
    page,
    fs.readFileSync(page, "utf8").replace("<title>", '<meta name="deploy" content="B" />\n    <title>')
  );
  execFileSync("cmake", [
    `-DTEMPLATE=${path.join(GAME_WEB, "service-worker.js.in")}`,
    `-DOUTPUT=${path.join(deploy, "service-worker.js")}`,
    `-DFILES=${[...PAGE_FILES, "tessfall.js", "tessfall.wasm"].map((f) => path.join(deploy, f)).join(";")}`,
    "-P",
    path.join(GAME_WEB, "MakeServiceWorker.cmake"),
  ]);

  let site = await serve([WEB_DIR, BUILD_DIR]);
  t.after(() => site.down());
  const { page: tab } = await openPhone(t);
  await tab.goto(site.url);
  await waitForGame(tab);
  const first = await waitForOffline(tab);

  await site.down();
  site = await serve([deploy], site.port);
  await tab.reload();
  await waitForGame(tab);
  const deployed = () => tab.evaluate(() => document.querySelector('meta[name="deploy"]')?.content ?? null);
  assert.equal(await deployed(), "B", "the visit after the deploy runs it");
  // Meanwhile the deploy's worker came with it: its cache is the only one left.
  const second = await waitForOffline(tab, first.caches[0]);
  assert.match(second.caches[0], /^tessfall-[0-9a-f]{16}$/);

  // And B is what starts offline now.
  await site.down();
  await tab.reload();
  await waitForGame(tab);
  assert.equal(await deployed(), "B");
});
