// The launcher starts a game as a child does: choose a row, press the start button
// (real clicks and taps), and the game's page opens in its place and shows the game's window.
import assert from "node:assert/strict";
import { test } from "node:test";

import { servedPack } from "./harness.js";

// Window coordinates of the launcher's controls: Panel1 at 25, 4 holds the rows
// (left, top; width × height); Button1 at 25, 439 (305 × 65).
const PANEL = [25, 4];
const ROWS = {
  2: [24, 151, 537, 25],
  4: [24, 284, 561, 25],
  6: [352, 89, 537, 25],
  7: [352, 151, 537, 25],
  9: [352, 207, 369, 32],
  10: [352, 363, 185, 25],
};
const START_BUTTON = [25 + 305 / 2, 439 + 65 / 2];
// Button2 "とじる" at 393, 439 (153 × 65).
const CLOSE_BUTTON = [393 + 153 / 2, 439 + 65 / 2];
const LAUNCHER = "ホロロ　Ver1.10";

function rowPoint(row) {
  const [left, top, , height] = ROWS[row];
  // On the radio button's own circle and caption, near its left end.
  return [PANEL[0] + left + 10, PANEL[1] + top + height / 2];
}

// Every game, as a child starts it on the devices it meets: the mouse on the default
// screen, a Chromebook's browser (1366 × 655), a tablet's taps (1024 × 768), and a double
// click on a row, which chooses it and starts it at once (even with another row checked).
const CHROMEBOOK = { width: 1366, height: 655 };
const TABLET = { width: 1024, height: 768, hasTouch: true };
const CASES = [
  // Right after the launcher opens, row 1 is chosen: "dorimen.exe".
  { row: null, page: "/dorimen.html", program: "dorimen", title: "ﾄﾞﾘﾒﾝ", size: { width: 735, height: 513 } },
  { row: 4, by: "tap", screen: TABLET, page: "/zunaku.html", program: "zunaku", title: "ずなくり", size: { width: 690, height: 484 } },
  { row: 6, page: "/kobaru.html", program: "kobaru", title: "コバル", size: { width: 803, height: 312 } },
  // Row 2 (an outside program) checked first: the double click starts row 7's game.
  { row: 7, by: "double click", first: 2, page: "/mirubo.html", program: "mirubo", title: "ミルボ", size: { width: 750, height: 760 } },
  // Row 9 stands above row 8 on the screen and starts "fusaro.exe".
  { row: 9, page: "/fusaro.html", program: "fusaro", title: "フサロ", size: { width: 720, height: 533 } },
  { row: 10, screen: CHROMEBOOK, page: "/pokkeri.html", program: "pokkeri", title: "ポッケリ", size: { width: 714, height: 760 } },
];

const pack = servedPack();

for (const c of CASES) {
  const how = [c.row ? `row ${c.row}` : "the first row", c.by, c.screen && `on ${c.screen.width} × ${c.screen.height}`];
  test(`the launcher starts ${c.program} (${how.filter(Boolean).join(", ")})`, async () => {
    const launcher = await pack.open("index.html", c.screen ?? {});
    try {
      await launcher.waitForWindow();
      if (c.first) await launcher.clickAt(...rowPoint(c.first));
      if (c.by === "tap") {
        await launcher.tapAt(...rowPoint(c.row));
        await launcher.tapToOpen(...START_BUTTON);
      } else if (c.by === "double click") {
        await launcher.clickToOpen(...rowPoint(c.row), { count: 2 });
      } else {
        if (c.row) await launcher.clickAt(...rowPoint(c.row));
        await launcher.clickToOpen(...START_BUTTON);
      }
      const game = await launcher.waitForWindow();
      assert.equal(game.path, c.page);
      assert.equal(game.program, c.program);
      assert.equal(game.title, c.title);
      assert.deepEqual(game.window, c.size);
    } catch (error) {
      error.message += `\n${launcher.log()}`;
      throw error;
    } finally {
      await launcher.close();
    }
  });
}

// An outside program the pack does not hold: the standard error box, titled with the
// launcher's application title, with the system's message for a missing file as Linux
// gives it under ja_JP.UTF-8 (the GNU C library's Japanese catalogue) and the full
// stop the box adds; OK closes it, and the launcher goes on starting games.
test("セッコラ, outside the pack, gives the standard error box and the launcher goes on", async () => {
  const launcher = await pack.open("index.html");
  try {
    await launcher.waitForWindow();
    await launcher.clickAt(...rowPoint(2));
    await launcher.clickAt(...START_BUTTON);
    const box = await launcher.waitForBox();
    await launcher.screenshot("haguni-sekkora");
    assert.equal(box.caption, "ホロロ起動メニュー");
    assert.equal(box.text, "そのようなファイルやディレクトリはありません.");
    assert.deepEqual(
      box.buttons.map((b) => b.text),
      ["OK"],
    );
    assert.ok(box.modal);
    assert.equal((await launcher.state()).path, "/index.html", "nothing was started");
    await launcher.clickButton(box, "OK");
    const [menu] = await launcher.waitForOnly([LAUNCHER]);
    assert.ok(menu.active);

    await launcher.clickAt(...rowPoint(6));
    await launcher.clickToOpen(...START_BUTTON);
    const game = await launcher.waitForWindow();
    assert.equal(game.path, "/kobaru.html");
  } catch (error) {
    error.message += `\n${launcher.log()}`;
    throw error;
  } finally {
    await launcher.close();
  }
});

// とじる ends the launcher: its page says that the pack is closed and links back to it.
test("とじる closes the pack and its page opens it again", async () => {
  const launcher = await pack.open("index.html");
  try {
    await launcher.waitForWindow();
    await launcher.clickAt(...CLOSE_BUTTON);
    await launcher.tab.waitForFunction(() => window.hororo.state === "ended", { timeout: 10000 });
    const page = await launcher.tab.evaluate(() => {
      const closed = document.getElementById("closed");
      const link = closed.querySelector("a");
      return {
        shown: !closed.hidden && closed.getBoundingClientRect().height > 0,
        screen: document.getElementById("screen").getBoundingClientRect().height,
        text: closed.innerText,
        link: link.getAttribute("href"),
      };
    });
    await launcher.screenshot("haguni-closed");
    assert.ok(page.shown && page.screen === 0, JSON.stringify(page));
    assert.match(page.text, /とじました/);
    assert.equal(page.link, "index.html");
    await Promise.all([launcher.tab.waitForNavigation(), launcher.tab.click("#closed a")]);
    const again = await launcher.waitForWindow();
    assert.equal(again.program, "haguni");
  } catch (error) {
    error.message += `\n${launcher.log()}`;
    throw error;
  } finally {
    await launcher.close();
  }
});
