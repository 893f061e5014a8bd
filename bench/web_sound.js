// Web sound benchmark: how soon a tap's sound starts in the browser, in Debian's headless
// Chromium against the built site (the pages' Web Audio recorded from outside, as the
// browser tests do, web/tests/audio_recorder.js):
//
//   - judgement: pokkeri's はんてい pressed with a wrong answer, the cue batu1.wav
//     (the button acts on the release, which the time runs from);
//   - completion: kobaru's last move (a place acts on the press), the applause
//     hakusyu2.wav;
//   - first tap: kobaru's music, silent until the page's first tap, taken up by it (the
//     audio context resumed from the tap's event, then the source).
//
// For each: from the input event's own time stamp to the source's start() ("start"), and
// to the first reading of the source's output above -60 dBFS ("heard", read every 5 ms
// from an analyser of its own: what the page's graph renders, before the device's own
// output latency, which the context reports as baseLatency + outputLatency). The sound's
// own onset (its first sample above -60 dBFS) is shown beside it.
//
//   SITE=build-web/site node bench/web_sound.js     (make bench-web-sound)
//
// REPS (default 10) taps are measured for each figure (half as many first taps and
// completions: a page and a game each); the table shows medians and the range. Target: a
// judgement's and a completion's sound started within 10 ms (median of "start"); the
// first tap also waits for the browser to start its audio device, and is for
// information. Exits with 1 when the target is missed or cannot be measured.
import { readWave, recordAudio } from "../web/tests/audio_recorder.js";
import { launchBrowser, openProgram, startSite } from "../web/tests/harness.js";

const REPS = Number(process.env.REPS || 10);
const TARGET_MS = 10;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const POKKERI_JUDGE = [8 + 16 + 60, 61 + 263 + 41];
const KOBARU_START = [40 + 75, 225 + 32];
const kobaruPlace = (i) => [24 + 24 + 40 * (i - 1) + 17, 8 + 52 + 17];
const KOBARU_WIN = [[1, 13], [12, 1], [9, 12], [4, 9], [8, 4], [2, 8], [13, 2]];

const audio = (program) => program.evaluate(() => window.hororoAudioRecord);

async function until(condition, what, timeout = 10000) {
  for (const end = Date.now() + timeout; ; await sleep(10)) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(what);
  }
}

async function onsetMs(program, name) {
  const base64 = await program.evaluate((path) => {
    const bytes = window.hororo.module.FS.readFile(path);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, `/hororo/${name}`);
  const file = readWave(new Uint8Array(Buffer.from(base64, "base64")));
  for (let f = 0; f < file.frames; f++)
    for (let c = 0; c < file.channels; c++) if (Math.abs(file.sample(f, c)) > 0.001) return (f / file.sampleRate) * 1000;
  return null;
}

// The source started (the sourceIndex-th of the page), from the latest gesture of a type
// before it: to its start and to its first sound.
async function measure(program, type, sourceIndex) {
  const source = await until(async () => {
    const s = (await audio(program)).starts[sourceIndex];
    return s && s.heard !== null && s;
  }, "no source started and heard");
  const record = await audio(program);
  const tap = record.gestures.filter((g) => g.type === type && g.time <= source.time).at(-1);
  return { start: source.time - tap.time, heard: source.heard - tap.time };
}

const figures = {};
function add(name, sample, onset, target = true) {
  figures[name] ??= { start: [], heard: [], onset, target };
  figures[name].start.push(sample.start);
  figures[name].heard.push(sample.heard);
}

const site = await startSite();
const browser = await launchBrowser();
let latency = null;
try {
  // Judgements: the same wrong answer judged again and again, each after the cue before it.
  {
    const program = await openProgram(browser, site, "pokkeri.html", { initScripts: [recordAudio] });
    await program.waitForWindow();
    await sleep(500);
    await program.tab.keyboard.type("99999");
    const onset = await onsetMs(program, "batu1.wav");
    for (let i = 0; i < REPS; i++) {
      await program.clickAt(...POKKERI_JUDGE);
      add("judgement (batu1.wav)", await measure(program, "pointerup", i), onset);
      await sleep(900);
    }
    latency = await program.evaluate(() => {
      const c = Module.hororoAudioContext;
      return { base: c.baseLatency * 1000, output: (c.outputLatency || 0) * 1000, rate: c.sampleRate };
    });
    await program.close();
  }
  // First taps and completions: a page for each, its music taken up by the first tap, then
  // a game won; the applause is the second source.
  const games = Math.max(1, Math.round(REPS / 2));
  for (let i = 0; i < games; i++) {
    const program = await openProgram(browser, site, "kobaru.html", { initScripts: [recordAudio] });
    await program.waitForWindow();
    await sleep(1000);
    await program.clickAt(...KOBARU_START);
    add("first tap (game3.wav)", await measure(program, "pointerdown", 0), await onsetMs(program, "game3.wav"), false);
    for (const [from, to] of KOBARU_WIN) {
      await program.clickAt(...kobaruPlace(from));
      await program.clickAt(...kobaruPlace(to));
    }
    add("completion (hakusyu2.wav)", await measure(program, "pointerdown", 1), await onsetMs(program, "hakusyu2.wav"));
    await program.close();
  }
} finally {
  await browser.close();
  await site.close();
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const range = (values) => (values.length ? `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}` : "–");
console.log(`Web sound: from the tap's event to the source's start and to sound in the page's graph (ms; median, range, ${REPS} taps)`);
console.log(
  `audio context: ${latency.rate} Hz, base latency ${latency.base.toFixed(1)} ms, output latency ${latency.output.toFixed(1)} ms (after "heard")`,
);
let missed = false;
for (const [name, f] of Object.entries(figures)) {
  const start = median(f.start);
  const ok = !f.target || start <= TARGET_MS;
  missed ||= !ok;
  console.log(
    `${name.padEnd(28)} start ${start.toFixed(1).padStart(6)} (${range(f.start)})   heard ${median(f.heard).toFixed(1).padStart(6)} (${range(f.heard)})   onset ${f.onset === null ? "–" : f.onset.toFixed(1)}   ${!f.target ? "(information)" : ok ? "ok" : `MISSED (target ${TARGET_MS} ms)`}`,
  );
}
process.exit(missed ? 1 : 0);
