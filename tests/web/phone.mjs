// The page played as a phone player plays it: upright at 390 x 844 with
// three pixels a point, by touch, with sound on (the first tap starts it).
// Buttons are found through window.parcelProbe(), which says what a tap
// would reach; everything else is the touches themselves.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { openPage, waitFor, waitLimit, tap, PHONE } from "./harness.mjs";

// Counts the sounds the page starts (every clip played is one buffer
// source) before the game's code runs.
async function countSounds(page) {
  await page.evaluateOnNewDocument(() => {
    window.parcelSoundsStarted = 0;
    const make = AudioContext.prototype.createBufferSource;
    AudioContext.prototype.createBufferSource = function (...args) {
      window.parcelSoundsStarted++;
      return make.apply(this, args);
    };
  });
}

export async function openPhone(browser, url, options = {}) {
  return openPage(browser, url, { viewport: PHONE, before: countSounds, ...options });
}

export const probe = (page) => page.evaluate(() => (window.parcelProbe ? window.parcelProbe() : null));
const framesRun = (page) => page.evaluate(() => window.parcelFrame || 0);
export async function waitForFrame(page, frame, timeoutMs = 120000) {
  await waitFor(page, (f) => (window.parcelFrame || 0) >= f, frame, timeoutMs);
}
const afterFrames = async (page, n) => waitForFrame(page, (await framesRun(page)) + n);

// Polls the probe until pred holds; the probe that made it hold.
export async function until(page, pred, what, timeoutMs = 180000) {
  const expired = waitLimit(page, timeoutMs);
  let last = null;
  for (;;) {
    last = await probe(page);
    if (last && pred(last)) return last;
    const failure = await page.evaluate(() => window.parcelFailure);
    if (failure) throw new Error(`the page failed while waiting for ${what}: ${JSON.stringify(failure)}`);
    if (await expired()) throw new Error(`no ${what} within ${expired.what}; the game: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A spot of the game's screen (drawable pixels from the top-left) as a point of the page.
async function pagePoint(page, screen, x, y) {
  const c = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: c.left + (x / screen.width) * c.width, y: c.top + (y / screen.height) * c.height };
}

// A finger on the screen until a frame has seen it. (A button takes a tap
// of at most half a second of game time: pages that tap run on a fixed
// frame time, so that a machine too busy for more than a few frames a
// second still taps in time.)
const touch = (page, point) => tap(page, point.x, point.y);

// Waits until a tap would reach the named button, and taps its middle.
export async function tapButton(page, name, timeoutMs) {
  const seen = await until(page, (p) => p.buttons[name], `${name} to be tappable`, timeoutMs);
  const b = seen.buttons[name];
  await touch(page, await pagePoint(page, seen.screen, b.x + b.width / 2, b.y + b.height / 2));
  return seen;
}

// The middle of the canvas and CSS pixels per pixel of the 540 x 960 screen
// the desktop bot played on: its drags, scaled so, aim the same in the world.
async function canvasFrame(page) {
  return page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { cx: r.left + r.width / 2, cy: r.top + r.height / 2, scale: r.height / 960 };
  });
}

// One shot: press in the middle, drag up a little in the next frame, let go.
async function fire(page) {
  const f = await canvasFrame(page);
  await page.touchscreen.touchStart(f.cx, f.cy);
  await afterFrames(page, 1);
  await page.touchscreen.touchMove(f.cx, f.cy - 30);
  await page.touchscreen.touchEnd();
}

async function fireShots(page, count, check) {
  const first = (await probe(page)).shots;
  for (let i = 1; i <= count; i++) {
    await fire(page);
    const p = await until(page, (p) => p.shots >= first + i || p.state !== "Playing", `shot ${i} of ${count}`);
    check(p.shots >= first + i, `shot ${i} of ${count} was not fired; the game: ${JSON.stringify(p)}`);
  }
}

const soundState = (page) => page.evaluate(() => ({
  contexts: Object.values(AL.contexts).filter(Boolean).map((c) => c.audioCtx.state),
  paused: !!AL.paused,
  started: window.parcelSoundsStarted,
}));
function checkSoundOn(check, s, what) {
  check(s.contexts.length > 0 && s.contexts.every((c) => c === "running") && !s.paused, `${what}: the sound is not on: ${JSON.stringify(s)}`);
}

// The record as IndexedDB holds it (not the page's in-memory copy of the
// folder), read by SQLite from the store file and its write-ahead log.
export async function recordInIndexedDb(page, store) {
  const files = await page.evaluate(async (base) => {
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open("/data");
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    try {
      if (!db.objectStoreNames.contains("FILE_DATA")) return {};
      const files = db.transaction("FILE_DATA").objectStore("FILE_DATA");
      const read = (file) => new Promise((resolve, reject) => {
        const req = files.get(file);
        req.onsuccess = () => resolve(req.result && req.result.contents ? Array.from(req.result.contents) : null);
        req.onerror = () => reject(req.error);
      });
      return { "playerprefs.db": await read(base), "playerprefs.db-wal": await read(base + "-wal") };
    } finally {
      db.close();
    }
  }, store + "/playerprefs.db");
  return recordInFiles(files);
}

// The record in a store file and its write-ahead log ({ name: bytes }), as SQLite reads it.
export function recordInFiles(files) {
  if (!files["playerprefs.db"]) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "parcel-web-record-"));
  try {
    for (const [name, bytes] of Object.entries(files)) if (bytes) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
    const text = execFileSync("/usr/bin/python3", ["-c", `import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
row = c.execute("SELECT value FROM prefs WHERE key = 'PlayerData'").fetchone()
print(row[0] if row else "")`, path.join(dir, "playerprefs.db")]).toString().trim();
    return text ? JSON.parse(text) : null;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

export default function ({ test, check, shots, FIXED_DT, STORE }) {
  const shot = (page, name) => page.screenshot({ path: path.join(shots, name) });

  test("a phone player clears level 1 by touch with sound on: stars, count-up, CONTINUE, level 2, and a plain reload keeps the record",
    async (browser, url, desktop) => {
      const page = await openPhone(browser, url + `?fixed-dt=${FIXED_DT}`);
      // The desktop bot's run of level 1: its tap on PLAY at the same frame,
      // its drags scaled to this screen.
      const [press, release, ...rest] = desktop.events;
      check(press.event === "down" && release.event === "up", "the bot's run does not open with a tap");
      // Its aims, up to its next tap on a button (a press let go on the next
      // frame, without a move: CONTINUE), which this player makes itself.
      const next = rest.findIndex((e, i) => e.event === "down" && rest[i + 1] && rest[i + 1].event === "up");
      const drags = next < 0 ? rest : rest.slice(0, next);
      await until(page, (p) => p.buttons["Play Button"], "PLAY", 120000);
      await waitForFrame(page, press.frame);
      const offset = (await framesRun(page)) - press.frame;
      await tapButton(page, "Play Button");
      checkSoundOn(check, await soundState(page), "after the tap on PLAY");
      const f = await canvasFrame(page);
      let down = false;
      for (const e of drags) {
        await waitForFrame(page, e.frame + offset);
        const x = f.cx + (e.x - 270) * f.scale, y = f.cy + (480 - e.y) * f.scale;
        if (e.event === "down") { await page.touchscreen.touchStart(x, y); down = true; }
        else if (e.event === "move") await page.touchscreen.touchMove(x, y);
        else { await page.touchscreen.touchEnd(); down = false; }
      }
      if (down) await page.touchscreen.touchEnd();
      const cleared = await until(page, (p) => p.state === "Cleared" || p.state === "Died", "the end of level 1");
      check(cleared.state === "Cleared", `level 1 was lost: ${JSON.stringify(cleared)}`);
      check(cleared.score >= 100, `level 1 cleared with score ${cleared.score}`);

      // The complete screen: the stars pop and the score counts up (each
      // with its sound); three seconds of it, then CONTINUE.
      await until(page, (p) => p.buttons["Continue Button"], "CONTINUE");
      const before = await soundState(page);
      await afterFrames(page, 180);
      await shot(page, "phone-complete.png");
      const during = await soundState(page);
      checkSoundOn(check, during, "on the complete screen");
      check(during.started > before.started, "no sound was started during the stars and the count-up");
      await tapButton(page, "Continue Button");
      // The record's level changes in memory as the panel goes; it is in
      // IndexedDB soon after, with no page hidden or closed.
      let changed = null, stored = null;
      for (const expired = waitLimit(page, 120000); !stored || stored.level !== 2; await new Promise((r) => setTimeout(r, 10))) {
        if (!changed && (await probe(page)).level === 2) changed = Date.now();
        stored = await recordInIndexedDb(page, STORE);
        check(!(await expired()), "level 2 did not reach IndexedDB; it holds " + JSON.stringify(stored));
      }
      console.log(`     level 2 in IndexedDB ${changed ? Date.now() - changed + " ms after the record changed" : "as soon as seen"}`);
      check(stored.firstPlayedDate, "the stored record has no first-played date: " + JSON.stringify(stored));
      const home = await until(page, (p) => p.state === "Home" && p.buttons["Play Button"], "the home screen after CONTINUE");
      check(home.level === 2, `the home screen after CONTINUE is at level ${home.level}`);

      // Level 2, played.
      await tapButton(page, "Play Button");
      await until(page, (p) => p.state === "Playing", "play of level 2");
      await fireShots(page, 5, check);
      checkSoundOn(check, await soundState(page), "in level 2");
      await shot(page, "phone-level2.png");

      // A plain reload, as the player pulls the page down: nothing called
      // by the test, and the record comes back whole.
      page.lines.length = 0;
      await page.reload();
      await until(page, (p) => p.state === "Home" && p.buttons["Play Button"], "the home screen after the reload", 120000);
      check(page.lines.some((l) => l.includes("[PlayerDataManager] Player Data Loaded.")), "the record was not loaded after the reload");
      // A start opens at level 1 (the launch's rule); the level reached is
      // offered by the arrow.
      check((await probe(page)).level === 1, "the start after the reload is not at level 1");
      await tapButton(page, "Next Level");
      const chosen = await until(page, (p) => p.level === 2 && p.state === "Home" && p.buttons["Play Button"], "level 2 chosen");
      check(chosen.level === 2, "level 2 cannot be chosen after the reload");
      const after = await recordInIndexedDb(page, STORE);
      for (const field of Object.keys(stored).filter((k) => k !== "lastPlayedDate" && k !== "level"))
        check(JSON.stringify(after[field]) === JSON.stringify(stored[field]),
          `after the reload the record's ${field} is ${JSON.stringify(after[field])}, was ${JSON.stringify(stored[field])}`);
      // The page's close is the quit moment: the last-played date, saved as the page went.
      check(after.lastPlayedDate, "the quit moment at the reload left no last-played date: " + JSON.stringify(after));
      await page.close();
    });

  test("a plain reload right after the first start finds the record it saved", async (browser, url) => {
    const page = await openPhone(browser, url + `?fixed-dt=${FIXED_DT}`);
    await until(page, (p) => p.state === "Home" && p.buttons["Play Button"], "the home screen", 120000);
    check(page.lines.some((l) => l.includes("There is none saved playerdata")), "a fresh store already had a record");
    const first = await until(page, () => true, "the probe");
    let stored = null;
    for (const expired = waitLimit(page, 30000); !stored; await new Promise((r) => setTimeout(r, 20))) {
      stored = await recordInIndexedDb(page, STORE);
      check(stored || !(await expired()), "the first start's record never reached IndexedDB");
    }
    page.lines.length = 0;
    await page.reload();
    await until(page, (p) => p.state === "Home" && p.buttons["Play Button"], "the home screen after the reload", 120000);
    check(!page.lines.some((l) => l.includes("There is none saved playerdata")), "the reload found no record");
    const after = await recordInIndexedDb(page, STORE);
    check(after.firstPlayedDate === stored.firstPlayedDate,
      `the first-played date changed over the reload: ${stored.firstPlayedDate} -> ${after.firstPlayedDate}`);
    check((await probe(page)).level === first.level, "the level changed over the reload");
    await page.close();
  });

  test("30 shots in a row on a phone with sound on: each fired and heard, and the page goes on", async (browser, url) => {
    const page = await openPhone(browser, url + `?fixed-dt=${FIXED_DT}`);
    await tapButton(page, "Play Button", 120000);
    await until(page, (p) => p.state === "Playing", "play");
    const before = await soundState(page);
    await fireShots(page, 30, check);
    const p = await probe(page);
    check(p.shots === 30, `${p.shots} shots fired`);
    const frame = await framesRun(page);
    await afterFrames(page, 60);
    check((await framesRun(page)) >= frame + 60, "the page stopped drawing after the shots");
    const after = await soundState(page);
    checkSoundOn(check, after, "after 30 shots");
    check(after.started - before.started >= 30, `${after.started - before.started} sounds started for 30 shots`);
    await shot(page, "phone-30-shots.png");
    await page.close();
  });

  test("a phone player loses level 1, taps RETRY and plays again", async (browser, url) => {
    // Larger frames: the receivers go by sooner.
    const page = await openPhone(browser, url + "?fixed-dt=0.05");
    await tapButton(page, "Play Button", 120000);
    await until(page, (p) => p.state === "Playing", "play");
    // Nothing fired: every receiver left behind empty costs a heart.
    const died = await until(page, (p) => p.state === "Died" || p.state === "Cleared", "the end of the run", 300000);
    check(died.state === "Died", `a run with no shot ended ${died.state}`);
    await until(page, (p) => p.buttons["Retry Button"], "RETRY");
    await shot(page, "phone-fail.png");
    await tapButton(page, "Retry Button");
    const home = await until(page, (p) => p.state === "Home" && p.buttons["Play Button"], "home after RETRY");
    check(home.level === 1, `RETRY went home at level ${home.level}`);
    await tapButton(page, "Play Button");
    const again = await until(page, (p) => p.state === "Playing", "play after RETRY");
    check(again.hearts >= 1, "the new run has no hearts");
    await fireShots(page, 3, check);
    checkSoundOn(check, await soundState(page), "after RETRY");
    await page.close();
  });

  test("the pause button and a hidden tab pause play with the pause panel, and nothing resumes until RESUME", async (browser, url) => {
    const page = await openPhone(browser, url + `?fixed-dt=${FIXED_DT}`);
    await tapButton(page, "Play Button", 120000);
    await until(page, (p) => p.state === "Playing", "play");
    await fireShots(page, 1, check);
    checkSoundOn(check, await soundState(page), "in play");

    // The on-screen pause button: a tap there pauses, and fires nothing.
    const shotsBefore = (await probe(page)).shots;
    await tapButton(page, "Pause Button");
    const panel = await until(page, (p) => p.pausePanel && p.buttons["Resume Button"], "the pause panel");
    check(panel.paused && panel.shots === shotsBefore, "the pause button did not pause, or it fired: " + JSON.stringify(panel));
    await shot(page, "phone-pause-button.png");
    await tapButton(page, "Resume Button");
    await until(page, (p) => !p.paused && p.state === "Playing" && p.buttons["Pause Button"], "play after RESUME");
    check((await probe(page)).shots === shotsBefore, "the taps on the pause button and RESUME fired");

    const other = await browser.newPage();
    await other.goto(url + "empty");
    await other.bringToFront();
    await waitFor(page, () => document.visibilityState === "hidden", null, 10000);
    const hidden = await probe(page);
    check(hidden.paused && hidden.pausePanel, "the hidden game is not paused: " + JSON.stringify(hidden));
    const quiet = await soundState(page);
    check(quiet.contexts.every((c) => c === "suspended"), "the sound goes on in a hidden tab: " + JSON.stringify(quiet));

    await page.bringToFront();
    await waitFor(page, () => document.visibilityState === "visible", null, 10000);
    await other.close();
    const frame = await framesRun(page);
    await afterFrames(page, 60);
    const back = await probe(page);
    check(back.paused && back.pausePanel && back.buttons["Resume Button"],
      "back in front the game did not stay paused with RESUME offered: " + JSON.stringify(back));
    check((await soundState(page)).contexts.every((c) => c === "suspended"), "the sound came back before RESUME");
    check((await framesRun(page)) >= frame + 60, "the page does not draw after coming back");
    await shot(page, "phone-paused-after-tab.png");

    await tapButton(page, "Resume Button");
    const resumed = await until(page, (p) => !p.paused, "the game to resume");
    check(resumed.state === "Playing", "RESUME did not go back to play: " + JSON.stringify(resumed));
    await afterFrames(page, 10);
    checkSoundOn(check, await soundState(page), "after RESUME");
    await fireShots(page, 1, check);
    await page.close();
  });

  test("the vibration switch buzzes through the Vibration API, and a browser without one stays quiet", async (browser, url) => {
    const cases = [
      { name: "with the Vibration API", install: () => { navigator.vibrate = (p) => { (window.parcelBuzzes ||= []).push(p); return true; }; } },
      { name: "without it", install: () => { delete Navigator.prototype.vibrate; } },
    ];
    for (const c of cases) {
      const context = await browser.browser().createBrowserContext();
      const page = await openPhone(context, url + `?fixed-dt=${FIXED_DT}`,
        { before: async (p) => { await countSounds(p); await p.evaluateOnNewDocument(c.install); } });
      await tapButton(page, "Settings Button", 120000);
      await tapButton(page, "Vibration Button");  // off: no buzz
      await afterFrames(page, 10);
      await tapButton(page, "Vibration Button");  // on again: one light buzz
      await afterFrames(page, 10);
      const { buzzes, api } = await page.evaluate(() => ({ buzzes: window.parcelBuzzes || null, api: "vibrate" in navigator }));
      if (c.name.startsWith("with ")) check(JSON.stringify(buzzes) === "[20]", `${c.name}: the buzzes were ${JSON.stringify(buzzes)}`);
      else check(buzzes === null && !api, `${c.name}: something buzzed`);
      await context.close();
    }
  });
}
