// Web benchmark: what a child's device downloads and waits for, and what a page costs
// in memory, in Debian's headless Chromium with the network emulated at 10 Mbit/s and
// 40 ms (a school's shared line), against the site served by the pack's own server.
//
//   - each page's first visit, on an empty cache: the bytes the page received for what it
//     loaded until the program's window was drawn (the browser's own count, headers and
//     bodies as they came over the wire), and the time from the start of the navigation
//     to the window drawn (the second frame after the program showed it);
//   - the first visit of the whole pack: the launcher's first visit, the offline store
//     that the page's worker then fills, and a visit of every game page after it; all
//     bytes the server sent for them (the pages, the module, the data, the icons);
//   - each game opened from the launcher after that first visit (from the cache);
//   - memory: the proportional set size of the tab's renderer process, with what the
//     GPU process (which draws the canvas's WebGL) grew by, with the page's window drawn,
//     against the same for a blank page.
//
// Targets: the whole pack's first visit at most 5,000,000 bytes, the launcher drawn
// within 6 s, a further game from the cache within 1 s. Exits with 1 when one is missed.
//
//   node bench/web.mjs <site folder>        (make bench-web)
//
// REPS (default 3) first visits of each page; the medians are shown.
import fs from "node:fs";
import path from "node:path";

import { launchBrowser, openProgram, startSite } from "../web/tests/harness.js";

const site = process.argv[2];
if (!site || !fs.existsSync(path.join(site, "index.html"))) {
  console.error("usage: node bench/web.mjs <site folder> (make web builds build-web/site)");
  process.exit(2);
}
const REPS = Number(process.env.REPS || 3);
const NETWORK = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const TARGETS = { wholePackBytes: 5_000_000, launcherMs: 6000, cachedGameMs: 1000 };
const LAUNCHER = "index.html";
// The pages, the launcher's first, in the order the site's front page is followed by
// the games' pages.
const pages = [LAUNCHER, ...fs.readdirSync(site).filter((n) => n.endsWith(".html") && n !== LAUNCHER).sort()];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const sum = (requests) => requests.reduce((total, r) => total + r.bytes, 0);

// The proportional set size of each of the browser's processes, by process id:
// { pid: { type, bytes } } (type: "renderer", "gpu-process", ...).
function processMemory(browser) {
  const root = browser.process().pid;
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // The process has ended meanwhile.
    }
  }
  const within = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  const processes = new Map();
  for (const pid of parents.keys()) {
    if (!within(pid)) continue;
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const type = (command.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
      processes.set(pid, { type, bytes: Number(rollup.match(/^Pss:\s+(\d+) kB/m)[1]) * 1024 });
    } catch {
      // Ended, or not ours to read.
    }
  }
  return processes;
}

// What showing a document costs: the renderer processes that came with it (the site's
// own, with site isolation: those not yet in `start`) and what the GPU process (which
// draws the WebGL canvas, in software here) grew by since `start`.
function documentMemory(start, now) {
  let total = 0;
  for (const [pid, { type, bytes }] of now) {
    if (type === "renderer" && !start.has(pid)) total += bytes;
    if (type === "gpu-process") total += bytes - (start.get(pid)?.bytes ?? 0);
  }
  return total;
}

// Opens `page` in `tab` (a new navigation) and waits for its window, drawn; the time
// from the start of the navigation to the second frame after the window was shown.
async function visit(tab, address, page) {
  await tab.goto(address + page);
  await tab.waitForFunction(() => window.hororo && ["shown", "failed"].includes(window.hororo.state), {
    polling: "raf",
    timeout: 120000,
  });
  const { state, failure, at } = await tab.evaluate(
    () =>
      new Promise((resolve) =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() =>
            resolve({ state: window.hororo.state, failure: window.hororo.failure, at: performance.now() }),
          ),
        ),
      ),
  );
  if (state !== "shown") throw new Error(`${page}: the program failed: ${failure}`);
  return at;
}

// Waits until the page's worker has stored the site for offline use (none: at once).
async function offlineStored(tab) {
  return tab.evaluate(async () => {
    if (!("serviceWorker" in navigator)) return false;
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return false;
    await navigator.serviceWorker.ready;
    return true;
  });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const server = await startSite(site, { log: true });
const results = new Map(pages.map((p) => [p, { bytes: [], ms: [], memory: [], blank: [] }]));
const whole = { bytes: [], stored: [], cached: new Map() };
try {
  for (let rep = 0; rep < REPS; rep++) {
    for (const page of pages) {
      const browser = await launchBrowser({ args: ["--disable-features=SpareRendererForSitePerProcess"] });
      try {
        const tab = await browser.newPage();
        await tab.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
        // A blank page (the server's short "not found" page), first under another host
        // name (the tab's first renderer, which the first page takes over), then the site's:
        // in the renderer process that the site's page then comes to, as a blank page
        // costs it.
        await tab.goto(server.address.replace("127.0.0.1", "localhost") + "blank");
        await pause(1000);
        const start = processMemory(browser);
        await tab.goto(server.address + "blank");
        await pause(2000);
        const blank = documentMemory(start, processMemory(browser));
        const cdp = await tab.createCDPSession();
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", NETWORK);
        // What the page itself loaded (the offline worker's fetches, which start once the
        // window is up, are its own target's and not counted here).
        let received = 0;
        cdp.on("Network.loadingFinished", (event) => {
          received += event.encodedDataLength;
        });
        const first = server.requests.length;
        const ms = await visit(tab, server.address, page);
        const bytes = received;
        const stored = await offlineStored(tab);
        await pause(2000);
        const result = results.get(page);
        result.ms.push(ms);
        result.bytes.push(bytes);
        result.memory.push(documentMemory(start, processMemory(browser)));
        result.blank.push(blank);
        if (page === LAUNCHER) {
          // The rest of the pack, as a child goes on from the launcher to each game.
          whole.stored.push(stored);
          for (const game of pages.slice(1)) {
            const at = await visit(tab, server.address, game);
            if (!whole.cached.has(game)) whole.cached.set(game, []);
            whole.cached.get(game).push(at);
          }
          await visit(tab, server.address, LAUNCHER);
          whole.bytes.push(sum(server.requests.slice(first)));
        }
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  await server.close();
}

const MB = (b) => (b / 1e6).toFixed(3).padStart(7);
const MiB = (b) => (b / 2 ** 20).toFixed(1).padStart(6);
const s = (ms) => (ms / 1000).toFixed(2).padStart(6);
console.log(`Web benchmark: ${site}, Chromium headless, ${NETWORK.downloadThroughput * 8e-6} Mbit/s, ` +
  `${NETWORK.latency} ms, medians of ${REPS}`);
console.log("");
console.log("page            first visit: MB on the wire   drawn s   memory MiB (blank page MiB)");
for (const page of pages) {
  const r = results.get(page);
  console.log(`${page.padEnd(16)}${MB(median(r.bytes)).padStart(28)}   ${s(median(r.ms))}   ${MiB(median(r.memory))} (${MiB(median(r.blank))})`);
}
console.log("");
const stored = whole.stored.every(Boolean);
console.log(`whole pack, first visit: ${MB(median(whole.bytes))} MB on the wire` +
  (stored ? " (the launcher, its offline store, then every game)" : " (no offline store: the launcher, then every game)"));
console.log("games opened from the launcher after it:");
for (const [game, times] of whole.cached) console.log(`  ${game.padEnd(14)}${s(median(times))} s`);

const misses = [];
if (median(whole.bytes) > TARGETS.wholePackBytes)
  misses.push(`the whole pack's first visit is ${median(whole.bytes)} bytes (target ${TARGETS.wholePackBytes})`);
if (median(results.get(LAUNCHER).ms) > TARGETS.launcherMs)
  misses.push(`the launcher is drawn after ${median(results.get(LAUNCHER).ms).toFixed(0)} ms (target ${TARGETS.launcherMs})`);
for (const [game, times] of whole.cached)
  if (median(times) > TARGETS.cachedGameMs)
    misses.push(`${game} from the cache is drawn after ${median(times).toFixed(0)} ms (target ${TARGETS.cachedGameMs})`);
console.log("");
if (misses.length) {
  for (const miss of misses) console.log(`MISSED: ${miss}`);
  process.exit(1);
}
console.log("All targets met.");
