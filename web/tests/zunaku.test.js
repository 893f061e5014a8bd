// zunaku in the browser as a child plays it: the problem dialog opens over the card
// table, whole, at its size; the chosen problem is dealt once it closes; a deal played
// to its end by clicks brings the completion question, whose Yes deals again and whose
// No opens the dialog; and boxes that come together are shown one at a time, in order.
import assert from "node:assert/strict";
import { test } from "node:test";

import { servedPack } from "./harness.js";

const FACE = [240, 240, 240];
const TABLE = "ずなくり Ver 2.00";
const DIALOG = "もんだいえらび";

// Place n of the pyramid, row r, j-th from the right: its top left corner (x, y); its
// picture box is 55 × 65, and three places sit 8 pixels right of the rule.
function place(n) {
  let r = 1;
  while ((r * (r + 1)) / 2 < n) r++;
  const j = n - (r * (r - 1)) / 2;
  const shifted = { 15: 8, 21: 8, 28: 8 }[n] ?? 0;
  return [312 + 40 * (r - 1) - 80 * (j - 1) + shifted, 16 + 48 * (r - 1)];
}
// A point on a place's card that the cards of the rows below leave free.
function onPlace(n) {
  const [x, y] = place(n);
  return [x + 27, y + 20];
}
// The left hand pile, Image29 at (536, 48).
const LEFT_PILE = [536 + 27, 48 + 32];
// Place 22 (552, 304), just right of where the dialog opens: its card's face.
const PLACE22 = [600, 340];

const pack = servedPack();

async function withZunaku(body) {
  const program = await pack.open("zunaku.html");
  try {
    await program.waitForWindow();
    await body(program);
  } catch (error) {
    error.message += `\n${program.log()}`;
    throw error;
  } finally {
    await program.close();
  }
}

// The dialog that opens at the start, over the card table.
async function startUpDialog(program) {
  return program.waitForWindows((windows) => windows.find((w) => w.caption === DIALOG && w.active), {
    what: "the problem dialog",
  });
}

// Chooses addition with the number typed into Edit1 (112, 168) and これにきめます
// (Button1, 352, 163; 105 × 54), as a child does, and waits for the table's deal.
async function choose(program, dialog, number) {
  await program.clickIn(dialog, 112 + 90, 168 + 16);
  await program.tab.keyboard.press("End");
  await program.tab.keyboard.press("Backspace");
  await program.tab.keyboard.press("Backspace");
  await program.tab.keyboard.type(number);
  await program.clickIn(dialog, 352 + 52, 163 + 27);
  const [table] = await program.waitForOnly([TABLE]);
  assert.ok(table.active, "the card table is active once the dialog has closed");
}

// Addition with the target 1: every place holds 0 and every hand card 1, so each place
// pairs with the left pile's face-up card. Clears the pyramid from the bottom row up.
async function clearTargetOne(program) {
  for (let n = 28; n >= 1; n--) {
    await program.clickAt(...onPlace(n));
    await program.clickAt(...LEFT_PILE);
  }
}

test("the problem dialog opens over the card table, whole, and its problem is dealt when it closes", async () => {
  await withZunaku(async (program) => {
    const dialog = await startUpDialog(program);
    await program.screenshot("zunaku-dialog");
    const windows = await program.windows();
    const table = windows.find((w) => w.main);
    assert.equal(table.caption, TABLE);
    assert.deepEqual([table.client.width, table.client.height], [690, 484]);
    // A window of its own at its size, with its caption bar, over the table.
    assert.equal(dialog.main, false);
    assert.deepEqual([dialog.client.width, dialog.client.height], [480, 532]);
    assert.ok(dialog.frame.y < dialog.client.y, "a caption bar above the client area");
    assert.ok(
      dialog.frame.x >= table.client.x && dialog.frame.x + dialog.frame.width <= table.client.x + table.client.width,
      "over the table",
    );
    // Whole on the screen, and drawn to its bottom edge, below the table's (484): the
    // face under the keypad (8, 223; 464 × 301).
    const { screen } = await program.state();
    assert.ok(screen.width >= dialog.frame.x + dialog.frame.width && screen.height >= dialog.frame.y + dialog.frame.height);
    assert.ok(dialog.client.y + 528 > table.client.y + 484);
    assert.deepEqual(await program.pixelOnScreen(dialog.client.x + 240, dialog.client.y + 528), FACE);
    // No cards before a problem is chosen.
    assert.deepEqual(await program.pixelAt(...PLACE22), FACE);

    await choose(program, dialog, "1");
    const box = await program.windowBox();
    assert.deepEqual([box.width, box.height], [690, 484], "the table at its size");
    assert.notDeepEqual(await program.pixelAt(...PLACE22), FACE, "the cards are dealt");
    await program.screenshot("zunaku-dealt");
  });
});

test("a deal played to its end asks whether to play again: yes deals again, no opens the dialog", async () => {
  await withZunaku(async (program) => {
    await choose(program, await startUpDialog(program), "1");

    // A record (280 against a best of 0): the record sentence stands in the question.
    await clearTargetOne(program);
    let question = await program.waitForBox();
    await program.screenshot("zunaku-question");
    assert.equal(question.caption, "確認");
    assert.equal(question.text, "おめでとう！さいこうきろくです。おなじこたえでもういちどやりますか？");
    assert.deepEqual(
      question.buttons.map((b) => b.text),
      ["はい(&Y)", "いいえ(&N)"],
    );
    assert.ok(question.modal && question.active);
    assert.deepEqual(await program.pixelAt(...PLACE22), FACE, "the cleared table stays on show while it asks");
    await program.clickButton(question, "はい(&Y)");
    await program.waitForOnly([TABLE]);
    assert.notDeepEqual(await program.pixelAt(...PLACE22), FACE, "yes deals again");

    // The same score again is no record; no opens the dialog over the finished table.
    await clearTargetOne(program);
    question = await program.waitForBox();
    assert.equal(question.text, "おめでとう！おなじこたえでもういちどやりますか？");
    await program.clickButton(question, "いいえ(&N)");
    const windows = await program.waitForOnly([TABLE, DIALOG]);
    assert.ok(windows.find((w) => w.caption === DIALOG).active, "the dialog has the focus");
    assert.deepEqual(await program.pixelAt(...PLACE22), FACE, "the finished table stays until the next deal");
    await program.screenshot("zunaku-no");
  });
});

test("two errors of one click are shown one box at a time, in the order of the steps that failed", async () => {
  await withZunaku(async (program) => {
    await choose(program, await startUpDialog(program), "1");
    // The right pair's picture and sound gone from the program's folder.
    await program.tab.evaluate(() => {
      const fs = window.hororo.module.FS;
      fs.unlink("/hororo/maru1.bmp");
      fs.unlink("/hororo/maru1.wav");
    });
    await program.clickAt(...onPlace(22));
    await program.clickAt(...LEFT_PILE);

    const picture = await program.waitForBox();
    await program.screenshot("zunaku-first-error");
    assert.equal(picture.caption, "ずなくり");
    assert.ok(picture.text.includes("maru1.bmp") && picture.text.endsWith("."), picture.text);
    assert.deepEqual(
      picture.buttons.map((b) => b.text),
      ["OK"],
    );
    assert.ok(picture.modal);
    // The second waits its turn: one box up at a time.
    assert.equal((await program.windows()).filter((w) => w.text !== undefined).length, 1);
    await program.clickButton(picture, "OK");

    const sound = await program.waitForWindows(
      (windows) => windows.find((w) => w.text !== undefined && w.text.includes("maru1.wav")),
      { what: "the second box" },
    );
    assert.equal(sound.caption, "ずなくり");
    await program.clickButton(sound, "OK");

    // The game went on: the pair left the table, and the table has the focus again.
    const [table] = await program.waitForOnly([TABLE]);
    assert.ok(table.active);
    const [x, y] = place(22);
    assert.deepEqual(await program.pixelAt(x + 45, y + 55), FACE, "place 22 is cleared");
  });
});
