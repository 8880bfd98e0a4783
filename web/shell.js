// The page around the game: sizes the canvas, shows a loading bar until the
// game draws its first frame, turns the URL's parameters into the program's
// flags, keeps the player store's folder in IndexedDB, and sends the log to
// the console one line per message.
"use strict";

// Width over height of the game's portrait screen.
const ASPECT = 540 / 960;
// Where the player store lives; mounted from IndexedDB before main runs.
const DATA_DIR = "/data";

const canvas = document.getElementById("canvas");
const loading = document.getElementById("loading");
const fill = loading.querySelector(".fill");
const statusLine = loading.querySelector(".status");

const rotateCard = document.getElementById("rotate");
const safeAreaBox = document.getElementById("safe-area");
// A phone or tablet: its primary pointer is a finger.
const touchScreen = window.matchMedia("(pointer: coarse)");

// The canvas fills a portrait viewport whatever its aspect (the game's
// camera and layout adapt to it). A landscape viewport shows the game's
// portrait rectangle in its middle on a desktop, and a card asking to turn
// the phone back on a touch screen, over the game, which is paused. The
// program's window makes its drawable the canvas's size times the device
// pixel ratio (capped by the quality preset).
let held = false;
let running = false;  // the program's functions can be called (after its start)
function layout() {
  const vw = window.innerWidth, vh = window.innerHeight;
  const landscape = vw > vh;
  let w = vw, h = vh;
  if (landscape && !touchScreen.matches) {
    w = Math.floor(h * ASPECT);
    if (w > vw) { w = vw; h = Math.floor(w / ASPECT); }
  }
  canvas.style.width = w + "px";
  canvas.style.height = h + "px";
  const hold = landscape && touchScreen.matches;
  rotateCard.hidden = !hold;
  if (!running) return;
  if (hold !== held) {
    held = hold;
    Module._parcel_pause(hold ? 1 : 0);
  }
  reportSafeArea(w, h);
}

// The safe-area insets as fractions of the canvas, for the game's layout.
function reportSafeArea(w, h) {
  const box = getComputedStyle(safeAreaBox), px = (name) => parseFloat(box[name]) || 0;
  const rect = canvas.getBoundingClientRect();
  // Only what covers the canvas counts: a pillarboxed canvas lies clear of the edges.
  const left = Math.max(0, px("paddingLeft") - rect.left), right = Math.max(0, px("paddingRight") - (window.innerWidth - rect.right));
  const top = Math.max(0, px("paddingTop") - rect.top), bottom = Math.max(0, px("paddingBottom") - (window.innerHeight - rect.bottom));
  Module._parcel_set_safe_insets(left / w, top / h, right / w, bottom / h);
}

// Registered before the program's own resize handler, so it sees the new size.
window.addEventListener("resize", layout);
touchScreen.addEventListener("change", layout);
window.parcelLayout = layout;

// A press or touch on the page outside the canvas (the bars beside a
// pillarboxed canvas) reaches the game as if it had started on the canvas's
// nearest edge; the rest of the gesture follows, wherever it goes.
function forwardToCanvas(event) {
  if (event.target === canvas || !event.isTrusted || rotateCard.contains(event.target) || loading.contains(event.target)) return;
  const r = canvas.getBoundingClientRect();
  const clamp = (x, y) => ({ clientX: Math.min(Math.max(x, r.left), r.right - 1), clientY: Math.min(Math.max(y, r.top), r.bottom - 1) });
  let copy;
  if (event.type.startsWith("touch")) {
    const touches = (list) => Array.from(list, (t) => new Touch({ identifier: t.identifier, target: canvas, ...clamp(t.clientX, t.clientY) }));
    copy = new TouchEvent(event.type, { bubbles: true, cancelable: true, touches: touches(event.touches),
      targetTouches: touches(event.touches), changedTouches: touches(event.changedTouches) });
  } else {
    copy = new MouseEvent(event.type, { bubbles: true, cancelable: true, button: event.button, buttons: event.buttons,
      ...clamp(event.clientX, event.clientY) });
  }
  event.preventDefault();
  canvas.dispatchEvent(copy);
}
// (The program hears mouse releases on the whole document already.)
for (const type of ["touchstart", "touchmove", "touchend", "touchcancel", "mousedown", "mousemove"])
  document.addEventListener(type, forwardToCanvas, { passive: false });

function setProgress(fraction, text) {
  fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  if (text) statusLine.textContent = text;
}

function fail(text) {
  loading.style.display = "";
  loading.classList.add("failed");
  statusLine.textContent = text;
}

// The program takes the store's folder and the address's query, whose
// parameters are the desktop's flags without the dashes (?level=3,
// ?autoplay=idle, ?fixed-dt=S) and are checked as the desktop checks its
// command line. The page keeps what is its own: the analytics collector's
// address and key, and the replay's URL, whose recording it fetches to a file.
const PAGE_PARAMETERS = ["ga-url", "ga-game-key"];
const REPLAY_FILE = "/tmp/replay.rec";
function programArguments(search) {
  const parts = search.replace(/^\?/, "").split("&").filter((part) => part !== "").flatMap((part) => {
    let name = part.split("=")[0];
    try { name = decodeURIComponent(name.replace(/\+/g, " ")); } catch (e) { return [part]; }  // the program refuses it
    if (PAGE_PARAMETERS.includes(name)) return [];
    if (name === "replay" && part.includes("=")) return ["replay=" + encodeURIComponent(REPLAY_FILE)];
    return [part];
  });
  return [DATA_DIR + "/parcel-drive", "?" + parts.join("&")];
}

const params = new URLSearchParams(location.search);
let storeSaving = false, storeAgain = false, storeStamp = 0;
window.parcelStoreSaves = 0;  // completed saves, for tests

// The newest change time of any file under the store's folder.
function storeChangeStamp() {
  let newest = 0;
  const walk = (path) => {
    for (const name of FS.readdir(path)) {
      if (name === "." || name === "..") continue;
      const full = path + "/" + name, st = FS.stat(full);
      newest = Math.max(newest, st.mtime.getTime(), st.ctime.getTime());
      if (FS.isDir(st.mode)) walk(full);
    }
  };
  walk(DATA_DIR);
  return newest;
}

// Writes the store's folder to IndexedDB; a save asked for during one runs after it.
function parcelSaveStore() {
  if (storeSaving) { storeAgain = true; return; }
  storeSaving = true;
  FS.syncfs(false, (err) => {
    storeSaving = false;
    if (err) console.error("[Store] Could not save the player store to IndexedDB: " + err);
    else window.parcelStoreSaves++;
    if (storeAgain) { storeAgain = false; parcelSaveStore(); }
  });
}
window.parcelSaveStore = parcelSaveStore;

// The application's quit moment (the record is saved), then the store's
// folder to IndexedDB.
function parcelQuit() {
  if (Module._parcel_quit) Module._parcel_quit();
  parcelSaveStore();
}
window.parcelQuit = parcelQuit;

// Once the game is on screen (so the first download has the link to itself),
// the service worker (sw.js) keeps every file of the game for offline play;
// window.parcelOfflineReady is set when it holds them all.
function keepForOffline() {
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("sw.js").then(() => navigator.serviceWorker.ready)
    .then(() => { window.parcelOfflineReady = true; })
    .catch((e) => console.warn("[Page] The game cannot be kept for offline play: " + e.message));
}

function parcelFirstFrame() {
  window.parcelFirstFrameMs = performance.now();
  loading.style.display = "none";
  keepForOffline();
}
window.parcelFirstFrame = parcelFirstFrame;

// Each write to the store commits its own transaction to a file under
// DATA_DIR; a changed folder is saved within a quarter of a second.
function watchStore() {
  setInterval(() => {
    const stamp = storeChangeStamp();
    if (stamp !== storeStamp) { storeStamp = stamp; parcelSaveStore(); }
  }, 250);
  document.addEventListener("visibilitychange", () => { if (document.hidden) parcelSaveStore(); });
  window.addEventListener("pagehide", parcelQuit);
}

// The log: the engine writes whole lines; each becomes one console message.
function logLine(method) {
  return (text) => console[method](text);
}

var Module = {
  canvas,
  arguments: programArguments(location.search),
  print: logLine("log"),
  printErr: logLine("error"),
  setStatus(text) {
    // "Downloading data... (done/total)" while the packed assets arrive.
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) setProgress(0.1 + 0.8 * (Number(m[1]) / Number(m[2])), "Loading…");
    else if (text) setProgress(0.9, text);
  },
  preRun: [() => {
    // The collector's address and game key may come with the page's address,
    // read as the desktop reads its environment. A secret key never does: it
    // can come only from analytics.json in the store.
    for (const [name, variable] of [["ga-url", "PARCEL_GA_URL"], ["ga-game-key", "PARCEL_GA_GAME_KEY"]])
      if (params.has(name)) ENV[variable] = params.get(name);
    FS.mkdir(DATA_DIR);
    FS.mount(IDBFS, {}, DATA_DIR);
    addRunDependency("store");
    FS.syncfs(true, (err) => {
      if (err) console.error("[Store] Could not read the player store from IndexedDB: " + err);
      storeStamp = storeChangeStamp();
      removeRunDependency("store");
    });
    if (params.get("replay")) {
      addRunDependency("replay");
      fetch(params.get("replay")).then((r) => {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.arrayBuffer();
      }).then((data) => {
        FS.mkdirTree("/tmp");
        FS.writeFile(REPLAY_FILE, new Uint8Array(data));
      }).catch((e) => {
        console.error("parcel: cannot fetch the replay " + params.get("replay") + ": " + e.message);
      }).finally(() => removeRunDependency("replay"));
    }
  }],
  postRun: [watchStore, () => { running = true; layout(); }],
  onAbort(what) { fail("The game stopped: " + what); },
  onExit(code) { if (code !== 0) fail("The game could not start (exit code " + code + "); see the console."); },
};
window.Module = Module;
layout();
setProgress(0.05);
