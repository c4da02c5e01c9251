// What the game's page costs in headless Chromium, beside a page that draws one triangle a
// frame (bench/web/triangle.html): over a measured window, the CPU seconds per second of all of
// the browser's processes (the browser, its renderer, its GPU process with SwiftShader, where
// WebGL's pixels are filled in software, and its helpers, summed from /proc), the frames drawn
// per second and the WebGL draw calls per second and per frame. States: the game playing
// (?autoplay=1), on its pause menu (Escape pressed), on its game-over menu (?autoplay=drop,
// whose games end within a second or two), and the triangle page; on a desktop viewport
// (1280 × 800 CSS pixels, DPR 1) and a phone's (390 × 844 at DPR 3, touch). Each run is a fresh
// browser; runs are interleaved so drifts in the machine spread evenly. Prints figures and sets
// no thresholds; run by hand, not part of the tests.
//
//   cmake --preset web-release && cmake --build --preset web-release
//   (cd web && npm ci)
//   node bench/web/page-cost.mjs [--runs N] [--seconds S] [--only play,pause,over,triangle]
//                                [--viewports desktop,phone] [--query '&tess=Hexa2']
//
// Frames drawn are the animation frames in which the page issued any WebGL clear or draw call,
// counted by an init script that wraps requestAnimationFrame and the context's drawArrays,
// drawElements and clear; a page that skips a frame (draws nothing in it) does not count it.
// The game's page uses its own options: ?seed=1&ads=sim unless --query adds others.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium } from "../../web/tools/browser.mjs";
import { startServer } from "../../web/tools/serve.mjs";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.resolve(HERE, "..", "..");
const WEB = path.join(REPO, "web");
const BUILD = path.resolve(process.env.TESSFALL_WEB_BUILD ?? path.join(REPO, "build", "web-release", "web"));
// The unit of the CPU times in /proc/PID/stat.
const TICKS_PER_SECOND = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim()) || 100;

const VIEWPORTS = {
  desktop: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

// Counts WebGL work per animation frame; runs in the page before its own scripts.
function countWebGl() {
  const counts = { draws: 0, clears: 0, frames: 0, tick: 0, lastTick: -1 };
  window.__pageCost = counts;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      counts.tick += 1;
      callback(time);
    });
  const touch = () => {
    if (counts.lastTick !== counts.tick) {
      counts.lastTick = counts.tick;
      counts.frames += 1;
    }
  };
  const wrap = (proto, name, field) => {
    const original = proto[name];
    proto[name] = function (...args) {
      counts[field] += 1;
      touch();
      return original.apply(this, args);
    };
  };
  for (const proto of [window.WebGLRenderingContext?.prototype, window.WebGL2RenderingContext?.prototype]) {
    if (!proto) continue;
    wrap(proto, "drawArrays", "draws");
    wrap(proto, "drawElements", "draws");
    wrap(proto, "clear", "clears");
  }
}

function parseArguments(argv) {
  const options = {
    runs: 3,
    seconds: 10,
    only: ["play", "pause", "over", "triangle"],
    viewports: ["desktop", "phone"],
    query: "",
  };
  for (let i = 0; i < argv.length; i++) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${name} wants a value`);
    if (name === "--runs") options.runs = Number(value);
    else if (name === "--seconds") options.seconds = Number(value);
    else if (name === "--only") options.only = value.split(",");
    else if (name === "--viewports") options.viewports = value.split(",");
    else if (name === "--query") options.query = value;
    else throw new Error(`unknown argument: ${name}`);
    i++;
  }
  if (!(options.runs >= 1) || !(options.seconds > 0))
    throw new Error("--runs and --seconds want positive numbers");
  for (const state of options.only) if (!STATES[state]) throw new Error(`--only: no state named ${state}`);
  for (const v of options.viewports)
    if (!VIEWPORTS[v]) throw new Error(`--viewports: no viewport named ${v}`);
  return options;
}

// Every process of this browser: the descendants of our own process (playwright starts the
// browser as our child), and those that left the tree (helpers that daemonise) but name its
// profile folder on their command line. Map of pid to CPU seconds (all threads).
function browserProcesses(profile) {
  const parents = new Map();
  const cpu = new Map();
  const lines = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(name), Number(fields[1]));
      cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND);
      if (profile) lines.set(Number(name), fs.readFileSync(`/proc/${name}/cmdline`, "utf8"));
    } catch {
      // gone between the listing and the read
    }
  }
  const ours = new Set();
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!ours.has(pid) && (parent === process.pid || ours.has(parent))) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  for (const [pid, line] of lines) if (line.includes(profile)) ours.add(pid);
  return new Map([...ours].map((pid) => [pid, cpu.get(pid)]));
}

// The profile folder of the browser just started: the --user-data-dir of our child chromium.
function profileOf() {
  for (const [pid] of browserProcesses(null)) {
    try {
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
      const dir = args.find((a) => a.startsWith("--user-data-dir="));
      if (dir) return dir.slice("--user-data-dir=".length);
    } catch {
      // gone
    }
  }
  return null;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function gameStatus(page) {
  return page.evaluate(() => window.tessfall?.status() ?? null);
}

async function waitForMenu(page, menu, timeout) {
  await page.waitForFunction((m) => window.tessfall?.status().menu === m, menu, { timeout, polling: 100 });
}

async function waitForGame(page) {
  await page.waitForFunction(() => window.tessfall?.status().frames > 2, null, {
    timeout: 30000,
    polling: 100,
  });
}

// How each state is reached: the page to open, then what brings it into the state measured.
// `check` returns null when the state held over the window, else what went wrong.
const STATES = {
  play: {
    label: "the game playing (autoplay)",
    url: (site, query) => `${site.url}?seed=1&ads=sim&autoplay=1${query}`,
    async reach(page) {
      await waitForGame(page);
      await sleep(2000);
    },
    async check(page) {
      const s = await gameStatus(page);
      return s?.menu === null ? null : `ended on menu ${s?.menu}`;
    },
  },
  pause: {
    label: "the game on the pause menu",
    url: (site, query) => `${site.url}?seed=1&ads=sim${query}`,
    async reach(page) {
      await waitForGame(page);
      await sleep(1000);
      await page.keyboard.press("Escape");
      await waitForMenu(page, "pause", 10000);
      await sleep(1000);
    },
    async check(page) {
      const s = await gameStatus(page);
      return s?.menu === "pause" ? null : `ended on menu ${s?.menu}`;
    },
  },
  over: {
    label: "the game on the game-over menu",
    url: (site, query) => `${site.url}?seed=1&ads=sim&autoplay=drop${query}`,
    async reach(page) {
      await waitForGame(page);
      // A continue offer that came first runs out on its own within its 5 s countdown.
      await waitForMenu(page, "gameOver", 30000);
      await sleep(1500);
    },
    async check(page) {
      const s = await gameStatus(page);
      return s?.menu === "gameOver" ? null : `ended on menu ${s?.menu}`;
    },
  },
  triangle: {
    label: "one WebGL triangle a frame",
    url: (site) => `${site.url}triangle.html`,
    async reach(page) {
      await page.waitForFunction(() => window.trianglePage?.frames > 2 || window.trianglePage?.error, null, {
        timeout: 30000,
        polling: 100,
      });
      const error = await page.evaluate(() => window.trianglePage.error);
      if (error) throw new Error(`triangle page: ${error}`);
      await sleep(2000);
    },
    async check() {
      return null;
    },
  },
};

async function measure(site, state, viewport, options) {
  const { context, close } = await launchChromium(VIEWPORTS[viewport]);
  const errors = [];
  try {
    const page = await context.newPage();
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
    await page.addInitScript(countWebGl);
    await page.goto(STATES[state].url(site, options.query));
    await STATES[state].reach(page);
    const profile = profileOf();

    const counts0 = await page.evaluate(() => ({ ...window.__pageCost }));
    const cpu0 = browserProcesses(profile);
    const t0 = process.hrtime.bigint();
    await sleep(options.seconds * 1000);
    const cpu1 = browserProcesses(profile);
    const t1 = process.hrtime.bigint();
    const counts1 = await page.evaluate(() => ({ ...window.__pageCost }));
    const span = Number(t1 - t0) / 1e9;

    let cpu = 0;
    let started = 0;
    for (const [pid, seconds] of cpu1) {
      const before = cpu0.get(pid);
      if (before === undefined) started += 1;
      cpu += seconds - (before ?? 0);
    }
    const ended = [...cpu0.keys()].filter((pid) => !cpu1.has(pid)).length;
    const frames = counts1.frames - counts0.frames;
    const draws = counts1.draws - counts0.draws;
    const buffer = await page.evaluate(() => {
      const c = document.querySelector("canvas");
      return c ? `${c.width}x${c.height}` : "?";
    });
    const problem = await STATES[state].check(page);
    return {
      cpu: cpu / span,
      fps: frames / span,
      drawsPerSecond: draws / span,
      drawsPerFrame: frames ? draws / frames : 0,
      processes: cpu1.size,
      buffer,
      notes: [
        ...(problem ? [problem] : []),
        ...(started || ended ? [`${started} processes started and ${ended} ended in the window`] : []),
        ...errors.map((e) => `page error: ${e}`),
      ],
    };
  } finally {
    await close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function report(results, options, loads) {
  console.log(
    `bench/web/page-cost: ${options.runs} runs of ${options.seconds} s each, headless Chromium (SwiftShader), ` +
      `${os.cpus().length} cores, load average ${loads[0].toFixed(1)} before and ${loads[1].toFixed(1)} after`
  );
  console.log(
    "\n| state | viewport | drawing buffer | CPU s/s, all Chromium processes (median, min–max) | frames/s | " +
      "draw calls/s | draw calls/frame | CPU per frame (ms) | CPU ÷ triangle page |"
  );
  console.log("|---|---|---|---|---|---|---|---|---|");
  for (const viewport of options.viewports) {
    const reference = results.get(`triangle/${viewport}`);
    const referenceCpu = reference ? median(reference.map((r) => r.cpu)) : null;
    for (const state of options.only) {
      const runs = results.get(`${state}/${viewport}`);
      const cpus = runs.map((r) => r.cpu);
      const cpu = median(cpus);
      const ratio = referenceCpu ? (cpu / referenceCpu).toFixed(2) : "–";
      const fps = median(runs.map((r) => r.fps));
      const perFrame = fps > 0 ? ((1000 * cpu) / fps).toFixed(1) : "–";
      console.log(
        `| ${state}: ${STATES[state].label} | ${viewport} | ${runs[0].buffer} | ${cpu.toFixed(2)} ` +
          `(${Math.min(...cpus).toFixed(2)}–${Math.max(...cpus).toFixed(2)}) | ${fps.toFixed(1)} | ` +
          `${median(runs.map((r) => r.drawsPerSecond)).toFixed(0)} | ${median(runs.map((r) => r.drawsPerFrame)).toFixed(1)} | ` +
          `${perFrame} | ${ratio} |`
      );
    }
  }
  for (const [key, runs] of results) {
    const notes = runs.flatMap((r) => r.notes);
    for (const note of new Set(notes)) {
      console.log(`note: ${key}: ${note} (${notes.filter((n) => n === note).length} of ${runs.length} runs)`);
    }
  }
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    console.error(`page-cost: ${error.message}`);
    process.exit(2);
  }
  for (const file of ["tessfall.js", "tessfall.wasm"]) {
    if (!fs.existsSync(path.join(BUILD, file))) {
      console.error(
        `page-cost: ${file} is not in ${BUILD}: cmake --preset web-release && cmake --build --preset web-release`
      );
      process.exit(2);
    }
  }
  const site = await startServer({ roots: [HERE, WEB, BUILD], port: 0 });
  const results = new Map();
  const loads = [os.loadavg()[0]];
  try {
    for (let run = 0; run < options.runs; run++) {
      for (const viewport of options.viewports) {
        for (const state of options.only) {
          const key = `${state}/${viewport}`;
          const figures = await measure(site, state, viewport, options);
          if (!results.has(key)) results.set(key, []);
          results.get(key).push(figures);
        }
      }
      console.error(`run ${run + 1}/${options.runs} done`);
    }
  } finally {
    site.server.close();
  }
  loads.push(os.loadavg()[0]);
  report(results, options, loads);
}

await main();
