// The games played by touch, as on a tablet: a tap is a click, a double tap a double
// click, and a long press the right button's press. Each page opens on a touch screen
// (1024 × 768, or the tablet upright at 768 × 1024, where kobaru is shown smaller),
// and every tap, double tap and long press goes through the browser's touch input.
// What the games do is read from the screen: the faces and stones drawn, the counts and
// messages in the text boxes, in the games' own words.
import assert from "node:assert/strict";
import { test } from "node:test";

import { servedPack } from "./harness.js";

const pack = servedPack();

async function onTablet(page, screen, play) {
  const program = await pack.open(page, { ...screen, hasTouch: true });
  try {
    await program.waitForWindow();
    await program.evaluate(() => {
      // What a child's touches must not bring: the browser's context menu (a long
      // press), and any menu left to the browser.
      window.hororoContextMenus = 0;
      window.addEventListener("contextmenu", (event) => {
        if (!event.defaultPrevented) window.hororoContextMenus++;
      });
    });
    await play(program);
    // Nothing of the page moved, zoomed or was selected by the child's touches.
    assert.deepEqual(
      await program.evaluate(() => ({
        menus: window.hororoContextMenus,
        selected: String(document.getSelection()),
        scroll: [window.scrollX, window.scrollY],
        zoom: window.visualViewport.scale,
      })),
      { menus: 0, selected: "", scroll: [0, 0], zoom: 1 },
    );
  } catch (error) {
    error.message += `\n${program.log()}`;
    throw error;
  } finally {
    await program.close();
  }
}

// How many of a window region's pixels each test names, from one picture of it.
async function countPixels(program, [x, y, width, height], tests) {
  const from = await program.pagePoint(x, y);
  const to = await program.pagePoint(x + width, y + height);
  const png = await program.image({ x: from.x, y: from.y, width: to.x - from.x, height: to.y - from.y });
  const counts = Object.fromEntries(Object.keys(tests).map((name) => [name, 0]));
  for (let i = 0; i < png.data.length; i += 4)
    for (const [name, is] of Object.entries(tests)) if (is(png.data[i], png.data[i + 1], png.data[i + 2])) counts[name]++;
  return { ...counts, all: png.data.length / 4 };
}

// mirubo: the 5 × 5 grid of faces (Image1 … Image25, 90 × 90, cell n at 48 + 96 × ((n − 1)
// mod 5), 80 + 96 × ((n − 1) div 5) on Panel1 at 24, 24), スタート (Button1, 616, 497;
// 126 × 121), the counter Edit1 (32, 27 on the panel) and the message line Edit2 (152, 21).
const MIRUBO = {
  cell: (n) => [24 + 48 + 96 * ((n - 1) % 5), 24 + 80 + 96 * Math.floor((n - 1) / 5), 90, 90],
  start: [616 + 63, 497 + 60],
  counter: [24 + 32 + 36, 24 + 27 + 13],
  message: [24 + 152 + 189, 24 + 21 + 13],
};

// The faces as drawn, cell 1 to 25: "smile" (the smiling face, red lines on white),
// "frown" (the frowning face, blue lines on white) or "none" (no picture yet).
async function facesDrawn(program) {
  const faces = [];
  for (let n = 1; n <= 25; n++) {
    const { red, blue, all } = await countPixels(program, MIRUBO.cell(n), {
      red: (r, g, b) => r > 160 && g < 110 && b < 110,
      blue: (r, g, b) => b > 160 && r < 110,
    });
    faces.push(red > all * 0.05 && red > blue ? "smile" : blue > all * 0.05 ? "frown" : "none");
  }
  return faces;
}

// The cells a press on cell n turns over: n and its up to eight neighbours, without
// wrapping round the edges.
function turnedBy(n) {
  const row = Math.floor((n - 1) / 5);
  const column = (n - 1) % 5;
  const cells = [];
  for (let r = row - 1; r <= row + 1; r++)
    for (let c = column - 1; c <= column + 1; c++) if (r >= 0 && r < 5 && c >= 0 && c < 5) cells.push(5 * r + c + 1);
  return cells;
}

function pressed(faces, n) {
  const next = [...faces];
  for (const cell of turnedBy(n)) next[cell - 1] = next[cell - 1] === "smile" ? "frown" : "smile";
  return next;
}

// The presses that turn `faces` all smiling: the press of each cell toggles a fixed set
// of cells, so the set of presses solves a linear system over GF(2) (Gaussian
// elimination); null when there is none.
function solve(faces) {
  const rows = [];
  for (let cell = 1; cell <= 25; cell++) {
    const row = [];
    for (let n = 1; n <= 25; n++) row.push(turnedBy(n).includes(cell) ? 1 : 0);
    row.push(faces[cell - 1] === "frown" ? 1 : 0);
    rows.push(row);
  }
  const pivots = [];
  let r = 0;
  for (let column = 0; column < 25 && r < 25; column++) {
    const p = rows.findIndex((row, i) => i >= r && row[column]);
    if (p < 0) continue;
    [rows[r], rows[p]] = [rows[p], rows[r]];
    for (let i = 0; i < 25; i++) if (i !== r && rows[i][column]) rows[i] = rows[i].map((v, j) => v ^ rows[r][j]);
    pivots.push(column);
    r++;
  }
  if (rows.slice(r).some((row) => row[25])) return null;
  return pivots.filter((column, i) => rows[i][25]).map((column) => column + 1);
}

test("mirubo played by taps: faces turn over by the flip rule, and the smiling grid is complete", async () => {
  await onTablet("mirubo.html", { width: 1024, height: 768 }, async (program) => {
    // Before the first start a tap on cell 1 shows smiling faces in 1, 2, 6 and 7 (the
    // frowning grid turned over there) and leaves the others empty; the counter shows 1.
    await program.tapAt(...centre(MIRUBO.cell(1)));
    const first = await facesDrawn(program);
    assert.deepEqual(
      first.map((face, i) => (face === "smile" ? i + 1 : null)).filter(Boolean),
      [1, 2, 6, 7],
    );
    assert.ok(first.every((face) => face !== "frown"), "no frowning face drawn");
    assert.equal(await program.copyText(...MIRUBO.counter), "1");

    await program.tapAt(...MIRUBO.start);
    let faces = await facesDrawn(program);
    assert.ok(faces.every((face) => face !== "none"), `every cell shows a face: ${faces}`);
    assert.ok(faces.includes("frown"), "the start is never complete");
    assert.equal(await program.copyText(...MIRUBO.counter), "0");
    assert.equal(await program.copyText(...MIRUBO.message), "かえるところをクリックしてネ");

    const presses = solve(faces);
    assert.ok(presses && presses.length > 0, `the start can be solved: ${faces}`);
    for (const n of presses) {
      await program.tapAt(...centre(MIRUBO.cell(n)));
      const expected = pressed(faces, n);
      faces = await facesDrawn(program);
      assert.deepEqual(faces, expected, `after the tap on cell ${n}`);
    }
    assert.ok(faces.every((face) => face === "smile"));
    assert.equal(await program.copyText(...MIRUBO.counter), String(presses.length));
    assert.equal(await program.copyText(...MIRUBO.message), "やった！ かんせいです！！");
    await program.screenshot("mirubo-tapped-complete");
  });
});

function centre([x, y, width, height]) {
  return [x + width / 2, y + height / 2];
}

// kobaru: the places Button1 … Button18 (24 + 40 × (i − 1), 52; 34 × 34) on Panel1 at 24,
// 8, はじめる (Button19, 40, 225; 151 × 64), the message line Edit1 (29, 168 on the panel;
// 569 × 27) and the counter Edit2 (40, 8 on the panel).
const KOBARU = {
  place: (i) => [24 + 24 + 40 * (i - 1), 8 + 52, 34, 34],
  start: [40 + 75, 225 + 32],
  message: [24 + 29 + 280, 8 + 168 + 13],
  counter: [24 + 40 + 20, 8 + 8 + 12],
};

// The stones as drawn on places 1 to 18: "●" (a black disc: most of the place dark),
// "○" (a ring: some of it), "" (none).
async function stonesDrawn(program) {
  const stones = [];
  for (let i = 1; i <= 18; i++) {
    const [x, y, width, height] = KOBARU.place(i);
    const { dark, all } = await countPixels(program, [x + 4, y + 4, width - 8, height - 8], {
      dark: (r, g, b) => r < 90 && g < 90 && b < 90,
    });
    stones.push(dark > all * 0.25 ? "●" : dark > all * 0.03 ? "○" : "");
  }
  return stones.join(",");
}

const START_ROW = ["●", "○", "●", "○", "●", "○", "●", "○", "●", "○", "●", "○", "", "", "", "", "", ""];

test("kobaru on an upright tablet: a long press takes the chosen pair back, and taps move", async () => {
  await onTablet("kobaru.html", { width: 768, height: 1024, deviceScaleFactor: 2 }, async (program) => {
    const box = await program.windowBox();
    assert.ok(box.width <= 768 && box.width < 803, "the window shown smaller, whole");

    await program.tapAt(...KOBARU.start);
    assert.equal(await stonesDrawn(program), START_ROW.join(","));
    await program.tapAt(...centre(KOBARU.place(1)));
    assert.equal(await program.copyText(...KOBARU.message), "1と2をどこへ？ クリックしてね");

    // Held on the empty places 13 and 14: the pair is dropped (the right button's
    // press), not moved there (the left one's).
    await program.longPressAt(...centre(KOBARU.place(13)));
    assert.equal(await program.copyText(...KOBARU.message), "どこからうごかしますか？クリックしてね");
    assert.equal(await stonesDrawn(program), START_ROW.join(","), "nothing moved");
    assert.equal(await program.copyText(...KOBARU.counter), "0");
    // No pair is chosen any more: a tap on the empty places chooses none.
    await program.tapAt(...centre(KOBARU.place(13)));
    assert.equal(await program.copyText(...KOBARU.message), "そこにはおしどり２わが いません");

    // Taps choose the pair 1 and 2 and move it to 13 and 14.
    await program.tapAt(...centre(KOBARU.place(1)));
    await program.tapAt(...centre(KOBARU.place(13)));
    const moved = [...START_ROW];
    moved.splice(12, 2, "●", "○");
    moved.splice(0, 2, "", "");
    assert.equal(await stonesDrawn(program), moved.join(","));
    assert.equal(await program.copyText(...KOBARU.counter), "1");
    assert.equal(await program.copyText(...KOBARU.message), "どこからうごかしますか？クリックしてね");
    await program.screenshot("kobaru-tablet-upright");
  });
});

// zunaku: the left hand pile Image29 (536, 48; 55 × 65), the right one Image30 (616, 48),
// their counts Edit1 (552, 136; 41 × 20) and Edit2 (624, 136), the message line Edit6
// (8, 128; 169 × 21), and the seventh row's rightmost card Image22 (552, 304; 55 × 65).
const ZUNAKU = {
  leftPile: [536, 48, 55, 65],
  rightPile: [616, 48, 55, 65],
  leftCount: [552 + 20, 136 + 10],
  rightCount: [624 + 20, 136 + 10],
  message: [8 + 84, 128 + 10],
  card: [552, 304, 55, 65],
};

async function picture(program, [x, y, width, height]) {
  const from = await program.pagePoint(x, y);
  const to = await program.pagePoint(x + width, y + height);
  return (await program.image({ x: from.x, y: from.y, width: to.x - from.x, height: to.y - from.y })).data;
}

test("zunaku by taps: a double tap on the left hand pile turns it once, and picks nothing", async () => {
  await onTablet("zunaku.html", { width: 1024, height: 768 }, async (program) => {
    // The problem dialog at the start: "10" accepted with これにきめます (the keyboard's
    // Tab and Space), and the card table deals.
    await program.tab.keyboard.press("Tab");
    await program.tab.keyboard.press("Space");
    await program.settle();
    assert.equal(await program.copyText(...ZUNAKU.leftCount), "28");
    assert.equal(await program.copyText(...ZUNAKU.rightCount), "0");
    const faceUp = await picture(program, ZUNAKU.leftPile);

    await program.doubleTapAt(...centre(ZUNAKU.leftPile));
    // One turn: the left pile's face-up card now lies on the right pile.
    assert.equal(await program.copyText(...ZUNAKU.leftCount), "27");
    assert.equal(await program.copyText(...ZUNAKU.rightCount), "1");
    assert.ok((await picture(program, ZUNAKU.rightPile)).equals(faceUp), "the right pile shows the card turned");
    // Nothing picked: a tap on a free card of the pyramid is a first pick, no pair judged.
    await program.tapAt(...centre(ZUNAKU.card));
    assert.equal(await program.copyText(...ZUNAKU.message), "ふだをくりっくしてね");
    await program.screenshot("zunaku-double-tapped");
  });
});
