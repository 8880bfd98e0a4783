// When the game cannot start or stops, the page says so in the player's
// language, with the program's reason beneath: never a black page that says
// "Running…" for ever.
import path from "node:path";
import { launch, openPage, waitFor, tap, PHONE } from "./harness.mjs";

// What the page shows once it has failed.
async function failureShown(page, timeoutMs = 60000) {
  await waitFor(page, () => !!window.parcelFailure, null, timeoutMs);
  return page.evaluate(() => {
    const box = document.getElementById("loading"), r = box.getBoundingClientRect();
    return {
      ...window.parcelFailure,
      text: box.innerText,
      shown: getComputedStyle(box).display !== "none" && r.width > 0 && r.height > 0,
      running: typeof Browser !== "undefined" && !!Browser.mainLoop.func && Browser.mainLoop.scheduler !== null,
    };
  });
}

// Only the program's own console lines may be errors on a page that fails
// as expected; an uncaught error is still a fault.
const consoleLines = /^(?!uncaught: )/;

export default function ({ test, check, shots, FIXED_DT }) {
  test("a start-up failure shows its reason in the page, in the player's language", async (browser, url) => {
    const cases = [
      { query: "?scene=NoSuchScene", kind: "start", message: "The game could not start", reason: /NoSuchScene/ },
      { query: "?fixed-dt=0", kind: "address", message: "The game cannot start with this address", reason: /fixed-dt/ },
      { query: "?fixed-dt=soon", kind: "address", message: "The game cannot start with this address", reason: /fixed-dt/ },
      { query: "?frames=0", kind: "address", message: "The game cannot start with this address", reason: /frames/ },
      { query: "?frames=-3", kind: "address", message: "The game cannot start with this address", reason: /frames/ },
      { query: "?headless", kind: "address", message: "The game cannot start with this address", reason: /headless/ },
      { query: "?replay=/no-such.rec", kind: "replay", message: "The replay could not be loaded", reason: /HTTP 404/ },
      { query: "?replay=/index.html", kind: "address", message: "The game cannot start with this address", reason: /replay|record/i },
      // A Russian phone reads it in Russian.
      { query: "?scene=NoSuchScene", lang: "ru-RU", kind: "start", message: "Не удалось запустить игру", reason: /NoSuchScene/ },
    ];
    for (const c of cases) {
      const before = c.lang ? (p) => p.evaluateOnNewDocument((l) => {
        Object.defineProperty(navigator, "languages", { get: () => [l] });
        Object.defineProperty(navigator, "language", { get: () => l });
      }, c.lang) : null;
      const page = await openPage(browser, url + c.query, { viewport: PHONE, expect: [consoleLines], before });
      const shown = await failureShown(page);
      const what = `${c.query}${c.lang ? " in " + c.lang : ""}`;
      check(shown.kind === c.kind, `${what}: a failure of kind ${shown.kind}, not ${c.kind}`);
      check(shown.shown && shown.text.includes(c.message), `${what}: the page shows ${JSON.stringify(shown.text)}`);
      check(c.reason.test(shown.reason) && shown.text.includes(shown.reason), `${what}: the reason shown is ${JSON.stringify(shown.reason)}`);
      check(!/Running/.test(shown.text), `${what}: the page still says it is running`);
      check(!shown.running, `${what}: frames still run after the failure`);
      await page.close();
    }
  });

  test("a browser without WebGL 2 is told so, and the program is not even downloaded", async (_browser, url) => {
    const plain = await launch(["--disable-webgl2"]);
    try {
      const context = await plain.createBrowserContext();
      const page = await openPage(context, url, { viewport: PHONE });
      const fetched = [];
      page.on("request", (r) => fetched.push(r.url()));
      const shown = await failureShown(page, 30000);
      check(shown.kind === "webgl" && shown.text.includes("This browser cannot show WebGL 2"),
        "without WebGL 2 the page shows " + JSON.stringify(shown.text));
      await page.screenshot({ path: path.join(shots, "startup-no-webgl2.png") });
      check(!(await page.evaluate(() => typeof Module._main === "function")), "the program was loaded anyway");
      check(!fetched.some((u) => /parcel\.(js|wasm|data)/.test(u)), "the program was fetched: " + fetched.join(" "));
      await context.close();
    } finally {
      await plain.close();
    }
  });

  test("an uncaught error during play stops the game and shows it, with its reason", async (browser, url) => {
    // On a fixed frame time, as every page that taps: a button takes a tap of
    // at most half a second of game time, longer than a frame of a busy machine.
    const page = await openPage(browser, url + `?fixed-dt=${FIXED_DT}`, { viewport: PHONE, expect: [/planted fault/] });
    await waitFor(page, () => window.parcelProbe && !!window.parcelProbe().buttons["Play Button"], null, 120000);
    // The browser's mixer fails in the middle of a frame, as a broken sound call would.
    await page.evaluate(() => {
      AL.setSourceState = () => { throw new TypeError("planted fault in the mixer"); };
    });
    const seen = await page.evaluate(() => window.parcelProbe()), b = seen.buttons["Play Button"];
    check(b, "no PLAY button to press");
    const r = await page.evaluate(() => { const c = Module.canvas.getBoundingClientRect(); return [c.left, c.top, c.width]; });
    const k = r[2] / seen.screen.width;
    await tap(page, r[0] + (b.x + b.width / 2) * k, r[1] + (b.y + b.height / 2) * k);
    const shown = await failureShown(page, 30000).catch(async (e) => {
      throw new Error(`${e.message}; the game after the tap: ` + JSON.stringify(await page.evaluate(() => window.parcelProbe())));
    });
    check(shown.kind === "crash" && shown.text.includes("The game stopped because of an error"),
      "the page shows " + JSON.stringify(shown.text));
    check(/planted fault/.test(shown.reason), "the reason shown is " + JSON.stringify(shown.reason));
    check(!shown.running, "frames go on after the error");
    await page.screenshot({ path: path.join(shots, "phone-crash.png") });
    await page.close();
  });
}
