// Speed of the browser build in headless Chromium on the CPU (SwiftShader):
// the time from opening the page to the loading scene's first frame, and the
// frame rate of level 1 under the autoplay bot at 540 x 960.
// usage: node bench/web/measure.mjs BUILD_WEB_DIR [SECONDS]
import { serve, launch, openPage, waitFor } from "../../tests/web/harness.mjs";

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

const page = await openPage(browser, server.url + "?autoplay");
await waitFor(page, () => (window.parcelFrame || 0) > 420, null, 120000);  // in play
const sample = () => page.evaluate(() => ({ frame: window.parcelFrame, t: performance.now() }));
const a = await sample();
await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
const b = await sample();
const fps = ((b.frame - a.frame) * 1000) / (b.t - a.t);

console.log(`web: first frame of the loading scene ${firstFrames.map((t) => t.toFixed(0)).join(", ")} ms after opening`);
console.log(`web: ${fps.toFixed(1)} fps in play at 540 x 960 over ${seconds} s (headless Chromium, SwiftShader)`);
await browser.close();
server.close();
