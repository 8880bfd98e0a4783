// What every browser test needs: the build folder served on the loopback
// address, Debian's Chromium driven over the DevTools protocol, and the page's
// console lines collected as they arrive.
import { execFileSync } from "node:child_process";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

// The build folder is served as `make serve-web` serves it (gzip, ETags).
export { serve } from "../../tools/web/serve.mjs";

export function chromiumPath() {
  return execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
}

// Headless Chromium with WebGL 2 on the CPU (SwiftShader). Sound starts only
// after a gesture, as on a phone. extraArgs: more switches (--disable-webgl2).
export async function launch(extraArgs = []) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--autoplay-policy=user-gesture-required", "--window-size=540,960", ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: "new", args });
}

// A phone held upright: 390 x 844 CSS pixels at three device pixels each, touch.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Every page the tests opened since the last call, with what its console and
// uncaught errors said that it did not expect.
let opened = [];
export function takeUnexpectedErrors() {
  const found = [];
  for (const page of opened)
    for (const e of page.errors)
      if (!page.expectedErrors.some((re) => re.test(e))) found.push(`${page.name}: ${e}`);
  opened = [];
  return found;
}

// A page of the game's portrait size with touch (or the size or viewport given),
// whose console lines land in page.lines and errors in page.errors. Any
// error fails the test that opened the page, unless the page expects it
// (expectErrors, or options.expect). Uncaught errors are marked "uncaught:".
// options.before(page) runs before the page loads (evaluateOnNewDocument).
export async function openPage(browser, url,
  { touch = true, width = 540, height = 960, dpr = 1, viewport = null, expect = [], before = null } = {}) {
  const page = await browser.newPage();
  page.name = url.replace(/^https?:\/\/[^/]+/, "");
  page.lines = [];
  page.errors = [];
  page.expectedErrors = [...expect];
  page.expectErrors = (...patterns) => page.expectedErrors.push(...patterns);
  opened.push(page);
  page.on("console", (msg) => {
    page.lines.push(msg.text());
    if (msg.type() === "error") page.errors.push(msg.text());
  });
  page.on("pageerror", (e) => page.errors.push("uncaught: " + String(e.stack || e)));
  await page.setViewport(viewport || { width, height, deviceScaleFactor: dpr, hasTouch: touch, isMobile: touch });
  if (before) await before(page);
  await page.goto(url);
  return page;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A wait's limit is counted in the page's own frames, 60 for each second of
// the limit given, not in wall time: a busy machine draws fewer frames a
// second, and what the game does within so many frames it does however slowly
// they come. Wall time ends a wait only when the page draws no frame for the
// limit given, or two minutes if that is longer: a page that froze (or one
// whose program never started). The function returns whether the wait is over.
const FRAMES_PER_SECOND = 60, FROZEN_MS = 120000;
export function waitLimit(page, timeoutMs) {
  const budget = Math.ceil((timeoutMs / 1000) * FRAMES_PER_SECOND), frozenMs = Math.max(timeoutMs, FROZEN_MS);
  let seen = 0, last = null, movedAt = Date.now();
  const expired = async () => {
    const now = await page.evaluate(() => window.parcelFrame || 0).catch(() => null);  // null while it navigates
    if (now !== null && now !== last) {
      seen += last === null ? 0 : now > last ? now - last : now;  // a reload counts from frame 0 again
      last = now;
      movedAt = Date.now();
    }
    return seen > budget || Date.now() - movedAt > frozenMs;
  };
  expired.what = `${budget} frames (or ${frozenMs / 1000} s without one)`;
  return expired;
}

// Waits until a console line matches; the line.
export async function waitForLine(page, pattern, timeoutMs = 60000) {
  const expired = waitLimit(page, timeoutMs);
  for (;;) {
    const line = page.lines.find((l) => (typeof pattern === "string" ? l.includes(pattern) : pattern.test(l)));
    if (line) return line;
    if (await expired())
      throw new Error(`no console line ${pattern} within ${expired.what}; last lines:\n  ` + page.lines.slice(-15).join("\n  "));
    await sleep(50);
  }
}

// Waits until fn(arg), run in the page, is true.
export async function waitFor(page, fn, arg, timeoutMs = 60000) {
  const expired = waitLimit(page, timeoutMs);
  while (!(await page.evaluate(fn, arg).catch(() => false))) {
    if (await expired()) throw new Error(`the page did not come to ${fn} within ${expired.what}`);
    await sleep(100);
  }
}

// A tap the game sees: the finger stays down until a frame has run with it
// (a tap that falls between two frames is lost), or until the page failed.
export async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  const pressed = await page.evaluate(() => window.parcelFrame || 0);
  await waitFor(page, (f) => !!window.parcelFailure || (window.parcelFrame || 0) > f, pressed);
  await page.touchscreen.touchEnd();
}

// A PNG as { width, height, rgba } (8-bit RGB or RGBA, no interlace: what Chromium writes).
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos), type = buffer.toString("ascii", pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? cur[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      let v = cur[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      cur[x] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = cur[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? cur[x * channels + 3] : 255;
    }
    cur.copy(prev);
  }
  return { width, height, rgba: out };
}

// How many distinct colours (quantised to 4 bits a channel) a picture has.
export function colourCount(png) {
  const seen = new Set();
  for (let i = 0; i < png.rgba.length; i += 4)
    seen.add(((png.rgba[i] >> 4) << 8) | ((png.rgba[i + 1] >> 4) << 4) | (png.rgba[i + 2] >> 4));
  return seen.size;
}
