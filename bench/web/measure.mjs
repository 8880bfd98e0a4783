// Speed of the browser build in headless Chromium on the CPU (SwiftShader):
// the time from opening the page to the loading scene's first frame, the
// same and the home screen (the main scene running: its first line, the
// player record's) on a phone's link, and the frame rate of level 1 under
// the autoplay bot at 540 x 960 (device pixel ratio 1) and on a 390 x 844
// phone at device pixel ratio 3, where the quality preset caps the canvas's
// resolution.
// usage: node bench/web/measure.mjs BUILD_WEB_DIR [SECONDS]
import { serve, launch, openPage, waitFor, waitForLine } from "../../tests/web/harness.mjs";

// A phone's link: 9 Mbit/s each way, 60 ms of latency.
const PHONE_LINK = { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };

const [webDir, seconds = "10"] = process.argv.slice(2);
const server = await serve(webDir);
const browser = await launch();

const firstFrames = [];
for (let i = 0; i < 3; i++) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, server.url);
  await waitFor(page, () => window.parcelFirstFrameMs !== undefined, null);
  firstFrames.push(await page.evaluate(() => window.parcelFirstFrameMs));
  await context.close();
}

console.log(`web: first frame of the loading scene ${firstFrames.map((t) => t.toFixed(0)).join(", ")} ms after opening`);

// Each in a context of its own: nothing cached, no service worker yet.
const onLink = [];
for (let i = 0; i < 3; i++) {
  const context = await browser.createBrowserContext();
  let opened = 0, home = 0, cdp = null;
  const page = await openPage(context, server.url, {
    before: async (p) => {
      cdp = await p.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", PHONE_LINK);
      p.on("console", (m) => { if (!home && m.text().startsWith("[PlayerDataManager]")) home = Date.now() - opened; });
      opened = Date.now();
    },
  });
  await waitForLine(page, "[PlayerDataManager]", 120000);
  await waitFor(page, () => window.parcelFirstFrameMs !== undefined, null);
  onLink.push({ first: await page.evaluate(() => window.parcelFirstFrameMs), home });
  await cdp.detach();
  await context.close();
}
console.log(`web: at 9 Mbit/s and 60 ms, first frame ${onLink.map((r) => r.first.toFixed(0)).join(", ")} ms, ` +
  `home screen ${onLink.map((r) => r.home.toFixed(0)).join(", ")} ms after opening`);

for (const screen of [{ width: 540, height: 960, dpr: 1 }, { width: 390, height: 844, dpr: 3 }]) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, server.url + "?autoplay", screen);
  await waitFor(page, () => (window.parcelFrame || 0) > 420, null, 120000);  // in play
  const sample = () => page.evaluate(() => ({ frame: window.parcelFrame, t: performance.now() }));
  const a = await sample();
  await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
  const b = await sample();
  const fps = ((b.frame - a.frame) * 1000) / (b.t - a.t);
  const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  const quality = page.lines.find((l) => l.includes("[QualityManager] Change quality to")) || "no preset applied";
  console.log(`web: ${fps.toFixed(1)} fps in play at ${screen.width} x ${screen.height}, dpr ${screen.dpr} ` +
    `(canvas ${canvas[0]} x ${canvas[1]}, ${quality.replace("[QualityManager] Change quality to ", "")}) over ${seconds} s ` +
    "(headless Chromium, SwiftShader)");
  await context.close();
}
await browser.close();
server.close();
