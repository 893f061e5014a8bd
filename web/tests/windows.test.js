// The games' second windows in the browser are windows over the game, as on the desktop:
// kobaru's help window and pokkeri's how-to window open over the game's window with
// their captions, whole on the screen, and close back to the game; and ending a game
// (おしまい) returns to the launcher's page.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { servedPack } from "./harness.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const WHITE = [255, 255, 255];

// The help file's title, which its window's caption shows: the help project's Title.
function helpTitle(project) {
  const text = fs.readFileSync(path.join(here, "..", "..", project), "utf8");
  return text.match(/^Title=(.*)$/m)[1].trim();
}

const pack = servedPack();

async function withProgram(page, body) {
  const program = await pack.open(page);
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

// The second window is over the main window, whole on the screen, active, with its caption
// bar; the main window keeps its size.
async function expectOver(program, window, mainSize) {
  const windows = await program.windows();
  const main = windows.find((w) => w.main).client;
  assert.deepEqual([main.width, main.height], [mainSize.width, mainSize.height]);
  assert.equal(window.main, false);
  assert.ok(window.active, "the window opened has the focus");
  assert.ok(window.frame.y < window.client.y, "a caption bar above the client area");
  const overlap =
    Math.min(window.frame.x + window.frame.width, main.x + main.width) > Math.max(window.frame.x, main.x) &&
    Math.min(window.frame.y + window.frame.height, main.y + main.height) > Math.max(window.frame.y, main.y);
  assert.ok(overlap, "over the game's window");
  const { screen } = await program.state();
  assert.ok(
    window.frame.x >= 0 &&
      window.frame.y >= 0 &&
      screen.width >= window.frame.x + window.frame.width &&
      screen.height >= window.frame.y + window.frame.height,
    `whole on the screen: ${JSON.stringify(window.frame)} in ${screen.width} × ${screen.height}`,
  );
}

// The main window as drawn.
async function drawnWindow(program) {
  const box = await program.windowBox();
  return program.image({ x: box.x, y: box.y, width: box.width, height: box.height });
}

test("kobaru's help window opens over the game and its close box closes it back to the game", async () => {
  await withProgram("kobaru.html", async (program) => {
    const size = { width: 803, height: 312 };
    // The message line Edit1 at 29, 168 (569 × 27) on Panel1 (24, 8): white inside.
    assert.deepEqual(await program.pixelAt(618, 199), WHITE);
    const before = await drawnWindow(program);
    // The help button SpeedButton1 at 705, 240 (49 × 41).
    await program.clickAt(705 + 24, 240 + 20);
    const caption = helpTitle("stones/help/kobaru.hhp");
    const help = await program.waitForWindows((windows) => windows.find((w) => w.caption === caption), {
      what: "the help window",
    });
    await program.screenshot("kobaru-help");
    await expectOver(program, help, size);
    assert.notDeepEqual(await program.pixelAt(618, 199), WHITE, "the help window covers the game");

    await program.clickCloseBox(help);
    const [game] = await program.waitForOnly(["コバル Ver 2.00"]);
    assert.ok(game.active, "the game has the focus again");
    const box = await program.windowBox();
    assert.deepEqual([box.width, box.height], [size.width, size.height], "the game's window at its size");
    assert.deepEqual(await program.pixelAt(618, 199), WHITE, "the game is seen again");
    await program.screenshot("kobaru-help-closed");
    // Drawn as before, every control in its place.
    const afterwards = await drawnWindow(program);
    assert.ok(afterwards.data.equals(before.data), "the game's window is drawn as before the help opened");
  });
});

test("pokkeri's how-to window opens over the puzzle at its size and もどる closes it", async () => {
  await withProgram("pokkeri.html", async (program) => {
    const size = { width: 714, height: 760 };
    // やりかた: Button4 at 8, 278 (89 × 67) on Panel2 (496, 61).
    await program.clickAt(496 + 8 + 44, 61 + 278 + 33);
    const howTo = await program.waitForWindows((windows) => windows.find((w) => w.caption === "ポッケリの説明"), {
      what: "the how-to window",
    });
    await program.screenshot("pokkeri-how-to");
    await expectOver(program, howTo, size);
    assert.deepEqual([howTo.client.width, howTo.client.height], [430, 358]);
    // Inside its list (16, 16; 409 × 289), right of its longest lines (24 characters of
    // 15 pixels): white.
    assert.deepEqual(await program.pixelOnScreen(howTo.client.x + 16 + 409 - 12, howTo.client.y + 200), WHITE);

    // もどる: Button1 at 168, 320 (89 × 25).
    await program.clickIn(howTo, 168 + 44, 320 + 12);
    const [puzzle] = await program.waitForOnly(["ポッケリ　Ver2.00"]);
    assert.ok(puzzle.active);
  });
});

// おしまい of each game, where its window's design puts it (left, top; width × height).
const ENDINGS = [
  { page: "zunaku.html", button: [608, 416, 73, 60] },
  { page: "pokkeri.html", button: [496 + 112, 61 + 278, 81, 67] },
  { page: "dorimen.html", button: [615, 394, 98, 87] },
  { page: "kobaru.html", button: [248, 225, 145, 64] },
  { page: "fusaro.html", button: [427, 400, 142, 105] },
  { page: "mirubo.html", button: [616, 656, 126, 96] },
];

for (const c of ENDINGS) {
  test(`おしまい of ${c.page} returns to the launcher's page`, async () => {
    await withProgram(c.page, async (program) => {
      const [left, top, width, height] = c.button;
      await program.clickToOpen(left + width / 2, top + height / 2);
      const launcher = await program.waitForWindow();
      assert.equal(launcher.path, "/index.html");
      assert.equal(launcher.program, "haguni");
      assert.equal(launcher.title, "ホロロ起動メニュー");
    });
  });
}
