// Starts Debian's chromium (never a downloaded browser) through playwright-core, the same way
// for the browser tests and the tools: headless, software WebGL, nothing reaching the network
// on its own, a fresh profile that is removed on close.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { chromium } from "playwright-core";

export const CHROMIUM_ARGS = [
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
];

// The chromium on PATH, resolved to a file: /usr/bin/chromium on Debian.
export function findChromium() {
  if (process.env.TESSFALL_CHROMIUM) return process.env.TESSFALL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      const found = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
      if (found) return found;
    } catch {
      // not on PATH under this name
    }
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's chromium)");
}

// A persistent context on a fresh user data dir; close() also removes the dir.
export async function launchChromium(contextOptions = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "tessfall-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: CHROMIUM_ARGS,
    ...contextOptions,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return { context, close };
}
