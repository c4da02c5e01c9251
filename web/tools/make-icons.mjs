// Renders icon.svg to the PNG icons the manifest and iOS home screens want. Run after editing
// the SVG: node tools/make-icons.mjs (from web/), then commit the PNGs.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./browser.mjs";

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const svg = fs.readFileSync(path.join(webDir, "icon.svg"), "utf8");

const { context, close } = await launchChromium();
try {
  const page = await context.newPage();
  for (const size of [192, 512]) {
    await page.setViewportSize({ width: size, height: size });
    await page.setContent(
      `<html><body style="margin:0;background:transparent">` +
        `<img style="display:block;width:${size}px;height:${size}px" ` +
        `src="data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}"></body></html>`
    );
    const out = path.join(webDir, `icon-${size}.png`);
    await page.screenshot({ path: out, omitBackground: true });
    console.log(`wrote ${out}`);
  }
} finally {
  await close();
}
