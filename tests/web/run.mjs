// The browser tests of the web build: the page in Debian's headless Chromium,
// played by touch and by the autoplay bot, its store kept across reloads.
// usage: node tests/web/run.mjs BUILD_WEB_DIR DESKTOP_PARCEL
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { serve, launch, openPage, waitForLine, waitFor, waitLimit, decodePng, colourCount, takeUnexpectedErrors } from "./harness.mjs";
import { collector } from "./collector.mjs";
import { screenTests } from "./screen.mjs";
import { recordInFiles } from "./phone.mjs";

const [webDir, desktopParcel] = process.argv.slice(2);
if (!webDir || !desktopParcel) {
  console.error("usage: run.mjs BUILD_WEB_DIR DESKTOP_PARCEL");
  process.exit(2);
}
const shots = path.join(webDir, "test-shots");
fs.mkdirSync(shots, { recursive: true });
const FIXED_DT = "0.0166667";
const STORE = "/data/parcel-drive";

const tests = [];
const test = (name, fn) => tests.push({ name, fn });
function check(ok, what) { if (!ok) throw new Error(what); }
// The tests of a phone player and of the page's failures.
for (const file of ["./phone.mjs", "./failures.mjs"])
  (await import(file)).default({ test, check, webDir, shots, FIXED_DT, STORE });

// The level results the analytics client wrote to the store's folder.
async function progressions(page) {
  return page.evaluate((file) => {
    try {
      return new TextDecoder().decode(FS.readFile(file)).split("\n").filter(Boolean).map((l) => JSON.parse(l))
        .filter((e) => e.call === "progression");
    } catch (e) { return []; }
  }, STORE + "/analytics/gameanalytics.jsonl");
}
async function waitForProgression(page, status, level, timeoutMs = 300000) {
  const expired = waitLimit(page, timeoutMs);
  for (;;) {
    const found = (await progressions(page)).find((e) => e.status === status && e.progression01 === level);
    if (found) return found;
    check(!(await expired()), `no ${status} of level ${level} within ${expired.what}`);
    await new Promise((r) => setTimeout(r, 250));
  }
}
// The player record as the page's copy of the store's folder holds it.
async function storedRecord(page) {
  return recordInFiles(await page.evaluate((base) => {
    const read = (f) => { try { return Array.from(FS.readFile(f)); } catch (e) { return null; } };
    return { "playerprefs.db": read(base), "playerprefs.db-wal": read(base + "-wal") };
  }, STORE + "/playerprefs.db"));
}
const framesRun = (page) => page.evaluate(() => window.parcelFrame || 0);
async function waitForFrame(page, frame) {
  await waitFor(page, (f) => (window.parcelFrame || 0) >= f, frame, 120000);
}
// The recorded run of the desktop bot on level 1: its pointer events, by frame.
function desktopRun() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "parcel-web-"));
  const rec = path.join(dir, "bot.rec");
  execFileSync(desktopParcel, ["--headless", "--autoplay", "--fixed-dt", FIXED_DT, "--frames", "3000",
    "--data-dir", dir, "--record", rec], { stdio: ["ignore", "ignore", "pipe"] });
  const events = fs.readFileSync(rec, "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l)).slice(1);
  const lines = fs.readFileSync(path.join(dir, "analytics/gameanalytics.jsonl"), "utf8").split("\n").filter(Boolean)
    .map((l) => JSON.parse(l));
  const complete = lines.find((e) => e.call === "progression" && e.status === "Complete" && e.progression01 === "00001");
  fs.rmSync(dir, { recursive: true, force: true });
  return { events, complete };
}

test("the page loads, shows the home screen and fills the viewport at the game's aspect", async (browser, url) => {
  const page = await openPage(browser, url);
  await waitForLine(page, "[Loader] Loading complete");
  // The home screen fades in over the main scene: the PLAY button, green in
  // the lower part of the screen, shows within a few seconds.
  const playShown = (picture) => {
    const i = (745 * 540 + 200) * 4, [r, g, b] = picture.rgba.subarray(i, i + 3);
    return g > r + 40 && g > b + 40;
  };
  let picture;
  for (let tries = 0; tries < 40; tries++) {
    await waitForFrame(page, (await framesRun(page)) + 15);
    picture = decodePng(await page.screenshot({ path: path.join(shots, "home.png") }));
    if (playShown(picture)) break;
  }
  check(picture.width === 540 && picture.height === 960, `screenshot ${picture.width}x${picture.height}`);
  check(playShown(picture), "no green PLAY button at (200, 745)");
  check(colourCount(picture) > 40, "the home screen is nearly one colour");
  check(await page.evaluate(() => document.getElementById("loading").style.display === "none"), "the loading bar is still shown");
  check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await page.close();

  // A wide window at a device pixel ratio of 2: the canvas keeps the portrait
  // aspect inside it and draws at two pixels per CSS pixel.
  const wide = await openPage(browser, url, { viewport: { width: 900, height: 700, deviceScaleFactor: 2 } });
  await waitFor(wide, () => (window.parcelFrame || 0) > 5, null);
  const size = await wide.evaluate(() => {
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { cssW: r.width, cssH: r.height, w: c.width, h: c.height };
  });
  check(size.cssH === 700 && Math.abs(size.cssW - 700 * 540 / 960) <= 1, `canvas CSS size ${size.cssW}x${size.cssH}`);
  check(size.w === size.cssW * 2 && size.h === size.cssH * 2, `canvas backing ${size.w}x${size.h} for ${size.cssW}x${size.cssH}`);
  await wide.close();
});

test("tap PLAY and drag by touch: parcels are fired and receivers score", async (browser, url, desktop) => {
  const page = await openPage(browser, url + `?fixed-dt=${FIXED_DT}`);
  const first = desktop.events[0].frame;  // the bot's tap on PLAY
  await waitForFrame(page, first);
  // The desktop bot's gestures, played as touches at the same frames after
  // the tap (pointer y is from the bottom; touches from the top).
  let offset = null;
  let down = false;
  for (const e of desktop.events.filter((e) => e.frame < 1400)) {
    if (offset !== null) await waitForFrame(page, e.frame + offset);
    const x = e.x, y = 960 - e.y;
    if (e.event === "down") { await page.touchscreen.touchStart(x, y); down = true; }
    else if (e.event === "move") await page.touchscreen.touchMove(x, y);
    else { await page.touchscreen.touchEnd(); down = false; }
    if (offset === null) offset = (await framesRun(page)) - e.frame;
  }
  if (down) await page.touchscreen.touchEnd();
  const complete = await waitForProgression(page, "Complete", "00001");
  check(complete.score >= 100, `level 1 cleared with score ${complete.score}: no receiver scored`);
  await page.screenshot({ path: path.join(shots, "touch-play.png") });
  check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await page.close();
});

test("?autoplay&fixed-dt clears level 1 with the desktop's score, and a reload keeps the record", async (browser, url, desktop) => {
  check(desktop.complete, "the desktop run did not clear level 1");
  const page = await openPage(browser, url + `?autoplay&fixed-dt=${FIXED_DT}`);
  const complete = await waitForProgression(page, "Complete", "00001");
  check(complete.score === desktop.complete.score, `level 1 scored ${complete.score} in the browser, ${desktop.complete.score} on the desktop`);
  // Leaving the page is the application's quit moment: the record is saved
  // and the store's folder written to IndexedDB before the next page reads it.
  const saves = await page.evaluate(() => { parcelQuit(); return window.parcelStoreSaves; });
  await waitForLine(page, "[PlayerDataManager] Player Data Saved.");
  await waitFor(page, (n) => window.parcelStoreSaves > n, saves, 10000);
  const saved = await storedRecord(page);
  check(saved && saved.level >= 1, "the saved record does not show level 1 played: " + JSON.stringify(saved));
  page.lines.length = 0;
  page.errors.length = 0;  // the failed fetch above
  const failed = [];
  page.on("requestfailed", (r) => failed.push(r.url()));
  await page.reload();
  await waitForLine(page, "[PlayerDataManager] Player Data Loaded.");
  check(!page.lines.some((l) => l.includes("Load Failed")), "the record was not found after the reload");
  await waitForFrame(page, (await framesRun(page)) + 30);
  const loaded = await storedRecord(page);
  for (const field of ["level", "firstPlayedDate", "sound", "language"])
    check(JSON.stringify(loaded[field]) === JSON.stringify(saved[field]),
      `after the reload the record's ${field} is ${JSON.stringify(loaded[field])}, was ${JSON.stringify(saved[field])}`);
  check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await page.close();
});

// Puts files straight into the page's IndexedDB copy of the store's folder,
// from a page of the same address that runs no game.
async function plantStore(browser, url, files) {
  const page = await browser.newPage();
  await page.goto(url + "empty");
  await page.evaluate(async ({ store, files }) => {
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open("/data", 21);
      req.onupgradeneeded = () => {
        const s = req.result.createObjectStore("FILE_DATA");
        s.createIndex("timestamp", "timestamp", { unique: false });
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const tx = db.transaction("FILE_DATA", "readwrite"), s = tx.objectStore("FILE_DATA");
    const now = new Date();
    s.put({ timestamp: now, mode: 0o40777 }, "/data");
    s.put({ timestamp: now, mode: 0o40777 }, store);
    for (const [name, bytes] of Object.entries(files))
      s.put({ timestamp: now, mode: 0o100666, contents: new Uint8Array(bytes) }, store + "/" + name);
    await new Promise((resolve, reject) => { tx.oncomplete = resolve; tx.onerror = () => reject(tx.error); });
    db.close();
  }, { store: STORE, files });
  await page.close();
}

test("a broken stored record is kept aside and the game starts", async (browser, url) => {
  const garbage = Array.from(Buffer.from("this is not a database, but somebody's record\n".repeat(40)));
  // A store that opens but whose record is not JSON.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "parcel-web-"));
  const db = path.join(dir, "playerprefs.db");
  execFileSync("/usr/bin/python3", ["-c", `import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
c.execute("INSERT INTO prefs VALUES ('PlayerData', '{\\"level\\": 3,')")
c.commit()`, db]);
  const unreadable = Array.from(fs.readFileSync(db));
  fs.rmSync(dir, { recursive: true, force: true });
  const cases = [
    { name: "a store file that is not a database", files: { "playerprefs.db": garbage },
      line: "playerprefs.db.corrupt", kept: "playerprefs.db.corrupt", bytes: garbage,
      errors: [/\[KeyValueStore\] The store .* cannot be read .*moved it to .*playerprefs\.db\.corrupt/] },
    { name: "a record that is not JSON", files: { "playerprefs.db": unreadable },
      line: "PlayerData.unreadable", errors: [/\[PlayerDataManager\] Player Data Load Failed ,the text is not JSON/] },
  ];
  for (const c of cases) {
    const context = await browser.browser().createBrowserContext();  // its own IndexedDB
    await plantStore(context, url, c.files);
    // The store says what it found and what it kept, as errors; nothing else may be one.
    const page = await openPage(context, url, { expect: c.errors });
    await waitForLine(page, "[Loader] Loading complete");
    await waitForLine(page, c.line, 30000);
    if (c.kept) {
      const kept = await page.evaluate((f) => Array.from(FS.readFile(f)), STORE + "/" + c.kept);
      check(JSON.stringify(kept) === JSON.stringify(c.bytes), `${c.name}: the kept file differs from what was stored`);
    }
    await waitForFrame(page, (await framesRun(page)) + 30);
    await page.screenshot({ path: path.join(shots, `broken-record-${cases.indexOf(c)}.png`) });
    await context.close();
  }
});

test("analytics of an autoplayed level 1 reach a collector signed and gzipped, the secret only from the store", async (browser, url, desktop) => {
  const gameKey = "web-test-game", secretKey = "web-test-secret";
  const cases = [
    { name: "a collector that answers", failEvents: 0 },
    { name: "a collector away for two requests", failEvents: 2 },
  ];
  for (const c of cases) {
    const context = await browser.browser().createBrowserContext();  // its own store and queue
    await sendsLevelOne(context, url, desktop, await collector(gameKey, secretKey, c), c, gameKey, secretKey);
    await context.close();
  }
});

async function sendsLevelOne(browser, url, desktop, ga, c, gameKey, secretKey) {
  try {
    // The secret key comes only from analytics.json in the store; the page's
    // address brings the collector and the game key.
    await plantStore(browser, url, { "analytics.json": Array.from(Buffer.from(JSON.stringify({ secret_key: secretKey }))) });
    const page = await openPage(browser, url +
      `?autoplay&fixed-dt=${FIXED_DT}&ga-url=${encodeURIComponent(ga.url)}&ga-game-key=${gameKey}`,
      { expect: [/the server responded with a status of 503/] });
    await waitForLine(page, `[GameAnalytics] Events are sent to ${ga.url} with fetch.`);
    const expired = waitLimit(page, 300000);
    const completed = () => ga.events.find((e) => e.category === "progression" && e.event_id === "Complete:00001");
    while (!completed()) {
      check(ga.problems.length === 0, `${c.name}: collector: ` + ga.problems.join(" | "));
      check(!(await expired()), "no Complete:00001 reached the collector; it got " +
        JSON.stringify(ga.events.map((e) => e.event_id || e.category)));
      await new Promise((r) => setTimeout(r, 250));
    }
    check(ga.requests[0] === `/v2/${gameKey}/init`, "the first request was " + ga.requests[0]);
    check(completed().score === desktop.complete.score,
      `the collector got score ${completed().score}, the desktop scored ${desktop.complete.score}`);
    const user = ga.events.find((e) => e.category === "user");
    check(user, "no user event opened the session");
    check(ga.events.some((e) => e.event_id === "Start:00001"), "no Start:00001");
    for (const e of ga.events) {
      check(e.user_id === user.user_id && e.session_id === user.session_id && e.v === 2 && Number.isInteger(e.client_ts),
        "an event without the session's annotations: " + JSON.stringify(e));
    }
    // Sent events leave the queue; the file client wrote nothing.
    const local = await page.evaluate((f) => { try { FS.stat(f); return true; } catch (e) { return false; } },
      STORE + "/analytics/gameanalytics.jsonl");
    check(!local, "the local file client ran as well");
    check(!page.lines.some((l) => l.includes(secretKey)), "the secret key reached the console");
    if (c.failEvents) {
      // Kept and sent again after the back-off, told once each way.
      await waitForLine(page, "[GameAnalytics] The collector takes events again.", 30000);
      check(page.lines.filter((l) => l.includes("did not take the events (HTTP 503)")).length === 1,
        "the outage was not told once: " + page.lines.filter((l) => l.includes("[GameAnalytics]")).join(" | "));
    }
    // The browser itself reports each refused request on the console; nothing else may be an error.
    const refused = "Failed to load resource: the server responded with a status of 503";
    check(page.errors.filter((l) => l.includes(refused)).length === c.failEvents, `${c.name}: not ${c.failEvents} refused requests`);
    const errors = page.errors.filter((l) => !l.includes(refused));
    check(errors.length === 0, `${c.name}: console errors: ` + errors.join(" | "));
    await page.close();
  } finally {
    ga.close();
  }
}

test("audio starts after the first tap, with no console error", async (browser, url) => {
  const page = await openPage(browser, url);
  await waitForLine(page, "[Loader] Loading complete");
  const state = () => page.evaluate(() => Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state));
  // Headless Chromium lets audio start without a gesture; a phone's browser
  // holds it suspended until the first touch. The hold is made here by hand.
  await page.evaluate(() => Promise.all(Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.suspend())));
  check((await state()).every((s) => s === "suspended"), "audio still runs before any touch: " + (await state()));
  await page.touchscreen.tap(270, 480);
  await waitForLine(page, "[Audio] The sound device started after the first touch.", 10000);
  const after = await state();
  check(after.length > 0 && after.every((s) => s === "running"), "audio contexts after the tap: " + after);
  await waitForFrame(page, (await framesRun(page)) + 60);
  check(page.errors.length === 0, "console errors: " + page.errors.join(" | "));
  await page.close();
});

test("installable, and after the first visit a reload with no network plays", async (context) => {
  // A server of its own, to be shut down, and the browser's own profile, as
  // a private one cannot install an app.
  const own = await serve(webDir);
  const page = await openPage(context.browser().defaultBrowserContext(), own.url);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await waitForLine(page, "[Loader] Loading complete");
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0, "not installable: " + JSON.stringify(installabilityErrors));
  const { url: manifestUrl } = await cdp.send("Page.getAppManifest");
  check(manifestUrl.endsWith("/manifest.webmanifest"), "no manifest: " + manifestUrl);
  // A session left attached when its page goes makes Chromium refuse the
  // next context the run opens.
  await cdp.detach();
  await waitFor(page, () => window.parcelOfflineReady === true, null, 60000);

  await own.close();
  await page.setOfflineMode(true);
  const fetchable = await page.evaluate(() => fetch("sw.js?check").then(() => true, () => false));
  check(!fetchable, "the network is still there");
  page.lines.length = 0;
  page.errors.length = 0;  // the failed fetch above
  const failed = [];
  page.on("requestfailed", (r) => failed.push(r.url()));
  await page.reload();
  await waitForLine(page, "[Loader] Loading complete");
  const frame = await framesRun(page);
  await waitForFrame(page, frame + 60);
  const picture = decodePng(await page.screenshot({ path: path.join(shots, "offline.png") }));
  check(colourCount(picture) > 40, "the offline page is nearly one colour");
  // And it plays: the page again under other parameters, with the bot.
  await page.goto(own.url + `?autoplay&fixed-dt=${FIXED_DT}`);
  await waitForProgression(page, "Start", "00001", 60000);
  check(page.errors.length === 0 && failed.length === 0,
    "offline: console errors " + page.errors.join(" | ") + "; failed requests " + failed.join(", "));
  await page.close();
});

for (const t of screenTests(shots)) test(t.name, t.fn);

const server = await serve(webDir);
const browser = await launch();
// Run on first use only, so that a filtered run needs no desktop program.
let desktopResult = null;
const desktop = {
  get events() { return (desktopResult ??= desktopRun()).events; },
  get complete() { return (desktopResult ??= desktopRun()).complete; },
};
let passed = 0, failed = 0;
// WEB_TEST=text runs only the tests whose name holds it.
for (const t of tests.filter((t) => !process.env.WEB_TEST || t.name.includes(process.env.WEB_TEST))) {
  const start = Date.now();
  // Each test in a context of its own: its own IndexedDB (store and
  // analytics files), no gestures of an earlier page.
  const context = await browser.createBrowserContext();
  try {
    await t.fn(context, server.url, desktop);
    // No test passes with an error in a page it opened that the page did not expect.
    const errors = takeUnexpectedErrors();
    check(errors.length === 0, "errors in the page:\n       " + errors.join("\n       "));
    passed++;
    console.log(`ok   ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    takeUnexpectedErrors();
    console.log(`FAIL ${t.name}\n     ${String(e.stack || e).split("\n").join("\n     ")}`);
  }
  await context.close().catch((e) => console.log(`     (closing its context: ${e.message})`));
}
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
