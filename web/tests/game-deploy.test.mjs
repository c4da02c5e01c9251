// A deploy meeting a visitor whose service worker holds the build before it: on a slow
// connection every page still runs one build whole (its page, its .js and its .wasm), and the
// newest build the page has seen is what the next start runs, online or not.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";

import { startServer } from "../tools/serve.mjs";
import { BUILD_DIR, REPO_DIR, WEB_DIR, openCheckedBrowser, requireBuild, siteFile } from "./harness.mjs";
import { waitForGame } from "./game-page.mjs";

// As waitForGame, for a start that waits out a late file first.
const waitForLateGame = (page, timeout) =>
  page.waitForFunction(() => window.tessfall?.status().frames > 2, null, { timeout });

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
const BUILD_FILES = [...PAGE_FILES, "tessfall.js", "tessfall.wasm"];

// How long the worker waits for the network before it answers from its cache.
function workerFallbackMs() {
  const source = fs.readFileSync(path.join(BUILD_DIR, "service-worker.js"), "utf8");
  return Number(/const FALLBACK_MS = (\d+);/.exec(source)[1]);
}

// Deploy B: the build's files, each marked so that a page can tell which build it got — the
// page by a meta tag, the .js by a global it sets, the .wasm by a custom section — and B's own
// worker. Returns its directory with buildOf's facts.
function makeDeployB() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tessfall-deploy-"));
  for (const name of PAGE_FILES) fs.copyFileSync(siteFile(name), path.join(dir, name));
  const page = path.join(dir, "index.html");
  fs.writeFileSync(
    page,
    fs.readFileSync(page, "utf8").replace("<title>", '<meta name="deploy" content="B" />\n    <title>')
  );
  fs.writeFileSync(
    path.join(dir, "tessfall.js"),
    fs.readFileSync(path.join(BUILD_DIR, "tessfall.js"), "utf8") + '\nwindow.tessfallDeploy = "B";\n'
  );
  // A custom section (id 0): its size, the name's length and the name, then the contents.
  const name = Buffer.from("deploy");
  const contents = Buffer.from("B");
  const section = Buffer.concat([
    Buffer.from([0, 1 + name.length + contents.length, name.length]),
    name,
    contents,
  ]);
  fs.writeFileSync(
    path.join(dir, "tessfall.wasm"),
    Buffer.concat([fs.readFileSync(path.join(BUILD_DIR, "tessfall.wasm")), section])
  );
  execFileSync("cmake", [
    `-DTEMPLATE=${path.join(GAME_WEB, "service-worker.js.in")}`,
    `-DOUTPUT=${path.join(dir, "service-worker.js")}`,
    `-DFILES=${BUILD_FILES.map((f) => path.join(dir, f)).join(";")}`,
    "-P",
    path.join(GAME_WEB, "MakeServiceWorker.cmake"),
  ]);
  return { dir, ...buildOf(dir) };
}

// The site as a visitor reaches it, on one port throughout: a front that passes each request to
// the deploy now up (or fails it while none is), holding back the answers for `slow` paths.
async function startFront() {
  let upstream = null;
  let slow = new Map();
  const server = http.createServer((request, response) => {
    if (!upstream) {
      request.socket.destroy();
      return;
    }
    const target = upstream;
    const delay = slow.get(new URL(request.url, "http://front").pathname) ?? 0;
    const forward = http.request(
      {
        host: "127.0.0.1",
        port: target.port,
        path: request.url,
        method: request.method,
        headers: request.headers,
      },
      (answer) => {
        setTimeout(() => {
          response.writeHead(answer.statusCode, answer.headers);
          answer.pipe(response);
        }, delay);
      }
    );
    forward.on("error", () => request.socket.destroy());
    request.pipe(forward);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const sites = [];
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Puts up the files of `roots` (a deploy), answering the paths in `slowPaths` after `delayMs`.
    async deploy(roots, { slowPaths = [], delayMs = 0 } = {}) {
      const site = await startServer({ roots, port: 0 });
      sites.push(site);
      upstream = site;
      slow = new Map(slowPaths.map((p) => [p, delayMs]));
    },
    takeDown() {
      upstream = null;
    },
    close() {
      server.closeAllConnections();
      server.close();
      for (const site of sites) site.server.close();
    },
  };
}

// Which build each part of the running page came from: "A" (this build) or "B".
const RECORD_WASM_BUILD = () => {
  const record = (module) => {
    const sections = WebAssembly.Module.customSections(module, "deploy");
    window.wasmDeploy = sections.length ? new TextDecoder().decode(sections[0]) : "A";
  };
  const streaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = async (...args) => {
    const result = await streaming.apply(WebAssembly, args);
    record(result.module);
    return result;
  };
  const plain = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await plain.apply(WebAssembly, args);
    if (result.module) record(result.module);
    return result;
  };
};
const runningBuild = (page) =>
  page.evaluate(() => ({
    page: document.querySelector('meta[name="deploy"]')?.content ?? "A",
    js: window.tessfallDeploy ?? "A",
    wasm: window.wasmDeploy ?? null,
  }));
const whole = (build) => ({ page: build, js: build, wasm: build });

// Waits until the page's worker controls it and its cache, the only one, holds every file of a
// build; rejects after `timeout` ms.
function waitForWorkerCache(page, timeout) {
  return page.evaluate(
    async ([count, ms]) => {
      const deadline = performance.now() + ms;
      for (;;) {
        const names = await caches.keys();
        if (navigator.serviceWorker.controller && names.length === 1) {
          if ((await (await caches.open(names[0])).keys()).length === count) return names[0];
        }
        if (performance.now() > deadline) throw new Error(`the worker's caches are ${JSON.stringify(names)}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    [BUILD_FILES.length, timeout]
  );
}

// The worker's cache name and the page's hash of build A (this build) or of a deploy's.
function buildOf(dir) {
  const worker = fs.readFileSync(path.join(dir, "service-worker.js"), "utf8");
  return {
    cache: `tessfall-${/const BUILD = "([0-9a-f]+)";/.exec(worker)[1]}`,
    page: /"index\.html": "([0-9a-f]+)"/.exec(worker)[1],
  };
}

// Waits until the newest build the page's worker keeps is `build` (buildOf): a build a page ran
// from the network, kept in a cache of its own (whole once it holds the entry written last, with
// the hashes of its files), or else the worker's own cache; rejects after `timeout` ms.
function waitForNewestBuild(page, build, timeout) {
  return page.evaluate(
    async ([wanted, ms]) => {
      const deadline = performance.now() + ms;
      for (;;) {
        const names = await caches.keys();
        let seen = null;
        for (const name of names.filter((n) => n.includes("-seen-"))) {
          const whole = await caches.match("seen-complete", { cacheName: name });
          if (whole) seen = (await whole.json())["index.html"];
        }
        if (seen === wanted.page || (seen === null && names.includes(wanted.cache))) return;
        if (performance.now() > deadline)
          throw new Error(`not the newest build kept: ${JSON.stringify(names)}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    [build, timeout]
  );
}

// A phone that visited the site while build A was up, and whose worker holds A whole.
async function visitBuildA(t, front) {
  const browser = await openCheckedBrowser(t);
  const page = await browser.context.newPage();
  await page.addInitScript(RECORD_WASM_BUILD);
  await front.deploy([WEB_DIR, BUILD_DIR]);
  await page.goto(front.url);
  await waitForGame(page);
  assert.deepEqual(await runningBuild(page), whole("A"));
  await waitForWorkerCache(page, 30000);
  return { browser, page };
}

describe("a deploy on a slow connection", () => {
  requireBuild(...BUILD_FILES.filter((f) => !PAGE_FILES.includes(f)), "service-worker.js");
  const late = workerFallbackMs() + 4000;
  // Which file comes late from the network, and the build the page must then run whole: the
  // network's while the page itself came from it, the cached one when the page came too late.
  const cases = [
    { slow: "/tessfall.js", runs: "B" },
    { slow: "/tessfall.wasm", runs: "B" },
    { slow: "/", runs: "A" },
  ];
  for (const { slow, runs } of cases) {
    test(`with ${slow} late, the page runs build ${runs} whole`, async (t) => {
      const deployB = makeDeployB();
      t.after(() => fs.rmSync(deployB.dir, { recursive: true, force: true }));
      const front = await startFront();
      t.after(() => front.close());
      const { page } = await visitBuildA(t, front);

      await front.deploy([deployB.dir], { slowPaths: [slow], delayMs: late });
      await page.reload();
      await waitForLateGame(page, late + 20000);
      assert.deepEqual(await runningBuild(page), whole(runs));
    });
  }
});

describe("a deploy seen once", () => {
  // The page's frames can hold the browser's check for a new worker back for a minute; the worker
  // keeps the build a page ran meanwhile, so the next start runs that one.
  test("is what the next start runs, offline too, before the browser has its new worker", async (t) => {
    const deployB = makeDeployB();
    t.after(() => fs.rmSync(deployB.dir, { recursive: true, force: true }));
    const front = await startFront();
    t.after(() => front.close());
    const { browser, page } = await visitBuildA(t, front);

    await front.deploy([deployB.dir]);
    await page.reload();
    await waitForGame(page);
    assert.deepEqual(await runningBuild(page), whole("B"));
    await waitForNewestBuild(page, deployB, 30000);

    front.takeDown();
    await browser.context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    assert.deepEqual(await runningBuild(page), whole("B"));
  });

  test("and then taken back is not what the next start runs", async (t) => {
    const deployB = makeDeployB();
    t.after(() => fs.rmSync(deployB.dir, { recursive: true, force: true }));
    const front = await startFront();
    t.after(() => front.close());
    const { browser, page } = await visitBuildA(t, front);

    await front.deploy([deployB.dir]);
    await page.reload();
    await waitForGame(page);
    await waitForNewestBuild(page, deployB, 30000);
    // Build A is deployed again.
    await front.deploy([WEB_DIR, BUILD_DIR]);
    await page.reload();
    await waitForGame(page);
    assert.deepEqual(await runningBuild(page), whole("A"));
    await waitForNewestBuild(page, buildOf(BUILD_DIR), 30000);

    front.takeDown();
    await browser.context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    assert.deepEqual(await runningBuild(page), whole("A"));
  });
});
