// A box that another handler brings up while one is up waits its turn: dorimen's wrong
// answer shows its picture's error, and the reset two seconds later (a timer, which runs
// while the box is up, as it does in the desktop's box) brings up the mascot's error
// behind it. Shown one at a time, in the order the desktop shows them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { servedPack } from "./harness.js";

const WHITE = [255, 255, 255];
// Inning 1's team A button, Button1 at 82, 53 (55 × 60), and its marker, Shape2 at
// 83, 185 (54 × 12).
const INNING1 = [82 + 27, 53 + 30];
const MARKER1 = [83 + 27, 185 + 6];
// "２かしょまちがい", the second item of RadioGroup1 (160, 352; 146 × 129), on its circle.
const TWO_MISTAKES = [160 + 15, 352 + 98];

const pack = servedPack();

test("a box that a timer brings up while another is up waits its turn", async () => {
  const program = await pack.open("dorimen.html");
  try {
    await program.waitForWindow();
    // Two mistakes; then the same inning twice, which puts it back as dealt and counts
    // as two choices: the board, with its two planted mistakes, is judged wrong.
    await program.clickAt(...TWO_MISTAKES);
    // The wrong answer's picture and the mascot gone from the program's folder.
    await program.tab.evaluate(() => {
      const fs = window.hororo.module.FS;
      fs.unlink("/hororo/batu1.bmp");
      fs.unlink("/hororo/mascot.bmp");
    });
    await program.clickAt(...INNING1);
    await program.clickAt(...INNING1);
    const first = await program.waitForBox();
    assert.equal(first.caption, "ﾄﾞﾘﾒﾝ");
    assert.ok(first.text.includes("batu1.bmp"), first.text);

    // The reset comes two seconds after the wrong answer, while the box is up; its box
    // waits behind the first.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const meanwhile = (await program.windows()).filter((w) => w.text !== undefined);
    assert.deepEqual(
      meanwhile.map((w) => w.text),
      [first.text],
    );
    assert.deepEqual(await program.pixelAt(...MARKER1), WHITE, "the board was reset");
    await program.screenshot("dorimen-first-box");
    await program.clickButton(first, "OK");

    const second = await program.waitForWindows(
      (windows) => windows.find((w) => w.text !== undefined && w.text.includes("mascot.bmp")),
      { what: "the mascot's box" },
    );
    assert.equal(second.caption, "ﾄﾞﾘﾒﾝ");
    assert.equal((await program.windows()).filter((w) => w.text !== undefined).length, 1);
    await program.clickButton(second, "OK");
    const [board] = await program.waitForOnly(["ドリメン  Ver2.00"]);
    assert.ok(board.active);
  } catch (error) {
    error.message += `\n${program.log()}`;
    throw error;
  } finally {
    await program.close();
  }
});
