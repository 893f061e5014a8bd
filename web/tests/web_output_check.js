// The browser's sound output (common/sound/output/web_output.cpp) under the media
// player, seen from outside: a program that plays as a game's player does
// (web_sound_probe, built with the web build) runs in a page of Debian's headless
// Chromium, and what the page's Web Audio really plays is recorded by a script that wraps
// it (audio_recorder.js). Expectations come from the wave files' own bytes (read here,
// not through the pack's reader), the page's clock and the browser's rule that sound
// starts only after a tap or key. Run by ctest:
//
//   node web/tests/web_output_check.js <web_sound_probe.js>
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import { after, before, test } from "node:test";

import { recordAudio, readWave } from "./audio_recorder.js";
import { ProgramPage, launchBrowser } from "./harness.js";

const probeFile = process.argv[2];
if (!probeFile) throw new Error("usage: web_output_check.js <web_sound_probe.js>");

// How far a time measured on the page's clock may stray from the one expected: a busy
// machine delivers timers and events late.
const SLACK_MS = 250;

// The probe's page, served from this machine as a site would serve it.
const PAGE = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>probe</title></head>
<body style="margin:0"><div style="width:400px;height:300px"></div>
<script>
window.hororoProbe = { notes: [], ready: false };
var Module = { print: (t) => console.log(t), printErr: (t) => console.warn(t) };
</script><script src="probe.js"></script></body></html>`;

let server;
let address;
let browser;
before(async () => {
  const probe = fs.readFileSync(probeFile);
  server = http.createServer((request, response) => {
    if (request.url === "/probe.js") {
      response.writeHead(200, { "Content-Type": "text/javascript" });
      response.end(probe);
    } else {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(PAGE);
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await new Promise((resolve) => server?.close(resolve) ?? resolve());
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Probe {
  // A page with the probe running, its sound output made unless `prepare` is false.
  static async open({ prepare = true } = {}) {
    const tab = await browser.newPage();
    await tab.evaluateOnNewDocument(recordAudio);
    const probe = new Probe(new ProgramPage(tab));
    await tab.goto(address);
    await probe.until(() => probe.page.evaluate(() => window.hororoProbe.ready), "the probe never started");
    if (prepare) await probe.call("prepare");
    return probe;
  }

  constructor(page) {
    this.page = page;
  }

  // Runs a command of the probe; the page's time just before it and the player's state.
  async call(command) {
    const { time, state } = await this.page.evaluate(
      (c) => ({ time: performance.now(), state: JSON.parse(Module.probe(c)) }),
      command,
    );
    if (state.error) throw new Error(`${command}: ${state.error}`);
    return { time, ...state };
  }

  notes() {
    return this.page.evaluate(() => window.hororoProbe.notes);
  }

  audio() {
    return this.page.evaluate(() => window.hororoAudioRecord);
  }

  contextState() {
    return this.page.evaluate(() => Module.hororoAudioContext.state);
  }

  // A file of the probe's working folder, read as bytes from the page's file system.
  async wave(name) {
    const base64 = await this.page.evaluate((path) => {
      const bytes = FS.readFile(path);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    }, `/probe/${name}`);
    return readWave(new Uint8Array(Buffer.from(base64, "base64")));
  }

  // The child's first tap: a real click on the page, after which the page may resume its
  // audio context (as the site's pages do from the tap's own event).
  async tap() {
    await this.page.tab.mouse.click(100, 100);
    await this.page.evaluate(() => Module.hororoAudioContext.resume());
    await this.until(async () => (await this.contextState()) === "running", "the context never ran after the tap");
  }

  async until(condition, what, timeout = 10000) {
    for (const end = Date.now() + timeout; ; await sleep(20)) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) throw new Error(`${what}\n${this.page.log()}`);
    }
  }

  // Waits for the count-th notification (from 1) and returns it.
  async note(count, timeout = 10000) {
    return this.until(async () => (await this.notes())[count - 1], `no notification ${count}`, timeout);
  }

  async close() {
    await this.page.close();
  }
}

// Runs a test on a probe page of its own, and adds what the page said to a failure.
function probeTest(name, body, options) {
  test(name, async () => {
    const probe = await Probe.open(options);
    try {
      await body(probe);
    } catch (error) {
      error.message += `\n${probe.page.log()}`;
      throw error;
    } finally {
      await probe.close();
    }
  });
}

probeTest("before the first tap nothing sounds and plays end after their length; after it the playing sound is taken up where its clock stands", async (probe) => {
  await probe.call("make short.wav 400 1 22050 16");
  await probe.call("make long.wav 3000 1 22050 16");
  assert.equal(await probe.contextState(), "suspended", "the page's audio waits for a tap");

  await probe.call("open short.wav");
  const played = await probe.call("play");
  assert.equal(played.playing, true);
  const end = await probe.note(1);
  assert.equal(end.value, "nvSuccessful");
  assert.ok(end.time - played.time >= 400 - 20, `the silent play lasted ${end.time - played.time} ms of 400`);
  assert.ok(end.time - played.time < 400 + 2000, `the silent play lasted ${end.time - played.time} ms of 400`);
  assert.equal(end.position, 400);

  await probe.call("open long.wav");
  const long = await probe.call("play");
  await sleep(1200);
  assert.deepEqual((await probe.audio()).starts, [], "no source started before the tap");
  await probe.tap();
  const start = await probe.until(async () => (await probe.audio()).starts[0], "no source after the tap");
  const file = await probe.wave("long.wav");
  assert.deepEqual([start.length, start.sampleRate, start.channels], [file.frames, file.sampleRate, file.channels]);
  // Taken up where the play's clock stands less the part of a second a late start may
  // take back (200 ms), not from the beginning.
  const clock = (start.time - long.time) / 1000;
  assert.ok(Math.abs(start.offset - (clock - 0.2)) < SLACK_MS / 1000, `taken up at ${start.offset} s, the clock at ${clock} s`);
  const audio = await probe.until(async () => {
    const a = await probe.audio();
    return a.loud.first !== null && a;
  }, "nothing reached the speakers");
  assert.ok(audio.loud.first >= start.time, "sound reached the speakers only once the source had started");

  const ended = await probe.note(2);
  assert.equal(ended.value, "nvSuccessful");
  assert.equal(ended.position, 3000);
  const [source] = (await probe.audio()).starts;
  assert.ok(source.ended !== null && source.stopped === null, "the source played out");
  const expectedEnd = start.time + (file.seconds - start.offset) * 1000;
  assert.ok(Math.abs(ended.time - expectedEnd) < SLACK_MS, `the end came at ${ended.time}, the source's at ${expectedEnd}`);
});

// Each file's buffer holds its samples as the file has them, at its own rate; a rate
// the browser cannot play (below 3000 Hz) is timed silence, as without a device.
probeTest("a play is a buffer source of the whole file as it is: 8 or 16 bits, mono or stereo, its own rate", async (probe) => {
  await probe.tap();
  const cases = [
    { name: "mono8.wav", ms: 300, channels: 1, rate: 8000, bits: 8 },
    { name: "stereo16.wav", ms: 300, channels: 2, rate: 44100, bits: 16 },
    { name: "stereo8.wav", ms: 300, channels: 2, rate: 11025, bits: 8 },
    { name: "mono16.wav", ms: 300, channels: 1, rate: 22050, bits: 16 },
  ];
  let notes = 0;
  for (const c of cases) {
    await probe.call(`make ${c.name} ${c.ms} ${c.channels} ${c.rate} ${c.bits}`);
    const file = await probe.wave(c.name);
    await probe.call(`open ${c.name}`);
    const before = (await probe.audio()).starts.length;
    await probe.call("play");
    const start = await probe.until(async () => (await probe.audio()).starts[before], `${c.name}: no source`);
    assert.deepEqual(
      [start.length, start.sampleRate, start.channels, start.offset],
      [file.frames, file.sampleRate, file.channels, 0],
      c.name,
    );
    for (let i = 0; i < start.head.length; i++) {
      assert.ok(Math.abs(start.head[i] - file.sample(i, 0)) < 1e-6, `${c.name}: sample ${i} of the first channel`);
      assert.ok(
        Math.abs(start.lastChannelHead[i] - file.sample(i, file.channels - 1)) < 1e-6,
        `${c.name}: sample ${i} of the last channel`,
      );
    }
    assert.equal((await probe.note(++notes)).value, "nvSuccessful", `${c.name} played to its end`);
  }

  await probe.call("make slow.wav 500 1 1000 8");
  await probe.call("open slow.wav");
  const before = (await probe.audio()).starts.length;
  const played = await probe.call("play");
  const end = await probe.note(++notes);
  assert.equal(end.value, "nvSuccessful");
  assert.ok(end.time - played.time >= 500 - 20, "the silence lasts the sound's length");
  assert.equal((await probe.audio()).starts.length, before, "nothing started for a rate the browser cannot play");
});

probeTest("a stop keeps the position the sound was heard up to, a play goes on from there, and at the end starts again", async (probe) => {
  await probe.tap();
  await probe.call("make long.wav 2000 2 22050 16");
  const file = await probe.wave("long.wav");
  await probe.call("open long.wav");
  await probe.call("play");
  const first = await probe.until(async () => (await probe.audio()).starts[0], "no source");
  await sleep(600);
  const stopped = await probe.call("stop");
  assert.equal((await probe.note(1)).value, "nvAborted");
  const [source] = (await probe.audio()).starts;
  // (A stopped source's ended event comes as well, once it has stopped.)
  assert.ok(source.stopped !== null && source.stopped < first.time + file.seconds * 1000, "the source was stopped");
  const heard = stopped.position;
  const expected = stopped.time - first.time;
  assert.ok(Math.abs(heard - expected) < SLACK_MS, `stopped at ${heard} ms, the source had played ${expected} ms`);

  await probe.call("play");
  const again = await probe.until(async () => (await probe.audio()).starts[1], "no second source");
  assert.ok(Math.abs(again.offset - heard / 1000) < 0.0005, `went on from ${again.offset} s, stopped at ${heard} ms`);
  const end = await probe.note(2);
  assert.equal(end.value, "nvSuccessful");
  assert.equal(end.position, 2000);
  const expectedEnd = again.time + (file.seconds - again.offset) * 1000;
  assert.ok(Math.abs(end.time - expectedEnd) < SLACK_MS, `the end came at ${end.time}, the source's at ${expectedEnd}`);

  await probe.call("play");
  const rewound = await probe.until(async () => (await probe.audio()).starts[2], "no third source");
  assert.equal(rewound.offset, 0, "a play from the end starts from the beginning");
  await probe.call("close");
  assert.equal((await probe.note(3)).value, "nvAborted");
  await probe.until(async () => (await probe.audio()).starts[2].stopped !== null, "closing left the source playing");
});

// The output is made by the play here, so it reads the file only then.
probeTest(
  "a file gone since it was opened fails its play, after the call and with nothing started",
  async (probe) => {
    await probe.call("make gone.wav 300 1 8000 8");
    await probe.call("open gone.wav");
    await probe.call("remove gone.wav");
    await probe.page.tab.mouse.click(100, 100);
    const played = await probe.call("play");
    assert.equal(played.playing, true, "the failure was reported inside the play");
    assert.equal((await probe.note(1)).value, "nvFailure");
    assert.equal((await probe.call("state")).playing, false);
    assert.deepEqual((await probe.audio()).starts, []);
  },
  { prepare: false },
);

// A tablet's browser interrupts the page's audio (a call, another app's sound) and gives
// it back: meanwhile the play goes on as timed silence, and then sounds where its clock
// stands.
probeTest("an interrupted audio context leaves the play silent and takes it up again where its clock stands", async (probe) => {
  await probe.tap();
  await probe.call("make long.wav 3000 1 22050 16");
  await probe.call("open long.wav");
  const played = await probe.call("play");
  const first = await probe.until(async () => (await probe.audio()).starts[0], "no source");
  await sleep(300);
  await probe.page.evaluate(() => Module.hororoAudioContext.suspend());
  await probe.until(async () => (await probe.audio()).starts[0].stopped !== null, "the source went on while suspended");
  await sleep(800);
  await probe.page.evaluate(() => Module.hororoAudioContext.resume());
  const second = await probe.until(async () => (await probe.audio()).starts[1], "no source after the resume");
  const clock = (second.time - played.time) / 1000;
  assert.ok(Math.abs(second.offset - (clock - 0.2)) < SLACK_MS / 1000, `taken up at ${second.offset} s, the clock at ${clock} s`);
  assert.ok(second.offset > first.offset + 0.5, "not from where the sound was interrupted");
  assert.equal((await probe.note(1, 8000)).value, "nvSuccessful");
});
