// The screen readers' mirror in the browser, measured (make bench-screen-reader): what
// an update of the page's elements costs on mirubo's grid of 25 faces, in headless
// Chromium (Debian's) on the served site.
//
// - Each update: the program's part (walking the window's accessible tree, comparing,
//   making the batch) and the page's part (the elements changed), and the nodes sent,
//   for a start (all 25 faces renamed) and for presses on a face (up to 9 renamed);
//   and the time from a reader's press to the renamed element, as a reader waits it.
// - The page: its elements, its DOM nodes and JavaScript heap with the mirror, against
//   the same page whose page part takes no batch (the program's part still runs).
//
//   SITE=build-web/site node bench/web_screen_reader.mjs      (from web/tests: npm ci)
//
// PRESSES (default 60) presses are made. Figures only: nothing here passes or fails.
import { AccessibilityTree } from "../web/tests/accessibility_tree.js";
import { ProgramPage, launchBrowser, openProgram, startSite } from "../web/tests/harness.js";

const presses = Number(process.env.PRESSES || 60);
const caption = "ミルボ Ver 2.00";

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  return { n: values.length, median: at(0.5), p90: at(0.9), max: sorted[sorted.length - 1], mean };
}

const ms = (v) => `${v.toFixed(2)} ms`;
const line = (what, s) =>
  `${what.padEnd(34)} median ${ms(s.median)}  p90 ${ms(s.p90)}  max ${ms(s.max)}  (n=${s.n})`;

// The page's own figures: Chromium's counters after a garbage collection.
async function pageFigures(program) {
  const session = await AccessibilityTree.session(program);
  await session.send("HeapProfiler.collectGarbage");
  await session.send("Performance.enable");
  const { metrics } = await session.send("Performance.getMetrics");
  const get = (name) => metrics.find((m) => m.name === name)?.value ?? NaN;
  const own = await program.tab.evaluate(() => ({
    elements: document.querySelectorAll(".hororo-mirror [data-node]").length,
    wasm: window.hororo.module.HEAP8.length,
  }));
  return { nodes: get("Nodes"), heap: get("JSHeapUsedSize"), ...own };
}

// The mirror's own count of its updates and the time they took.
async function stats(program) {
  return program.tab.evaluate(() => ({ ...window.hororo.module.hororoMirror.stats }));
}

async function measureUpdates(program) {
  const walk = { start: [], press: [] };
  const page = { start: [], press: [] };
  const sent = { start: [], press: [] };
  const waited = [];
  const record = (kind, before, after) => {
    const updates = after.updates - before.updates;
    if (updates < 1) return;
    walk[kind].push((after.walkMs - before.walkMs) / updates);
    page[kind].push((after.pageMs - before.pageMs) / updates);
    sent[kind].push((after.nodes - before.nodes) / updates);
  };
  for (let i = 0; i < presses; i++) {
    // Every tenth press is a new start: the whole grid renamed.
    const kind = i % 10 === 0 ? "start" : "press";
    const tree = await AccessibilityTree.of(program);
    const target =
      kind === "start"
        ? tree.find("button", "スタート")
        : tree.findAll("button", /（うえから\d、ひだりから\d）$/)[(i * 7) % 25];
    const before = await stats(program);
    const { object } = await tree.session.send("DOM.resolveNode", { backendNodeId: target.backendNodeId });
    // The time from the press to the first face renamed, seen from the page.
    const took = await tree.session.send("Runtime.callFunctionOn", {
      objectId: object.objectId,
      awaitPromise: true,
      returnByValue: true,
      functionDeclaration: `function () {
        const grid = this.closest("[role=region]");
        return new Promise((resolve) => {
          const began = performance.now();
          const watch = new MutationObserver(() => {
            watch.disconnect();
            resolve(performance.now() - began);
          });
          watch.observe(grid, { attributes: true, subtree: true, attributeFilter: ["aria-label"] });
          this.click();
        });
      }`,
    });
    await program.settle(2);
    const after = await stats(program);
    record(kind, before, after);
    if (kind === "press") waited.push(took.result.value);
  }
  return { walk, page, sent, waited };
}

const site = await startSite();
const browser = await launchBrowser();
try {
  const program = await openProgram(browser, site, "mirubo.html");
  await program.waitForWindow();
  await AccessibilityTree.until(program, (t) => t.findAll("region", caption).length === 1);
  const { walk, page, sent, waited } = await measureUpdates(program);
  const withMirror = await pageFigures(program);
  await program.close();

  // The same page, its page part taking no batch.
  const bare = new ProgramPage(await browser.newPage());
  await bare.tab.setViewport({ width: 1024, height: 800, deviceScaleFactor: 1 });
  await bare.tab.evaluateOnNewDocument(() => {
    let config;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => config,
      set: (value) => {
        config = value;
        if (value && !Object.getOwnPropertyDescriptor(value, "hororoMirror"))
          Object.defineProperty(value, "hororoMirror", {
            get: () => ({ apply() {}, stats: {} }),
            set() {},
          });
      },
    });
  });
  await bare.tab.goto(site.address + "mirubo.html");
  await bare.waitForWindow();
  await bare.settle(10);
  const without = await pageFigures(bare);
  await bare.close();

  console.log(`mirubo, ${presses} presses through the tree (every tenth a new start)`);
  console.log(line("program's part, a start", summary(walk.start)));
  console.log(line("program's part, a press", summary(walk.press)));
  console.log(line("page's part, a start", summary(page.start)));
  console.log(line("page's part, a press", summary(page.press)));
  console.log(line("press to renamed face", summary(waited)));
  console.log(
    `nodes sent: a start ${summary(sent.start).median}, a press ${summary(sent.press).median} (median per update)`,
  );
  const mib = (v) => `${(v / 1048576).toFixed(2)} MiB`;
  console.log(
    `page with the mirror: ${withMirror.elements} elements, ${withMirror.nodes} DOM nodes, JS heap ${mib(withMirror.heap)}, ` +
      `wasm memory ${mib(withMirror.wasm)}`,
  );
  console.log(
    `page without its elements: ${without.nodes} DOM nodes, JS heap ${mib(without.heap)}, wasm memory ${mib(without.wasm)}`,
  );
} finally {
  await browser.close();
  await site.close();
}
