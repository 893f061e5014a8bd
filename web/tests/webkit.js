// WebKitGTK (Safari's engine) for the web tests, driven through Debian's WebKitWebDriver
// (webkit2gtk-driver) over the W3C WebDriver protocol, its browser WebKitGTK's MiniBrowser
// on the X display given. A browser object with the part of puppeteer's that the harness
// uses: newPage(), close(); a tab with goto, reload, evaluate, waitForFunction,
// setViewport, viewport, screenshot, mouse.click and title.
//
// The protocol is a few JSON requests over HTTP, spoken here with Node's own fetch: the
// WebDriver clients on the npm registry bring tools that download drivers and browsers,
// which the tests must never do.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";

import { PNG } from "pngjs";

export const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
export const MINIBROWSER = process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class WebDriver {
  constructor(address) {
    this.address = address;
  }

  async send(method, path, body) {
    const response = await fetch(this.address + path, {
      method,
      headers: { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
}

class WebKitTab {
  constructor(driver, session) {
    this.driver = driver;
    this.session = `/session/${session}`;
    this.mouse = { click: (x, y) => this.click(x, y) };
  }

  send(method, path, body) {
    return this.driver.send(method, this.session + path, body);
  }

  // Console messages are not reported over this protocol.
  on() {}

  goto(url) {
    return this.send("POST", "/url", { url });
  }

  reload() {
    return this.send("POST", "/refresh", {});
  }

  title() {
    return this.send("GET", "/title");
  }

  // Runs `fn` in the page with `args` (JSON values) and returns its (awaited) result.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(...arguments[0]))
        .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`;
    const result = await this.send("POST", "/execute/async", { script, args: [args] });
    if (result && "error" in result) throw new Error(result.error);
    return result?.value;
  }

  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
    const interval = typeof polling === "number" ? polling : 20;
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waiting failed: ${timeout} ms exceeded`);
      await pause(interval);
    }
  }

  // The window made as large as it must be for a viewport of the size asked. The page
  // learns of a new window size a while after the window has it (later on a busy
  // machine): the viewport is read until it holds still, and corrected until it is right.
  // The protocol sets no pixel ratio and no touch screen: a page asked on one is refused.
  async setViewport({ width, height, deviceScaleFactor = 1, hasTouch = false }) {
    if (deviceScaleFactor !== 1 || hasTouch)
      throw new Error(`WebKit's WebDriver emulates no pixel ratio (${deviceScaleFactor}) or touch screen (${hasTouch})`);
    const viewport = () => this.evaluate(() => [innerWidth, innerHeight]);
    for (let i = 0; i < 40; i++) {
      const seen = await viewport();
      await pause(100);
      const now = await viewport();
      if (seen[0] !== now[0] || seen[1] !== now[1]) continue;
      if (now[0] === width && now[1] === height) {
        this.size = { width, height, deviceScaleFactor: 1, hasTouch: false };
        return;
      }
      const rect = await this.send("GET", "/window/rect");
      await this.send("POST", "/window/rect", { width: rect.width + width - now[0], height: rect.height + height - now[1] });
      await pause(200);
    }
    throw new Error(`WebKit's viewport does not take ${width} × ${height}: ${await viewport()}`);
  }

  // The viewport last set, as puppeteer's page gives it.
  viewport() {
    return this.size ?? null;
  }

  // The viewport as a PNG (a Buffer), or the clip of it given in page coordinates.
  async screenshot({ clip, path } = {}) {
    let data = Buffer.from(await this.send("GET", "/screenshot"), "base64");
    if (clip) {
      const whole = PNG.sync.read(data);
      const x = Math.round(clip.x);
      const y = Math.round(clip.y);
      const part = new PNG({ width: Math.round(clip.width), height: Math.round(clip.height) });
      PNG.bitblt(whole, part, x, y, part.width, part.height, 0, 0);
      data = PNG.sync.write(part);
    }
    if (path) fs.writeFileSync(path, data);
    return data;
  }

  click(x, y) {
    return this.send("POST", "/actions", {
      actions: [
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
            { type: "pointerDown", button: 0 },
            { type: "pointerUp", button: 0 },
          ],
        },
      ],
    });
  }

  // The session's one window stays until the browser closes.
  async close() {}
}

// Starts WebKitWebDriver on a free port of this machine and a MiniBrowser session on
// `display`; the browser's close() ends the session and the driver.
export async function launchWebKit({ display }) {
  const port = await freePort();
  const child = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    stdio: "ignore",
    env: { ...process.env, DISPLAY: display },
  });
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.once("exit", resolve);
      child.kill();
    });
  let session;
  try {
    for (let i = 0; ; i++) {
      try {
        if ((await driver.send("GET", "/status")).ready) break;
      } catch (error) {
        if (i > 200 || child.exitCode !== null) throw new Error(`WebKitWebDriver did not answer: ${error.message}`);
      }
      await pause(50);
    }
    session = await driver.send("POST", "/session", {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } },
      },
    });
  } catch (error) {
    await stop();
    throw error;
  }
  const tab = new WebKitTab(driver, session.sessionId);
  return {
    version: () => `WebKitGTK ${session.capabilities.browserVersion}`,
    newPage: async () => tab,
    close: async () => {
      await driver.send("DELETE", `/session/${session.sessionId}`).catch(() => {});
      await stop();
    },
  };
}
