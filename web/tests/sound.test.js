// The games' sounds in the browser, heard from outside the program: the page's Web Audio
// is recorded by a script that wraps it (audio_recorder.js) while a child's clicks and
// keys play the game. Which sound a buffer is comes from the wave files' own headers, as
// the page holds them; what plays when comes from the games' rules; sound may
// start only with the first tap or key (the browser's rule, which the harness's Chromium
// keeps).
import assert from "node:assert/strict";
import { test } from "node:test";

import { recordAudio, readWave } from "./audio_recorder.js";
import { servedPack } from "./harness.js";

// How far a position measured on the page's clock may stray from the one expected.
const SLACK_S = 0.25;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// kobaru's window: Panel1 at 24, 8 holds the places (place i at 24 + 40 × (i − 1), 52;
// 34 × 34) and the message line Edit1 (29, 168; 569 × 27); はじめる Button19 at 40, 225
// (151 × 64); the sound option CheckBox1 at 456, 251 (145 × 17).
const KOBARU = {
  place: (i) => [24 + 24 + 40 * (i - 1) + 17, 8 + 52 + 17],
  messageLine: [24 + 29 + 420, 8 + 168 + 13],
  start: [40 + 75, 225 + 32],
  soundOption: [456 + 7, 251 + 8],
};
// A winning game from the start row, each move the chosen pair's left place and the
// destination's: white on 1 to 6, black on 7 to 12.
const KOBARU_WIN = [[1, 13], [12, 1], [9, 12], [4, 9], [8, 4], [2, 8], [13, 2]];

// pokkeri's window: the message line Edit13 at 8, 8 (681 × 27); in Panel1 (8, 61) the
// judge button はんてい Button3 at 16, 263 (121 × 83) and the answer button Button1 at
// 365, 278 (117 × 67).
const POKKERI = {
  messageLine: [8 + 600, 8 + 13],
  judge: [8 + 16 + 60, 61 + 263 + 41],
  answer: [8 + 365 + 58, 61 + 278 + 33],
};

const pack = servedPack();

// A page of the site with its audio recorded.
async function openGame(page) {
  const program = await pack.open(page, { initScripts: [recordAudio] });
  await program.waitForWindow();
  return program;
}

function audio(program) {
  return program.evaluate(() => window.hororoAudioRecord);
}

async function until(program, condition, what, timeout = 10000) {
  for (const end = Date.now() + timeout; ; await sleep(20)) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}\n${program.log()}`);
  }
}

// The index-th buffer source the page started (from 0), once it has.
function source(program, index, what) {
  return until(program, async () => (await audio(program)).starts[index], what);
}

// A data file of the programs' working folder, as the page holds it.
async function wave(program, name) {
  const base64 = await program.evaluate((path) => {
    const bytes = window.hororo.module.FS.readFile(path);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, `/hororo/${name}`);
  return readWave(new Uint8Array(Buffer.from(base64, "base64")));
}

// Whether a started source plays the whole of this wave file.
function plays(start, file) {
  return start.length === file.frames && start.sampleRate === file.sampleRate && start.channels === file.channels;
}

function gameTest(name, page, body) {
  test(name, async () => {
    const program = await openGame(page);
    try {
      await body(program);
    } catch (error) {
      error.message += `\n${program.log()}`;
      throw error;
    } finally {
      await program.close();
    }
  });
}

// The three music games play their music from start-up (kobaru from its timer's first
// tick, within 200 ms of the window; fusaro and mirubo as the window is first drawn),
// silent until the child's first tap: here one on the page beside the window.
const MUSIC_GAMES = [
  { page: "kobaru.html", width: 803 },
  { page: "fusaro.html", width: 720 },
  { page: "mirubo.html", width: 750 },
];
for (const game of MUSIC_GAMES) {
  gameTest(`${game.page}: the music waits silent for the first tap and is heard from it on, where it has got to`, game.page, async (program) => {
    await sleep(2500);
    let record = await audio(program);
    assert.equal(record.contexts.length, 1, "one audio context for the page");
    assert.deepEqual(record.contexts[0].states.map((s) => s.state), ["suspended"]);
    assert.deepEqual(record.starts, [], "nothing started before the first tap");
    assert.equal(record.loud.first, null, "nothing reached the speakers before the first tap");

    await program.clickAt(game.width + 40, 40);
    const start = await source(program, 0, "no sound after the first tap");
    record = await audio(program);
    const [tap] = record.gestures;
    assert.ok(record.resumes.some((r) => r.active && r.time >= tap.time), "resumed from inside the tap's own event");
    assert.equal(record.contexts[0].states.at(-1).state, "running");
    assert.ok(plays(start, await wave(program, "game3.wav")), "the music game3.wav");
    // Its play began once the context was made (as the window was first drawn) or soon
    // after, and it has run since: it is taken up where its clock stands, less at most
    // 200 ms.
    const clock = (tap.time - record.contexts[0].made) / 1000;
    assert.ok(start.offset <= clock && start.offset >= clock - 0.2 - 0.6, `taken up at ${start.offset} s, ${clock} s after the window`);
    const heard = await until(program, async () => (await audio(program)).starts[0].heard, "the music was not heard");
    assert.ok(heard >= start.time);
    record = await audio(program);
    assert.ok(record.loud.first >= start.time, "sound reached the speakers only once the music had started");
  });
}

gameTest("kobaru played to its end: the completion text and the applause, then the music again from its beginning", "kobaru.html", async (program) => {
  const music = await wave(program, "game3.wav");
  const applause = await wave(program, "hakusyu2.wav");
  await program.clickAt(...KOBARU.start);
  const first = await source(program, 0, "no music after the first tap");
  assert.ok(plays(first, music));

  for (const [from, to] of KOBARU_WIN) {
    await program.clickAt(...KOBARU.place(from));
    await program.clickAt(...KOBARU.place(to));
  }
  const clap = await source(program, 1, "no applause at the completion");
  assert.ok(plays(clap, applause), "the applause hakusyu2.wav");
  assert.equal(clap.offset, 0);
  assert.ok((await audio(program)).starts[0].stopped !== null, "the applause replaces the music");
  assert.equal(await program.copyText(...KOBARU.messageLine), "おめでとう！！　かんせいです！");
  await program.screenshot("kobaru-completed");

  // Once the applause has played out, the music timer loads the music again.
  const again = await source(program, 2, "no music after the applause", 10000);
  const clapped = (await audio(program)).starts[1];
  assert.ok(clapped.stopped === null && clapped.ended !== null && clapped.ended <= again.time, "the applause played to its end first");
  assert.ok(plays(again, music) && again.offset === 0, "the music from its beginning");

  // The sound option: off stops the music, on goes on from where it stopped.
  await sleep(500);
  await program.clickAt(...KOBARU.soundOption);
  const stopped = await until(program, async () => (await audio(program)).starts[2].stopped, "the music went on");
  await sleep(300);
  assert.equal((await audio(program)).starts.length, 3, "nothing plays while the option is off");
  await program.clickAt(...KOBARU.soundOption);
  const resumed = await source(program, 3, "no music when the option is on again");
  const reached = (stopped - again.time) / 1000;
  assert.ok(plays(resumed, music));
  assert.ok(Math.abs(resumed.offset - reached) < SLACK_S, `went on at ${resumed.offset} s, stopped at ${reached} s`);
});

gameTest("pokkeri's judgements sound: a wrong answer batu1.wav, the right one maru1.wav", "pokkeri.html", async (program) => {
  const right = await wave(program, "maru1.wav");
  const wrong = await wave(program, "batu1.wav");
  // The first puzzle comes 200 ms after the window, with the focus in its first hole. A
  // number that large makes no sum or difference of the puzzle's three-digit numbers true.
  await sleep(500);
  await program.tab.keyboard.type("99999");
  await program.clickAt(...POKKERI.judge);
  const cue = await source(program, 0, "no sound for the wrong answer");
  assert.ok(plays(cue, wrong), "batu1.wav");
  assert.equal(await program.copyText(...POKKERI.messageLine), "ちがいます・・・");

  // The answer shown in the holes, judged.
  await program.clickAt(...POKKERI.answer);
  await program.clickAt(...POKKERI.judge);
  const good = await source(program, 1, "no sound for the right answer");
  assert.ok(plays(good, right), "maru1.wav");
  assert.equal(good.offset, 0);
  assert.equal(await program.copyText(...POKKERI.messageLine), "せいかいです！！！");
  await program.screenshot("pokkeri-right");
});
