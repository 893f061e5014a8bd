// What the web tests share: the site served by the pack's own server (web/serve.py),
// Debian's Chromium driven headless through the DevTools protocol (puppeteer-core, which
// downloads no browser), and a program's page seen as a user sees it: its window, clicks
// and taps at the window's own coordinates (the windows' design places, wherever
// and at whatever scale the page shows the window), its pixels and screenshots.
//
//   const site = await startSite();            // SITE: the folder (build-web/site)
//   const browser = await launchBrowser();     // { engine: "firefox" | "webkit" } too
//   const program = await openProgram(browser, site, "kobaru.html");
//   await program.waitForWindow();              // the program's main window is up
//   await program.clickAt(60, 40);              // a real click at window coordinates
//   const colour = await program.pixelAt(5, 5); // [r, g, b] as drawn on the screen
//   const text = await program.copyText(300, 180); // a text box's text, copied as a user does
//   await program.screenshot("kobaru");          // SHOTS/kobaru.png
//   const box = await program.waitForBox();      // a message box up (its caption, text, buttons)
//   await program.clickButton(box, "OK");        // a real click on one of its buttons
//
// A page may be opened on any screen: openProgram(browser, site, page, { width, height,
// deviceScaleFactor, hasTouch }) (a tablet: hasTouch, whose taps are tapAt, longPressAt,
// doubleTapAt), and the screen changed while it is up: program.setScreen({ width, ... }).
//
// Environment: SITE (required), SHOTS (where screenshots go; none taken when unset),
// CHROMIUM (default /usr/bin/chromium), FIREFOX (/usr/bin/firefox-esr), WEBKIT_DRIVER and
// MINIBROWSER (webkit.js), HORORO_DISPLAY_FROM (the first X display tried, 120).
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";

import { MINIBROWSER, WEBKIT_DRIVER, launchWebKit } from "./webkit.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const server = path.join(here, "..", "serve.py");

// How long a page may take to bring up its program's window (a first visit compiles
// the module; a slow CI machine does that slowly).
export const WINDOW_TIMEOUT_MS = 60000;

// Serves SITE on a free port of 127.0.0.1; { address, requests, close() }. With
// { log: true } the server's log is read: `requests` then holds every answer sent,
// { method, path, status, bytes } (bytes: all it took on the wire, headers and body).
export async function startSite(site = process.env.SITE, { log = false } = {}) {
  if (!site) throw new Error("SITE must name the site's folder (build-web/site)");
  const child = spawn("/usr/bin/python3", [server, site, "--port", "0", ...(log ? [] : ["--quiet"])], {
    stdio: ["ignore", "pipe", log ? "pipe" : "inherit"],
  });
  const requests = [];
  if (log) {
    let pending = "";
    child.stderr.on("data", (data) => {
      const lines = (pending + data).split("\n");
      pending = lines.pop();
      for (const line of lines) {
        const m = line.match(/"(\S+) (\S+) [^"]*" (\d{3}) (\d+)$/);
        if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]), bytes: Number(m[4]) });
      }
    });
  }
  const address = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (data) => {
      out += data;
      const line = out.split("\n")[0];
      if (out.includes("\n")) resolve(line.trim());
    });
    child.once("exit", (code) => reject(new Error(`the site's server ended (${code}) before it listened`)));
  });
  return {
    address,
    requests,
    close: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once("exit", resolve);
        child.kill();
      }),
  };
}

// The browser engines the pages are tried in: Debian's Chromium (every test's), Firefox
// ESR (Gecko) and WebKitGTK (Safari's engine, through its WebDriver). Firefox draws no
// WebGL when headless on Linux, and WebKitGTK has no headless mode here: both show
// their windows on a private X server (Xvfb) of their own.
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
const XVFB = "/usr/bin/Xvfb";
const ENGINE_NEEDS = {
  chromium: [[CHROMIUM, "chromium"]],
  firefox: [[FIREFOX, "firefox-esr"], [XVFB, "xvfb"]],
  webkit: [[WEBKIT_DRIVER, "webkit2gtk-driver"], [MINIBROWSER, "libwebkit2gtk-4.1-0"], [XVFB, "xvfb"]],
};
export const ENGINES = Object.keys(ENGINE_NEEDS);

// Why `engine` cannot run here (what is not installed), or null when it can.
export function engineMissing(engine) {
  const missing = ENGINE_NEEDS[engine].filter(([file]) => !fs.existsSync(file));
  return missing.length ? `${missing.map(([file, pkg]) => `${file} (${pkg})`).join(", ")} not installed` : null;
}

function ended(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once("exit", resolve);
    child.kill();
  });
}

// A private X server on the first free display from HORORO_DISPLAY_FROM (default :120,
// as scripts/xvfb.sh); { display, close() }.
export async function startXvfb() {
  const from = Number(process.env.HORORO_DISPLAY_FROM || 120);
  for (let n = from; n < from + 80; n++) {
    const socket = `/tmp/.X11-unix/X${n}`;
    if (fs.existsSync(`/tmp/.X${n}-lock`) || fs.existsSync(socket)) continue;
    const child = spawn(XVFB, [`:${n}`, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"], { stdio: "ignore" });
    // Up once its socket is there; gone at once when another took the display meanwhile.
    const up = await new Promise((resolve) => {
      const started = Date.now();
      const poll = setInterval(() => {
        if (fs.existsSync(socket) || child.exitCode !== null || Date.now() - started > 10000) {
          clearInterval(poll);
          resolve(fs.existsSync(socket) && child.exitCode === null);
        }
      }, 50);
    });
    if (up) return { display: `:${n}`, close: () => ended(child) };
    await ended(child);
  }
  throw new Error(`no free X display from :${from}`);
}

// A browser of `engine` (default Chromium, headless) in a profile of its own that is
// removed on close, as puppeteer's Browser (WebKit: see webkit.js).
export async function launchBrowser({ engine = "chromium", args = [] } = {}) {
  if (engine === "webkit") {
    const xvfb = await startXvfb();
    try {
      const browser = await launchWebKit({ display: xvfb.display });
      const close = browser.close;
      browser.close = async () => {
        await close();
        await xvfb.close();
      };
      return browser;
    } catch (error) {
      await xvfb.close();
      throw error;
    }
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `hororo-${engine}-`));
  let browser;
  let xvfb = null;
  if (engine === "firefox") {
    xvfb = await startXvfb();
    try {
      browser = await puppeteer.launch({
        browser: "firefox",
        executablePath: FIREFOX,
        headless: false,
        userDataDir: profile,
        env: { ...process.env, DISPLAY: xvfb.display },
        args,
      });
    } catch (error) {
      await xvfb.close();
      throw error;
    }
  } else {
    const flags = [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // Screenshots in the colours drawn, not converted for a display's profile.
      "--force-color-profile=srgb",
      // Sound only after the page's first tap or key, as a desktop browser has it. (Its
      // "user-gesture-required" holds Web Audio back in cross-origin frames only.)
      "--autoplay-policy=document-user-activation-required",
      ...args,
    ];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      userDataDir: profile,
      args: flags,
    });
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await xvfb?.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A program's page: `page` is the site's file ("index.html" for the launcher).
// `initScripts` run in the page before any of its own scripts (on every page it opens);
// recordClipboard is always among them.
export async function openProgram(
  browser,
  site,
  page,
  { width = 1024, height = 800, deviceScaleFactor = 1, hasTouch = false, initScripts = [] } = {},
) {
  const tab = await browser.newPage();
  // WebKit's WebDriver gives a page neither another pixel ratio nor a touch screen: it
  // refuses them (webkit.js) rather than open the page on another screen than asked.
  await tab.setViewport({ width, height, deviceScaleFactor, hasTouch });
  // WebKit's WebDriver runs no script before a page's own: nothing is recorded there.
  if (tab.evaluateOnNewDocument)
    for (const script of [recordClipboard, ...initScripts]) await tab.evaluateOnNewDocument(script);
  else if (initScripts.length) throw new Error("this engine runs no script before a page's own");
  const program = new ProgramPage(tab);
  await tab.goto(site.address + page);
  return program;
}

// What a test file of one engine shares: the site served and a Chromium up for all its
// tests (from before the first to after the last), and a page of the site opened in it:
//
//   const pack = servedPack();
//   const program = await pack.open("kobaru.html", { width: 1366, height: 655 });
export function servedPack() {
  let site;
  let browser;
  before(async () => {
    site = await startSite();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await site?.close();
  });
  return { open: (page, options) => openProgram(browser, site, page, options) };
}

// Keeps the texts the page puts on the clipboard (window.hororoClipboard), as a user
// who copies them would find them there.
export function recordClipboard() {
  window.hororoClipboard = [];
  const clipboard = navigator.clipboard;
  if (!clipboard) return;
  const write = clipboard.write.bind(clipboard);
  clipboard.write = async (items) => {
    for (const item of items)
      if (item.types.includes("text/plain")) window.hororoClipboard.push(await (await item.getType("text/plain")).text());
    return write(items);
  };
  const writeText = clipboard.writeText.bind(clipboard);
  clipboard.writeText = (text) => {
    window.hororoClipboard.push(text);
    return writeText(text);
  };
}

export class ProgramPage {
  constructor(tab) {
    this.tab = tab;
    // What the page wrote to its console and the errors it raised, for failing tests to show.
    this.console = [];
    tab.on("console", (message) => this.console.push(`${message.type()}: ${message.text()}`));
    tab.on("pageerror", (error) => this.console.push(`page error: ${error.message}`));
  }

  // Runs a function in the page and returns its result (awaited, as JSON values). Unlike
  // puppeteer's evaluate, which runs as if the user had just acted, the page gets no user
  // activation from it: what the browser allows only after a tap or key (sound) stays
  // as the page's own taps and keys leave it. (In Firefox and WebKit, which speak no
  // DevTools protocol, through their own protocols' scripts: the sound tests are
  // Chromium's.)
  async evaluate(fn, ...args) {
    if (this.cdp === undefined) this.cdp = (await this.tab.createCDPSession?.().catch(() => null)) ?? null;
    if (!this.cdp) return this.tab.evaluate(fn, ...args);
    const { result, exceptionDetails } = await this.cdp.send("Runtime.evaluate", {
      expression: `(${fn})(...${JSON.stringify(args)})`,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails)
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // The page's own account of itself (web/hororo.js): program, state, window, failure.
  async state() {
    return this.evaluate(() => {
      const { program, state, window: shown, place, screen, failure } = window.hororo || {};
      return { program, state, window: shown, place, screen, failure, title: document.title, path: location.pathname };
    });
  }

  // Waits until the page's program has shown its main window and the window is drawn;
  // returns the page's state. Fails with what the page said when it does not come up.
  async waitForWindow({ timeout = WINDOW_TIMEOUT_MS } = {}) {
    const ready = () => window.hororo && (window.hororo.state === "shown" || window.hororo.state === "failed");
    // A page on its way in has no context to ask for a moment: asked again.
    const shown = () => this.evaluate(ready).catch(() => false);
    for (const end = Date.now() + timeout; !(await shown()); ) {
      if (Date.now() > end)
        throw new Error(`no window within ${timeout} ms: ${JSON.stringify(await this.state())}\n${this.log()}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const state = await this.state();
    if (state.state !== "shown") throw new Error(`the program failed: ${state.failure}\n${this.log()}`);
    await this.settle();
    return this.state();
  }

  // The windows the program shows (web/hororo.js): each {caption, main, active, modal,
  // client, frame} with its places on the screen (clickOnScreen, pixelOnScreen); a
  // message box also has its text and buttons [{text, rect}].
  async windows() {
    return this.tab.evaluate(() => (window.hororo ? window.hororo.windows : []));
  }

  // Waits until `test(windows)` gives something true, and returns that; fails with the
  // windows shown when it does not come within `timeout`.
  async waitForWindows(test, { timeout = 10000, what = "the windows awaited" } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const windows = await this.windows();
      const found = test(windows);
      if (found) {
        await this.settle();
        return found;
      }
      if (Date.now() > end) throw new Error(`${what} did not come: ${JSON.stringify(windows)}\n${this.log()}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // Waits for the one message box up (a box waits its turn behind the one that is up)
  // and returns it.
  async waitForBox(options = {}) {
    return this.waitForWindows(
      (windows) => {
        const boxes = windows.filter((w) => w.text !== undefined);
        return boxes.length === 1 ? boxes[0] : null;
      },
      { what: "a message box", ...options },
    );
  }

  // Waits until the program shows no message box and only the windows captioned
  // `captions` (in any order).
  async waitForOnly(captions, options = {}) {
    const wanted = [...captions].sort();
    return this.waitForWindows(
      (windows) => JSON.stringify(windows.map((w) => w.caption).sort()) === JSON.stringify(wanted) && windows,
      { what: `the windows ${wanted.join(", ")} alone`, ...options },
    );
  }

  // A real click at a window's client coordinates.
  async clickIn(window, x, y) {
    await this.clickOnScreen(window.client.x + x, window.client.y + y);
  }

  // A real click on a message box's button, named by its text.
  async clickButton(box, text) {
    const button = box.buttons.find((b) => b.text === text);
    if (!button) throw new Error(`no button ${text} in ${JSON.stringify(box)}`);
    await this.clickOnScreen(button.rect.x + button.rect.width / 2, button.rect.y + button.rect.height / 2);
  }

  // A real click on the close box of a window's frame: the right end of the caption bar
  // that Qt's web port draws.
  async clickCloseBox(window) {
    await this.clickOnScreen(window.frame.x + window.frame.width - 14, window.frame.y + 13);
  }

  // Lets the program draw what its last events changed: two frames of the browser's,
  // and Qt draws on the frame after an update.
  async settle(frames = 3) {
    for (let i = 0; i < frames; i++) await this.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }

  // Where the program's main window lies on the page, in CSS pixels: its client area's
  // place and size as shown (web/hororo.js: the screen Qt draws on is the page's canvas,
  // and the window's place on it, in Qt's pixels, which are the canvas's CSS pixels
  // unless the page shows the canvas at another size than Qt drew it for), and its scale
  // across and down from its designed size.
  async windowBox() {
    const box = await this.evaluate(() => {
      const canvas = document.querySelector("#screen canvas");
      const { window: design, place } = window.hororo || {};
      if (!canvas || !design || !place) return null;
      const r = canvas.getBoundingClientRect();
      // The canvas's CSS pixels to a pixel of Qt's screen (its drawing is the screen's
      // size times the pixel ratio).
      const across = r.width / (canvas.width / window.devicePixelRatio);
      const down = r.height / (canvas.height / window.devicePixelRatio);
      return {
        x: r.left + place.x * across,
        y: r.top + place.y * down,
        width: place.width * across,
        height: place.height * down,
        scaleX: (place.width * across) / design.width,
        scaleY: (place.height * down) / design.height,
      };
    });
    if (!box) throw new Error(`the page shows no window: ${JSON.stringify(await this.state())}`);
    return box;
  }

  // The page's point (CSS pixels) of the main window's point x, y as designed.
  async pagePoint(x, y) {
    const box = await this.windowBox();
    return { x: box.x + x * box.scaleX, y: box.y + y * box.scaleY };
  }

  // The page's point of the screen's point x, y (Qt's screen: the canvas, whose logical
  // pixels are CSS pixels), where the program's windows have their places.
  async screenPoint(x, y) {
    const r = await this.evaluate(() => {
      const { left, top } = document.querySelector("#screen canvas").getBoundingClientRect();
      return { left, top };
    });
    return { x: r.left + x, y: r.top + y };
  }

  // A real click (mouse down and up from the browser's input) at window coordinates.
  async clickAt(x, y, options = {}) {
    const at = await this.pagePoint(x, y);
    await this.tab.mouse.click(at.x, at.y, options);
    await this.settle();
  }

  // A real click at the screen's coordinates.
  async clickOnScreen(x, y, options = {}) {
    const at = await this.screenPoint(x, y);
    await this.tab.mouse.click(at.x, at.y, options);
    await this.settle();
  }

  // A tap of a finger at window coordinates (the page has a touch screen: hasTouch), as
  // the browser's input gives it: touch start and end, and what the browser makes of them.
  async tapAt(x, y) {
    const at = await this.pagePoint(x, y);
    await this.tab.touchscreen.tap(at.x, at.y);
    await this.settle();
  }

  // Two taps at window coordinates, the second `gap` milliseconds after the first ends.
  async doubleTapAt(x, y, { gap = 80 } = {}) {
    const at = await this.pagePoint(x, y);
    await this.tab.touchscreen.tap(at.x, at.y);
    await new Promise((resolve) => setTimeout(resolve, gap));
    await this.tab.touchscreen.tap(at.x, at.y);
    await this.settle();
  }

  // A finger held still at window coordinates for `hold` milliseconds, then lifted.
  async longPressAt(x, y, { hold = 800 } = {}) {
    const at = await this.pagePoint(x, y);
    await this.tab.touchscreen.touchStart(at.x, at.y);
    await new Promise((resolve) => setTimeout(resolve, hold));
    await this.tab.touchscreen.touchEnd();
    await this.settle();
  }

  // Gives the page another screen while it is up (a browser window resized, a tablet
  // turned) and waits until the program has shown its main window anew for it.
  async setScreen({ width, height, deviceScaleFactor, hasTouch }) {
    const before = await this.evaluate(() => JSON.stringify(window.hororo.place));
    const now = this.tab.viewport();
    await this.tab.setViewport({
      width,
      height,
      deviceScaleFactor: deviceScaleFactor ?? now.deviceScaleFactor,
      hasTouch: hasTouch ?? now.hasTouch,
    });
    // A screen on which the window keeps its place and size changes nothing to wait for.
    for (const end = Date.now() + 5000; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 50)))
      if ((await this.evaluate(() => JSON.stringify(window.hororo.place))) !== before) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
    await this.settle();
  }

  // A click that opens another page of the site in this one's place (a program started
  // by the launcher); returns once the new page has loaded. Its program is then this
  // object's: waitForWindow() waits for its window.
  async clickToOpen(x, y, options = {}) {
    const at = await this.pagePoint(x, y);
    await Promise.all([this.tab.waitForNavigation({ timeout: WINDOW_TIMEOUT_MS }), this.tab.mouse.click(at.x, at.y, options)]);
  }

  // The same by a tap (a page opened with hasTouch).
  async tapToOpen(x, y) {
    const at = await this.pagePoint(x, y);
    await Promise.all([this.tab.waitForNavigation({ timeout: WINDOW_TIMEOUT_MS }), this.tab.touchscreen.tap(at.x, at.y)]);
  }

  // The text of the text box at window coordinates, as a user copies it: a click in it,
  // Ctrl+A and Ctrl+C; what the program put on the clipboard.
  async copyText(x, y) {
    const copied = await this.evaluate(() => window.hororoClipboard.length);
    await this.clickAt(x, y);
    await this.tab.keyboard.down("Control");
    await this.tab.keyboard.press("KeyA");
    await this.tab.keyboard.press("KeyC");
    await this.tab.keyboard.up("Control");
    for (const end = Date.now() + 5000; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 20))) {
      const texts = await this.evaluate(() => window.hororoClipboard);
      if (texts.length > copied) return texts[texts.length - 1];
    }
    throw new Error(`nothing was copied from the text box at ${x}, ${y}\n${this.log()}`);
  }

  // The page as drawn, as a PNG image (pngjs), of the clip in page coordinates.
  async image(clip) {
    const data = await this.tab.screenshot({ type: "png", clip, captureBeyondViewport: false });
    return PNG.sync.read(Buffer.from(data));
  }

  // The colour drawn at window coordinates, [r, g, b]; outside the window too (the page).
  async pixelAt(x, y) {
    const at = await this.pagePoint(x, y);
    const png = await this.image({ x: at.x, y: at.y, width: 1, height: 1 });
    return [png.data[0], png.data[1], png.data[2]];
  }

  // The colour drawn at the screen's coordinates.
  async pixelOnScreen(x, y) {
    const at = await this.screenPoint(x, y);
    const png = await this.image({ x: at.x, y: at.y, width: 1, height: 1 });
    return [png.data[0], png.data[1], png.data[2]];
  }

  // The number of distinct colours drawn inside the window.
  async windowColourCount() {
    const box = await this.windowBox();
    const png = await this.image(box);
    const colours = new Set();
    for (let i = 0; i < png.data.length; i += 4)
      colours.add((png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2]);
    return colours.size;
  }

  // Saves the page as SHOTS/<name>.png (nothing when SHOTS is unset); the file's path.
  async screenshot(name) {
    const folder = process.env.SHOTS;
    if (!folder) return null;
    fs.mkdirSync(folder, { recursive: true });
    const file = path.join(folder, `${name}.png`);
    await this.tab.screenshot({ path: file });
    return file;
  }

  log() {
    return this.console.join("\n");
  }

  async close() {
    await this.tab.close();
  }
}
