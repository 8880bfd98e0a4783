// The page around the game: sizes the canvas, shows a loading bar until the
// game draws its first frame, turns the URL's parameters into the program's
// flags, keeps the player store's folder in IndexedDB, sends the log to the
// console one line per message, and shows why when the game cannot start or
// stops: in the player's language, never a page that just stays black.
"use strict";

// Width over height of the game's portrait screen.
const ASPECT = 540 / 960;
// Where the player store lives; mounted from IndexedDB before main runs.
const DATA_DIR = "/data";

const canvas = document.getElementById("canvas");
const loading = document.getElementById("loading");
const fill = loading.querySelector(".fill");
const statusLine = loading.querySelector(".status");
window.parcelFailure = null;  // { kind, message, reason } once the game cannot go on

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
  if (window.parcelFailure) return;  // the failure stays shown
  fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  if (text) statusLine.textContent = text;
}

// What the page says when the game cannot go on, in the twelve languages of
// the game; the reason itself is the program's own line, shown beneath.
const FAILURES = {
  webgl: ["This browser cannot show WebGL 2", "이 브라우저는 WebGL 2를 표시할 수 없습니다", "此浏览器无法显示 WebGL 2",
    "此瀏覽器無法顯示 WebGL 2", "このブラウザーは WebGL 2 を表示できません", "Ce navigateur ne peut pas afficher WebGL 2",
    "Dieser Browser kann WebGL 2 nicht darstellen", "Este navegador no puede mostrar WebGL 2",
    "Este navegador não consegue mostrar WebGL 2", "Questo browser non può mostrare WebGL 2",
    "Этот браузер не может показать WebGL 2", "لا يستطيع هذا المتصفح عرض WebGL 2"],
  address: ["The game cannot start with this address", "이 주소로는 게임을 시작할 수 없습니다", "无法用此地址启动游戏",
    "無法用此網址啟動遊戲", "このアドレスではゲームを開始できません", "Le jeu ne peut pas démarrer avec cette adresse",
    "Mit dieser Adresse kann das Spiel nicht starten", "El juego no puede iniciarse con esta dirección",
    "O jogo não pode iniciar com este endereço", "Il gioco non può partire con questo indirizzo",
    "Игра не может запуститься с этим адресом", "لا يمكن تشغيل اللعبة بهذا العنوان"],
  replay: ["The replay could not be loaded", "리플레이를 불러올 수 없습니다", "无法加载回放", "無法載入重播",
    "リプレイを読み込めませんでした", "Le replay n’a pas pu être chargé", "Die Aufzeichnung konnte nicht geladen werden",
    "No se pudo cargar la repetición", "Não foi possível carregar a repetição", "Impossibile caricare il replay",
    "Не удалось загрузить повтор", "تعذّر تحميل الإعادة"],
  start: ["The game could not start", "게임을 시작할 수 없습니다", "游戏无法启动", "遊戲無法啟動",
    "ゲームを開始できませんでした", "Le jeu n’a pas pu démarrer", "Das Spiel konnte nicht starten",
    "El juego no pudo iniciarse", "O jogo não pôde iniciar", "Il gioco non è potuto partire",
    "Не удалось запустить игру", "تعذّر تشغيل اللعبة"],
  crash: ["The game stopped because of an error", "오류로 인해 게임이 멈췄습니다", "游戏因错误而停止", "遊戲因錯誤而停止",
    "エラーのためゲームが停止しました", "Le jeu s’est arrêté à cause d’une erreur",
    "Das Spiel wurde wegen eines Fehlers angehalten", "El juego se detuvo por un error", "O jogo parou devido a um erro",
    "Il gioco si è fermato a causa di un errore", "Игра остановилась из-за ошибки", "توقفت اللعبة بسبب خطأ"],
  reload: ["Reload", "새로 고침", "重新加载", "重新載入", "再読み込み", "Recharger", "Neu laden", "Recargar", "Recarregar",
    "Ricarica", "Перезагрузить", "إعادة التحميل"],
};
// The game's language order (English, Korean, Simplified and Traditional
// Chinese, Japanese, French, German, Spanish, Portuguese, Italian, Russian,
// Arabic) chosen from the browser's languages, as the game chooses it.
function playerLanguage() {
  for (const tag of navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"]) {
    const t = String(tag).toLowerCase();
    if (t.startsWith("zh")) return /hant|tw|hk|mo/.test(t) ? 3 : 2;
    const i = ["en", "ko", "", "", "ja", "fr", "de", "es", "pt", "it", "ru", "ar"].indexOf(t.split("-")[0]);
    if (i >= 0) return i;
  }
  return 0;
}

// The failure state: the loading panel turns red, says what happened in the
// player's language with the reason beneath, and offers a reload. The first
// failure is the one shown; the game's frames and sound stop with it.
function fail(kind, reason) {
  if (window.parcelFailure) return;
  const lang = playerLanguage(), message = (FAILURES[kind] || FAILURES.start)[lang];
  window.parcelFailure = { kind, message, reason: String(reason || "") };
  try { if (typeof Browser !== "undefined") Browser.mainLoop.pause(); } catch (e) { /* not started */ }
  try { for (const c of Object.values((typeof AL !== "undefined" && AL.contexts) || {})) if (c && c.audioCtx) c.audioCtx.suspend(); } catch (e) { /* no sound */ }
  loading.style.display = "";
  loading.classList.add("failed");
  loading.dir = lang === 11 ? "rtl" : "ltr";
  fill.style.width = "100%";
  statusLine.textContent = message;
  const why = document.createElement("div");
  why.className = "reason";
  why.dir = "ltr";
  why.textContent = window.parcelFailure.reason;
  const again = document.createElement("button");
  again.textContent = FAILURES.reload[lang];
  again.addEventListener("click", () => location.reload());
  loading.append(why, again);
}
window.parcelFail = fail;

// Nothing that goes wrong in the page is silent: an uncaught error or a
// rejected promise stops the game and shows why.
window.addEventListener("error", (e) => fail("crash", String((e.error && e.error.stack) || e.message).split("\n").slice(0, 2).join(" ")));
window.addEventListener("unhandledrejection", (e) => fail("crash", e.reason && e.reason.message ? e.reason.message : e.reason));

// The game draws with WebGL 2: a browser without it is told so before the
// program is even downloaded.
function hasWebGl2() {
  try { return !!document.createElement("canvas").getContext("webgl2"); } catch (e) { return false; }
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
window.parcelStoreSaves = 0;  // writes of the store's folder that IndexedDB completed, for tests

// The store's folder, kept in IndexedDB. After the first read the database
// stays open and the page knows what it holds (path -> change time), so a
// save issues every write at once, in one transaction, inside the call: a
// save made as the page is hidden or closed is handed to the browser before
// the page goes.
let storeDb = null, storeRemote = null;

// Path -> change time of every file and folder under the store's folder.
function storeLocalEntries() {
  const entries = {};
  const walk = (path) => {
    for (const name of FS.readdir(path)) {
      if (name === "." || name === "..") continue;
      const full = path + "/" + name, st = FS.stat(full);
      entries[full] = st.mtime.getTime();
      if (FS.isDir(st.mode)) walk(full);
    }
  };
  walk(DATA_DIR);
  return entries;
}

// Writes what changed in the store's folder since the last save to IndexedDB.
function parcelSaveStore() {
  if (!storeDb || !storeRemote) {
    // Not read yet, or a write failed and what the database holds is unknown:
    // the library's own full comparison.
    FS.syncfs(false, (err) => {
      if (err) console.error("[Store] Could not save the player store to IndexedDB: " + err);
      else { window.parcelStoreSaves++; rememberStore(); }
    });
    return;
  }
  const local = storeLocalEntries();
  const changed = Object.keys(local).filter((p) => storeRemote[p] !== local[p]).sort();
  const removed = Object.keys(storeRemote).filter((p) => !(p in local)).sort().reverse();
  if (!changed.length && !removed.length) return;
  let tx;
  try {
    tx = storeDb.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    const files = tx.objectStore(IDBFS.DB_STORE_NAME);
    for (const path of changed)
      IDBFS.loadLocalEntry(path, (err, entry) => { if (err) throw err; files.put(entry, path); });
    for (const path of removed) files.delete(path);
  } catch (e) {
    storeRemote = null;
    console.error("[Store] Could not save the player store to IndexedDB: " + e);
    return;
  }
  // A file changed again within the same millisecond would keep its change
  // time: one written this millisecond is written once more next time.
  const now = Date.now();
  for (const path of changed) if (local[path] >= now - 1) local[path] = NaN;
  storeRemote = local;
  tx.oncomplete = () => { window.parcelStoreSaves++; };
  tx.onabort = () => {
    storeRemote = null;
    console.error("[Store] Could not save the player store to IndexedDB: " + (tx.error || "the write was aborted"));
  };
  if (tx.commit) tx.commit();  // no need to wait for the next task
}
window.parcelSaveStore = parcelSaveStore;

// After a full read or write the database holds what the folder holds.
function rememberStore() {
  storeDb = IDBFS.dbs[DATA_DIR] || null;
  storeRemote = storeDb ? storeLocalEntries() : null;
}

// The application's quit moment (the record is saved with its last-played
// date), then the store's folder to IndexedDB.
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

// The program saves the record as soon as it changes and asks for the folder
// to be written; a folder changed by anything else is saved within a
// quarter of a second, and at once when the page is hidden or left.
function watchStore() {
  setInterval(parcelSaveStore, 250);
  document.addEventListener("visibilitychange", () => { if (document.hidden) parcelSaveStore(); });
  window.addEventListener("pagehide", parcelQuit);
  // Back from the browser's page cache after the quit moment: a fresh start.
  window.addEventListener("pageshow", (e) => { if (e.persisted) location.reload(); });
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
      else rememberStore();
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
        removeRunDependency("replay");
      }).catch((e) => {
        // The run waits for the replay for good: it cannot start without it.
        console.error("parcel: cannot fetch the replay " + params.get("replay") + ": " + e.message);
        fail("replay", params.get("replay") + ": " + e.message);
      });
    }
  }],
  postRun: [watchStore, () => { running = true; layout(); }],
  onAbort(what) { fail("crash", what); },
  onExit(code) { if (code !== 0) fail("start", "exit code " + code); },
};
window.Module = Module;
layout();
setProgress(0.05);

// The program reports a failed start itself (the runtime stays alive, so
// there is no exit to see): code 2 for what the address asked for, any other
// for the rest.
window.parcelStartFailed = (code, reason) => fail(code === 2 ? "address" : "start", reason);

if (hasWebGl2()) {
  const program = document.createElement("script");
  program.src = "parcel.js";
  program.async = true;
  program.onerror = () => fail("start", "parcel.js could not be loaded");
  document.body.appendChild(program);
} else {
  fail("webgl", "WebGL 2 is not available in this browser (canvas.getContext(\"webgl2\") gave none).");
}
