// The launcher starts a game as a child does: choose a row, press the start button
// (real clicks), and the game's page opens in its place and shows the game's window.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, openProgram, startSite } from "./harness.js";

// Window coordinates of the launcher's controls: Panel1 at 25, 4 holds the rows
// (left, top; width × height); Button1 at 25, 439 (305 × 65).
const PANEL = [25, 4];
const ROWS = { 6: [352, 89, 537, 25], 9: [352, 207, 369, 32] };
const START_BUTTON = [25 + 305 / 2, 439 + 65 / 2];

function rowPoint(row) {
  const [left, top, , height] = ROWS[row];
  // On the radio button's own circle and caption, near its left end.
  return [PANEL[0] + left + 10, PANEL[1] + top + height / 2];
}

const CASES = [
  // Right after the launcher opens, row 1 is chosen: "dorimen.exe".
  { row: null, page: "/dorimen.html", program: "dorimen", title: "ﾄﾞﾘﾒﾝ", size: { width: 735, height: 513 } },
  { row: 6, page: "/kobaru.html", program: "kobaru", title: "コバル", size: { width: 803, height: 312 } },
  // Row 9 stands above row 8 on the screen and starts "fusaro.exe".
  { row: 9, page: "/fusaro.html", program: "fusaro", title: "フサロ", size: { width: 720, height: 533 } },
];

let site;
let browser;
before(async () => {
  site = await startSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

for (const c of CASES) {
  test(`the launcher starts ${c.program} (${c.row ? `row ${c.row}` : "the first row"})`, async () => {
    const launcher = await openProgram(browser, site, "index.html");
    try {
      await launcher.waitForWindow();
      if (c.row) await launcher.clickAt(...rowPoint(c.row));
      await launcher.clickToOpen(...START_BUTTON);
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
