// What the game's browser tests share: opening the game page, its status record
// (window.tessfall.status(), the only thing they read besides pixels), gestures played as a
// finger would, one touch event per drawn frame, and measures taken from the picture.
import { PHONE, START_TIMEOUT, frameTimeout, openCheckedBrowser, samplePixels } from "./harness.mjs";

// Opens the game at `site` (with `query`) in a fresh browser and waits for its first frames.
// The browser closes when the test ends, after checking that no console error was written.
// `initScript` (called with `initArgument`) runs in the page before its own scripts.
export async function openGame(t, site, { options = PHONE, query = "", initScript, initArgument } = {}) {
  const browser = await openCheckedBrowser(t, options);
  const page = await browser.context.newPage();
  if (initScript) await page.addInitScript(initScript, initArgument);
  await page.goto(`${site.url}${query}`);
  await waitForGame(page);
  return { browser, page };
}

export async function waitForGame(page) {
  await page.waitForFunction(() => window.tessfall?.status().frames > 2, null, { timeout: START_TIMEOUT });
}

export const status = (page) => page.evaluate(() => window.tessfall.status());

// Waits until predicate(status) holds (checked each frame); returns that status. A page that
// has not started its game yet (window.tessfall not made, or its record null: a page's load
// ends before the game's module runs) is waited for too.
export async function waitForStatus(page, predicate, argument, timeout = START_TIMEOUT) {
  // Made here and compiled once by Playwright: the page's Content-Security-Policy refuses code
  // compiled in the page at each check.
  // eslint-disable-next-line no-new-func
  const check = new Function(
    "arg",
    `const now = window.tessfall?.status(); return now && (${predicate})(now, arg) ? now : null;`
  );
  const handle = await page.waitForFunction(check, argument, { timeout, polling: "raf" });
  return handle.jsonValue();
}

// Waits until `frames` more frames have run (status().frames).
export async function waitForGameFrames(page, frames, timeout = frameTimeout(frames)) {
  const { frames: from } = await status(page);
  return waitForStatus(page, (s, until) => s.frames >= until, from + frames, timeout);
}

// Waits until `seconds` more of the game's frame time have run (status().time, the clock of
// its falls, gestures and animations), however many frames that takes. (A frame counts at
// most 1/3 s, so on a machine slower than that frame time runs behind the wall clock.)
export async function waitForGameTime(page, seconds, timeout = START_TIMEOUT + 3000 * seconds) {
  const { time: from } = await status(page);
  return waitForStatus(page, (s, until) => s.time >= until, from + seconds, timeout);
}

// Plays touches on the canvas inside the page, one step per animation frame, as a finger does
// at 60 frames per second. `steps` is a list of steps, each a list of the fingers down in it
// as [id, x, y] in CSS pixels; a finger missing from a step has lifted, a new one has landed.
// The events are the browser's own TouchEvents (harness.mjs's tessfallTestTouch), so the engine
// takes them as from a screen.
export async function playTouches(page, steps) {
  await page.evaluate(async (steps) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const send = (type, down, changed) => {
      if (changed.length) window.tessfallTestTouch(type, down, changed);
    };
    let before = [];
    for (const step of [...steps, []]) {
      const ids = (list) => new Set(list.map(([id]) => id));
      const was = ids(before);
      const now = ids(step);
      const lifted = before.filter(([id]) => !now.has(id));
      const landed = step.filter(([id]) => !was.has(id));
      const moved = step.filter(
        ([id, x, y]) => was.has(id) && before.some((b) => b[0] === id && (b[1] !== x || b[2] !== y))
      );
      send("touchend", step, lifted);
      send("touchstart", step, landed);
      send("touchmove", step, moved);
      before = step;
      await frame();
    }
  }, steps);
}

// A tap at (x, y) CSS pixels: the finger lands in one frame and lifts in the next, so it is
// held for no frame whatever the frames' length (a real tap's touches may be a frame or a
// few apart, and a loaded machine's few frames are long enough to be a press).
export function tap(page, x, y) {
  return playTouches(page, [[[1, x, y]]]);
}

// A quick downward swipe from `from` (CSS pixels), played by the game's clock: the finger
// lands, moves `step` pixels down each frame until `holdSeconds` of frame time have run since
// the frame that took the landing, then moves `last` pixels more and lifts in one frame. So
// the press lasts a drop's time, and the last move is fast enough for one whatever the
// frames' length (up to the frame-time cap). Resolves with the status after the lift was
// sent; the frame after it takes the lift.
export async function swipeDown(page, from, { step = 20, last = 100, holdSeconds = 0.08 } = {}) {
  return page.evaluate(
    async ([x, y0, stepPx, lastPx, hold]) => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const send = (type, y, down) => {
        const finger = [1, x, y];
        window.tessfallTestTouch(type, down ? [finger] : [], [finger]);
      };
      const landedBy = window.tessfall.status().frames + 1;
      send("touchstart", y0, true);
      let y = y0;
      let pressedAt = null;
      for (;;) {
        await frame();
        const now = window.tessfall.status();
        if (now.frames < landedBy) continue;
        pressedAt ??= now.time;
        if (now.time - pressedAt >= hold) break;
        y += stepPx;
        send("touchmove", y, true);
      }
      y += lastPx;
      send("touchmove", y, true);
      send("touchend", y, false);
      return window.tessfall.status();
    },
    [from[0], from[1], step, last, holdSeconds]
  );
}

// One finger from `from` to `to` (CSS pixels) over `frames` frames, lifted in the frame after
// the last move.
export function dragSteps(from, to, frames) {
  const steps = [];
  for (let i = 0; i <= frames; i++) {
    const f = i / frames;
    steps.push([[1, from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f]]);
  }
  return steps;
}

// Decodes a screenshot in a scratch page and hands its pixels to `measure` (run in the page as
// measure(data, width, height, ratio, argument), data being RGBA bytes); returns its result.
export async function measurePicture(page, measure, argument) {
  const png = await page.screenshot({ type: "png" });
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const scratch = await page.context().newPage();
  try {
    return await scratch.evaluate(
      async ([base64, source, r, arg]) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
        // eslint-disable-next-line no-new-func
        return new Function(
          "data",
          "width",
          "height",
          "ratio",
          "arg",
          `return (${source})(data, width, height, ratio, arg);`
        )(data, bitmap.width, bitmap.height, r, arg);
      },
      [png.toString("base64"), measure.toString(), ratio, argument]
    );
  } finally {
    await scratch.close();
  }
}

// The mean x, in CSS pixels, of the strongly coloured pixels inside `box` ({x, y, width,
// height} in CSS pixels): in a fresh game's well that is the falling shape alone (the ghost,
// the grid, the frame and the backdrop are all greys and pale tints).
export function colouredCentroidX(page, box) {
  return measurePicture(
    page,
    (data, width, height, ratio, b) => {
      let sum = 0;
      let count = 0;
      const x0 = Math.floor(b.x * ratio);
      const x1 = Math.min(width, Math.floor((b.x + b.width) * ratio));
      const y0 = Math.floor(b.y * ratio);
      const y1 = Math.min(height, Math.floor((b.y + b.height) * ratio));
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          const i = (y * width + x) * 4;
          const max = Math.max(data[i], data[i + 1], data[i + 2]);
          const min = Math.min(data[i], data[i + 1], data[i + 2]);
          if (max > 60 && (max - min) / max > 0.5) {
            sum += x;
            count += 1;
          }
        }
      }
      return count ? { x: sum / count / ratio, pixels: count } : null;
    },
    box
  );
}

// The box, in CSS pixels, of the well's white grid cells (every channel ≥ 250), or null: the
// rows in which at least half as many pixels are white as in the whitest row, and across
// those rows the columns that are white at least half as often as the whitest column. So the
// level picker's white digits, which show for the first seconds of a game beside and above
// the well, are not taken for the grid.
export function whiteBox(page) {
  return measurePicture(page, (data, width, height, ratio) => {
    const white = (x, y) => {
      const i = (y * width + x) * 4;
      return data[i] >= 250 && data[i + 1] >= 250 && data[i + 2] >= 250;
    };
    // First and last index whose count is at least half the highest; null when none is white.
    const span = (counts) => {
      const most = counts.reduce((a, b) => Math.max(a, b), 0);
      if (most === 0) return null;
      const first = counts.findIndex((c) => c >= most / 2);
      const last = counts.length - 1 - [...counts].reverse().findIndex((c) => c >= most / 2);
      return [first, last + 1];
    };
    const rowCounts = new Array(height).fill(0);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) if (white(x, y)) rowCounts[y] += 1;
    }
    const rows = span(rowCounts);
    if (!rows) return null;
    const columnCounts = new Array(width).fill(0);
    for (let y = rows[0]; y < rows[1]; y++) {
      for (let x = 0; x < width; x++) if (white(x, y)) columnCounts[x] += 1;
    }
    const columns = span(columnCounts);
    return {
      left: columns[0] / ratio,
      top: rows[0] / ratio,
      right: columns[1] / ratio,
      bottom: rows[1] / ratio,
    };
  });
}

// Logic units per CSS pixel of the play field, from the picture: the falling shape's centroid
// before and after D moves it one column (in a fresh game's well, clear of the queue and the
// level picker: `box`). Leaves the shape one column to the right.
export async function unitsPerCssPixel(page, box) {
  const before = await status(page);
  const seenBefore = await colouredCentroidX(page, box);
  await page.keyboard.press("KeyD");
  await waitForStatus(page, (s, x) => s.shape.x > x + 0.01, before.shape.x);
  await waitForGameFrames(page, 3);
  const after = await status(page);
  const seenAfter = await colouredCentroidX(page, box);
  const step = after.shape.x - before.shape.x;
  return {
    unitsPerPixel: step / (seenAfter.x - seenBefore.x),
    step,
    pixels: seenAfter.x - seenBefore.x,
    after,
  };
}

// The centre, in CSS pixels, of a button's face of colour `rgb` (each channel within
// `tolerance`): the tallest band of rows each with a run of that colour at least a quarter of
// the screen's width (a face is wide; rings, digits, tiles and the banner's pieces of the same
// hue are not), centred on the longest run (of two faces side by side, the left one).
// Null when there is none.
export function findButton(page, rgb, tolerance = 30) {
  return measurePicture(
    page,
    (data, width, height, ratio, [colour, tol]) => {
      let best = null;
      let band = null;
      for (let y = 0; y <= height; y++) {
        let longest = { length: 0, centre: 0 };
        let start = -1;
        for (let x = 0; y < height && x <= width; x++) {
          const i = (y * width + x) * 4;
          const match = x < width && [0, 1, 2].every((c) => Math.abs(data[i + c] - colour[c]) <= tol);
          if (match && start < 0) start = x;
          if (!match && start >= 0) {
            if (x - start > longest.length) longest = { length: x - start, centre: (start + x - 1) / 2 };
            start = -1;
          }
        }
        if (longest.length >= 0.25 * width) {
          band ??= { rows: 0, sumX: 0, sumY: 0 };
          band.rows += 1;
          band.sumX += longest.centre;
          band.sumY += y;
        } else if (band) {
          if (!best || band.rows > best.rows) best = band;
          band = null;
        }
      }
      return best
        ? { x: best.sumX / best.rows / ratio, y: best.sumY / best.rows / ratio, rows: best.rows }
        : null;
    },
    [rgb, tolerance]
  );
}

// The centre, in CSS pixels, of the near-white pixels (every channel ≥ 220) inside `box`.
export function findBright(page, box) {
  return measurePicture(
    page,
    (data, width, height, ratio, b) => {
      let sumX = 0;
      let sumY = 0;
      let count = 0;
      for (let y = Math.floor(b.y * ratio); y < Math.min(height, (b.y + b.height) * ratio); y++) {
        for (let x = Math.floor(b.x * ratio); x < Math.min(width, (b.x + b.width) * ratio); x++) {
          const i = (y * width + x) * 4;
          if (data[i] >= 220 && data[i + 1] >= 220 && data[i + 2] >= 220) {
            sumX += x;
            sumY += y;
            count += 1;
          }
        }
      }
      return count ? { x: sumX / count / ratio, y: sumY / count / ratio, pixels: count } : null;
    },
    box
  );
}

// The light scheme's button faces (?scheme=light), by style: RESUME, PLAY AGAIN (primary);
// NEW GAME, the tiling and scheme buttons (secondary); QUIT, NO THANKS (quiet); WATCH AD
// (reward).
export const FACES = {
  primary: [28, 173, 148],
  secondary: [77, 105, 168],
  quiet: [224, 230, 240],
  reward: [250, 184, 41],
};

// Taps the button whose face has colour `rgb` (FACES) as a finger would; fails when none shows.
export async function tapButton(page, rgb) {
  const button = await findButton(page, rgb);
  if (!button) throw new Error(`no button of colour ${rgb} on screen: ${JSON.stringify(await status(page))}`);
  await page.touchscreen.tap(button.x, button.y);
}

// Hides or shows the page as a phone's home button or a tab switch does (document.hidden and a
// visibilitychange event).
export function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", {
      configurable: true,
      get: () => (h ? "hidden" : "visible"),
    });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Whether the simulated advertising package's full-screen card is up: its dark backdrop fills
// the screen's corners and edges, where the light scheme's game, veil and menus are light.
export async function adCardShown(page) {
  const width = page.viewportSize().width;
  const points = [
    [4, 150],
    [width - 4, 150],
    [4, 600],
    [width - 4, 600],
  ];
  const pixels = await samplePixels(page, points);
  return pixels.every((p) => Math.max(p[0], p[1], p[2]) < 50);
}

// Waits for the end of a game: the menu it brings (status.menu), "continue" or "gameOver".
export function waitForGameEnd(page, timeout = START_TIMEOUT) {
  return waitForStatus(page, (s) => s.menu === "continue" || s.menu === "gameOver", null, timeout);
}
