// Every page of the site brings up its program's main window, drawn: the page is the
// program the launcher names, its tab carries the program's application title (the
// taskbar's label on the desktop), the window has its client size, and its colours
// stand where the windows' descriptions put them. In each browser engine that runs here:
// Chromium, Firefox (Gecko) and WebKitGTK (Safari's engine); an engine that is not
// installed is skipped, saying what is missing.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { ENGINES, engineMissing, launchBrowser, openProgram, startSite } from "./harness.js";

// The desktop's colours the windows name: the face of buttons (clBtnFace, the window
// colour of all but one), clTeal, clOlive and white.
const FACE = [240, 240, 240];
const TEAL = [0, 128, 128];
const OLIVE = [128, 128, 0];
const WHITE = [255, 255, 255];
// The page around a window.
const PAGE = [200, 200, 200];

// Each program: its page, application title, client size, and places (window
// coordinates) where the window's description puts a known colour: the window's face
// where its controls leave it free, and each side of an edge of a control (a text
// box's white just inside its far corner, the colour around it just outside), so that
// a window drawn at another scale or place fails. A text box is white (the desktop's
// window colour) inside.
const PROGRAMS = [
  // Left of Panel1 (25, 4); Button1 (25, 439; 305 × 65), whose face is lighter than the
  // window's, and the window just right of it.
  {
    page: "index.html",
    program: "haguni",
    title: "ホロロ起動メニュー",
    size: [646, 517],
    colours: [[10, 10, FACE], [334, 445, FACE]],
    notColours: [[320, 445, FACE]],
  },
  // Right of the problem dialog (480 wide), which opens over the middle of the card
  // table at the start.
  { page: "zunaku.html", program: "zunaku", title: "ずなくり", size: [690, 484], colours: [[600, 300, FACE]] },
  // Between the message line Edit13 (8, 8; 681 × 27) and the panels (from y 61); inside
  // Panel2 (496, 61) below its radio groups (to y 318) and above its buttons (from y 339).
  {
    page: "pokkeri.html",
    program: "pokkeri",
    title: "ポッケリ",
    size: [714, 760],
    colours: [[300, 48, TEAL], [596, 329, OLIVE], [685, 31, WHITE], [693, 20, TEAL]],
  },
  // The window's face; Shape1 (16, 8; 697 × 230) below the markers; Panel1 (16, 298;
  // 113 × 113) round its picture; the message line Edit1 (32, 254; 577 × 27).
  {
    page: "dorimen.html",
    program: "dorimen",
    title: "ﾄﾞﾘﾒﾝ",
    size: [735, 513],
    colours: [[5, 5, FACE], [30, 225, WHITE], [20, 302, OLIVE], [125, 407, OLIVE], [605, 277, WHITE], [612, 267, FACE]],
  },
  // The message line Edit1 at 29, 168 (569 × 27) on Panel1 (24, 8).
  {
    page: "kobaru.html",
    program: "kobaru",
    title: "コバル",
    size: [803, 312],
    colours: [[795, 305, FACE], [618, 199, WHITE], [625, 190, FACE]],
  },
  // The message line Edit1 at 24, 208 (636 × 29) on Panel1 (8, −4).
  {
    page: "fusaro.html",
    program: "fusaro",
    title: "フサロ",
    size: [720, 533],
    colours: [[715, 525, FACE], [664, 229, WHITE], [671, 218, FACE]],
  },
  // The message line Edit2 at 152, 21 (378 × 27) on Panel1 (24, 24).
  {
    page: "mirubo.html",
    program: "mirubo",
    title: "ミルボ",
    size: [750, 760],
    colours: [[5, 5, FACE], [550, 68, WHITE], [557, 58, FACE]],
  },
];

let site;
before(async () => {
  site = await startSite();
});
after(async () => {
  await site?.close();
});

for (const engine of ENGINES) {
  describe(engine, { skip: engineMissing(engine) ?? false }, () => {
    let browser;
    before(async () => {
      browser = await launchBrowser({ engine });
    });
    after(async () => {
      await browser?.close();
    });

    for (const expected of PROGRAMS) {
      test(`${expected.page} shows ${expected.program}'s window`, async () => {
        const program = await openProgram(browser, site, expected.page);
        try {
          const state = await program.waitForWindow();
          await program.screenshot(engine === "chromium" ? expected.program : `${engine}-${expected.program}`);
          assert.equal(state.program, expected.program);
          assert.equal(state.title, expected.title);
          const [width, height] = expected.size;
          assert.deepEqual(state.window, { width, height });
          // The main window at the screen's top left at its client size; the screen holds it
          // (and any window over it: zunaku's problem dialog opens at the start).
          const main = (await program.windows()).find((w) => w.main);
          assert.deepEqual(main?.client, { x: 0, y: 0, width, height });
          const box = await program.windowBox();
          assert.ok(box.width >= width && box.height >= height, "the canvas holds the window");

          // Drawn: far more than a blank canvas's one colour, the window's colours where the
          // description puts them, and the page just outside the window's corner.
          assert.ok((await program.windowColourCount()) > 50, "the window is drawn");
          for (const [x, y, colour] of expected.colours)
            assert.deepEqual(await program.pixelAt(x, y), colour, `colour at ${x}, ${y}`);
          for (const [x, y, colour] of expected.notColours ?? [])
            assert.notDeepEqual(await program.pixelAt(x, y), colour, `colour at ${x}, ${y}`);
          assert.deepEqual(await program.pixelAt(width + 2, height + 2), PAGE, "the page beyond the window");
          assert.notDeepEqual(await program.pixelAt(width - 2, height - 2), PAGE, "the window reaches its corner");
        } catch (error) {
          error.message += `\n${program.log()}`;
          throw error;
        } finally {
          await program.close();
        }
      });
    }
  });
}
