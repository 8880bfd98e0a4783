// The page on a phone's whole screen: no bars at any common portrait aspect,
// touches from the very edge reach the game, the quality's resolution cap
// holds through resizes, landscape holds the game behind a card, and the
// address's parameters are the desktop's flags.
import path from "node:path";
import { openPage, waitForLine, waitFor, tap, decodePng } from "./harness.mjs";

const FIXED_DT = "0.0166667";
// Phones held upright: 16:9, 19.5:9 (the common range), at a dense screen's pixel ratio.
const PHONES = [
  { name: "16:9", width: 360, height: 640, dpr: 3 },
  { name: "19.5:9", width: 390, height: 844, dpr: 3 },
];
function check(ok, what) { if (!ok) throw new Error(what); }
const framesRun = (page) => page.evaluate(() => window.parcelFrame || 0);
async function waitFrames(page, n) {
  const target = (await framesRun(page)) + n;
  await waitFor(page, (f) => (window.parcelFrame || 0) >= f, target, 120000);
}
const canvasSize = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
  return { left: r.left, top: r.top, cssW: r.width, cssH: r.height, w: c.width, h: c.height };
});
// The share of a screenshot's outer band (4 CSS pixels deep along every
// edge) that is the page's background or black: what a bar would be.
function barShare(png, band) {
  let dark = 0, all = 0;
  for (let y = 0; y < png.height; y++) {
    for (let x = 0; x < png.width; x++) {
      if (x >= band && x < png.width - band && y >= band && y < png.height - band) continue;
      const i = (y * png.width + x) * 4, [r, g, b] = png.rgba.subarray(i, i + 3);
      all++;
      if (r < 28 && g < 28 && b < 32) dark++;
    }
  }
  return dark / all;
}
// The centre of the green PLAY button on a screenshot, in CSS pixels.
function playButton(png, dpr) {
  let sx = 0, sy = 0, n = 0;
  for (let y = Math.floor(png.height / 2); y < png.height; y++) {
    for (let x = 0; x < png.width; x++) {
      const i = (y * png.width + x) * 4, [r, g, b] = png.rgba.subarray(i, i + 3);
      if (g > r + 60 && g > b + 60) { sx += x; sy += y; n++; }
    }
  }
  return n > 200 ? { x: sx / n / dpr, y: sy / n / dpr } : null;
}

// The home screen's top (the title banner's first orange row) and bottom
// (the last row of the blue buttons), in screenshot rows, along the middle.
function edgesOf(png) {
  const x = Math.floor(png.width / 2);
  let title = -1, buttons = -1;
  for (let y = 0; y < png.height; y++) {
    const i = (y * png.width + x) * 4, [r, g, b] = png.rgba.subarray(i, i + 3);
    if (title < 0 && r > 200 && g > 100 && g < 190 && b < 90) title = y;
    if (b > 150 && r < 100 && g < 140) buttons = y;
  }
  return { title, buttons };
}

export function screenTests(shots) {
  const tests = [];
  const test = (name, fn) => tests.push({ name, fn });

  test("portrait phones of 16:9 and 19.5:9 are filled with no bars, and a drag from the very edge reaches the game", async (browser, url) => {
    for (const phone of PHONES) {
      const page = await openPage(browser, url + "?verbose", phone);
      await waitForLine(page, "[Loader] Loading complete");
      await waitFrames(page, 90);
      const size = await canvasSize(page);
      check(size.left === 0 && size.top === 0 && size.cssW === phone.width && size.cssH === phone.height,
        `${phone.name}: the canvas is ${size.cssW}x${size.cssH} at ${size.left},${size.top} in a ${phone.width}x${phone.height} page`);
      const picture = decodePng(await page.screenshot({ path: path.join(shots, `phone-${phone.name.replace(":", "x")}.png`) }));
      const bars = barShare(picture, 4 * phone.dpr);
      check(bars < 0.05, `${phone.name}: ${(bars * 100).toFixed(1)} % of the screen's edges are dark, as bars would be`);
      if (phone.name === "19.5:9") {
        // A notch of 47 CSS pixels and a home bar of 34: the screens move inside them.
        const before = edgesOf(picture);
        await page.evaluate(() => {
          document.documentElement.style.setProperty("--safe-top", "47px");
          document.documentElement.style.setProperty("--safe-bottom", "34px");
          parcelLayout();
        });
        await waitFrames(page, 10);
        const after = edgesOf(decodePng(await page.screenshot({ path: path.join(shots, "phone-safe-area.png") })));
        check(Math.abs(after.title - before.title - 47 * phone.dpr) <= 3 * phone.dpr,
          `the title moved from row ${before.title} to ${after.title}, not by the notch's ${47 * phone.dpr} pixels`);
        check(Math.abs(before.buttons - after.buttons - 34 * phone.dpr) <= 3 * phone.dpr,
          `the bottom buttons moved from row ${before.buttons} to ${after.buttons}, not by the home bar's ${34 * phone.dpr} pixels`);
      }
      // A drag that starts on the outermost pixel column, where a thumb rests.
      page.lines.length = 0;
      await page.touchscreen.touchStart(0, phone.height * 0.6);
      await page.touchscreen.touchMove(40, phone.height * 0.5);
      await page.touchscreen.touchEnd();
      const line = await waitForLine(page, /\[Window\] Pointer down at \d+, \d+\./, 10000);
      const [x, y] = line.match(/(\d+), (\d+)/).slice(1).map(Number);
      check(x <= 2 && Math.abs(y / size.h - 0.4) < 0.02, `${phone.name}: the press reached the game at ${x}, ${y} of ${size.w}x${size.h}`);
      check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
      await page.close();
    }
  });

  test("the quality's resolution cap holds through every resize", async (browser, url) => {
    const page = await openPage(browser, url, PHONES[1]);
    const line = await waitForLine(page, /\[QualityManager\] Screen resolution changed to \d+ x \d+/);
    const cap = Number(line.match(/x (\d+)/)[1]);
    await waitFrames(page, 10);
    const sizes = [PHONES[1], PHONES[0], { width: 412, height: 915, dpr: 3 }, { width: 360, height: 800, dpr: 2 }, PHONES[1]];
    for (const s of sizes) {
      await page.setViewport({ width: s.width, height: s.height, deviceScaleFactor: s.dpr, hasTouch: true, isMobile: true });
      await waitFrames(page, 10);
      const size = await canvasSize(page);
      const full = s.height * s.dpr;
      const wanted = Math.min(full, cap);
      check(size.cssW === s.width && size.cssH === s.height, `the canvas is ${size.cssW}x${size.cssH} in ${s.width}x${s.height}`);
      // Window units are whole CSS pixels: the cap lands within one of them.
      check(Math.abs(size.h - wanted) <= s.dpr, `at ${s.width}x${s.height} dpr ${s.dpr} the canvas draws ${size.w}x${size.h}, not at most ${cap} lines`);
      check(Math.abs(size.w / size.h - s.width / s.height) < 0.01, `the canvas's ${size.w}x${size.h} is not the page's aspect`);
    }
    check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
    await page.close();
  });

  test("a phone turned to landscape shows the rotate card over a paused game", async (browser, url) => {
    const phone = PHONES[1];
    const page = await openPage(browser, url + `?fixed-dt=${FIXED_DT}`, phone);
    await waitForLine(page, "[Loader] Loading complete");
    let play = null;
    for (let tries = 0; tries < 40 && !play; tries++) {
      await waitFrames(page, 15);
      play = playButton(decodePng(await page.screenshot()), phone.dpr);
    }
    check(play, "no green PLAY button on the home screen");
    await waitFrames(page, 60);  // the home screen takes input half a second after it shows
    await tap(page, play.x, play.y);
    await waitFrames(page, 120);  // the play screen fades in and the truck drives
    const driving = [await page.screenshot()];
    await waitFrames(page, 10);
    driving.push(await page.screenshot());
    check(Buffer.compare(driving[0], driving[1]) !== 0, "the game does not move after PLAY");
    check(await page.evaluate(() => document.getElementById("rotate").hidden), "the rotate card shows in portrait");
    await page.setViewport({ width: phone.height, height: phone.width, deviceScaleFactor: phone.dpr, hasTouch: true, isMobile: true });
    await waitFrames(page, 5);
    check(await page.evaluate(() => !document.getElementById("rotate").hidden), "no rotate card in landscape");
    const card = decodePng(await page.screenshot({ path: path.join(shots, "rotate-card.png") }));
    check(card.width === phone.height * phone.dpr, `landscape screenshot ${card.width}x${card.height}`);
    await page.setViewport({ width: phone.width, height: phone.height, deviceScaleFactor: phone.dpr, hasTouch: true, isMobile: true });
    await waitFrames(page, 30);
    check(await page.evaluate(() => document.getElementById("rotate").hidden), "the rotate card stays in portrait");
    // Paused: nothing moves from frame to frame (the pause panel is up and the truck stands).
    const a = await page.screenshot({ path: path.join(shots, "after-rotate.png") });
    await waitFrames(page, 30);
    const b = await page.screenshot();
    check(Buffer.compare(a, b) === 0, "the game went on after the phone was turned back");
    check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
    await page.close();
  });

  test("?level=3 starts at level 3, and 64-bit ?frames are taken", async (browser, url) => {
    const page = await openPage(browser, url + `?level=3&frames=2147483648&fixed-dt=${FIXED_DT}`);
    await waitForLine(page, "[Parcel] Starting at level 3.", 120000);
    await waitFrames(page, 30);
    check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
    await page.close();
  });

  test("a parameter the page cannot honour is an error in the page, and the game does not start", async (browser, url) => {
    const cases = [
      ["?fixed-dt=1e-30", "?fixed-dt takes seconds from 0.001 to 1, not '1e-30'"],
      ["?frames=0", "?frames takes a whole number of at least 1"],
      ["?frames=9223372036854775808", "?frames takes a whole number of at least 1"],
      ["?level=two", "?level takes a level number from 1"],
      ["?headless", "the page cannot honour ?headless"],
      ["?screenshot=shot.png", "the page cannot honour ?screenshot"],
      ["?levl=3", "unknown option '?levl'"],
      ["?autoplay=fast", "?autoplay takes the mode play or idle"],
      ["?verbose=1", "?verbose takes no value"],
    ];
    for (const [query, says] of cases) {
      // The refusal is the page's own error line: expected here, a fault anywhere else.
      const refusal = new RegExp(says.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));
      const page = await openPage(browser, url + query, { expect: [refusal] });
      await waitFor(page, () => document.readyState === "complete", null);
      const line = await waitForLine(page, says, 30000);
      check(page.errors.some((e) => e.includes(says)), `${query}: "${line}" is not an error`);
      await new Promise((r) => setTimeout(r, 500));
      check(!(await framesRun(page)), `${query}: the game ran frames`);
      await page.close();
    }
  });

  return tests;
}
