// Every page of the site brings up its program's main window, drawn: the page is the
// program the launcher names, its tab carries the program's application title (the
// taskbar's label on the desktop), the window has its client size, and its colours
// stand at the windows' design places. In each browser engine that runs here:
// Chromium, Firefox (Gecko) and WebKitGTK (Safari's engine); an engine that is not
// installed is skipped, saying what is missing. On every screen a child's device gives
// it (a Chromebook's browser, a tablet either way up, a phone, at their pixel ratios)
// the window is shown whole, in the middle, in its proportions, sharp, and it follows
// the screen as it changes: in Chromium and Firefox, which give a page any screen and
// pixel ratio while it is up.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { AccessibilityTree } from "./accessibility_tree.js";
import { ENGINES, engineMissing, launchBrowser, openProgram, startSite } from "./harness.js";

// The desktop's colours the windows name: the face of buttons (clBtnFace, the window
// colour of all but one), clTeal, clOlive and white.
const FACE = [240, 240, 240];
const TEAL = [0, 128, 128];
const OLIVE = [128, 128, 0];
const WHITE = [255, 255, 255];
// The screen round the windows: the grey Qt's web port clears it to (and the page's own
// beside it).
const PAGE = [51, 51, 51];
// A window's frame as Qt's web port draws it: a border of 4 pixels on each side, and at
// the top twice that and a caption bar of 18.
const FRAME = { left: 4, top: 26, right: 4, bottom: 4 };

// Each program: its page, application title, client size, and places (window
// coordinates) where the window's design puts a known colour: the window's face
// where its controls leave it free, and each side of an edge of a control (a text
// box's white just inside its far corner, the colour around it just outside, 8 pixels
// from the edge so that a window shown at half its size still has them on their sides),
// so that a window drawn at another scale or place fails. A text box is white (the desktop's
// window colour) inside. `margin` is a place in the window's own colour from which
// that colour reaches the window's left edge (along its row) and its top edge (up its
// column).
const PROGRAMS = [
  // Left of Panel1 (25, 4); Button1 (25, 439; 305 × 65), whose face is lighter than the
  // window's, and the window just right of it.
  {
    page: "index.html",
    program: "haguni",
    title: "ホロロ起動メニュー",
    size: [646, 517],
    margin: [10, 10, FACE],
    colours: [[10, 10, FACE], [338, 445, FACE]],
    notColours: [[320, 445, FACE]],
  },
  // Right of the problem dialog (480 wide), which opens over the middle of the card
  // table at the start, and once the cards are dealt, right of the sixth row and above
  // the seventh (Image22 at 552, 304).
  {
    page: "zunaku.html",
    program: "zunaku",
    title: "ずなくり",
    size: [690, 484],
    margin: [8, 8, FACE],
    colours: [[600, 296, FACE]],
  },
  // Between the message line Edit13 (8, 8; 681 × 27) and the panels (from y 61); inside
  // Panel2 (496, 61) below its radio groups (to y 318) and above its buttons (from y 339).
  {
    page: "pokkeri.html",
    program: "pokkeri",
    title: "ポッケリ",
    size: [714, 760],
    margin: [4, 4, TEAL],
    colours: [[300, 48, TEAL], [596, 329, OLIVE], [681, 27, WHITE], [697, 20, TEAL]],
  },
  // The window's face; Shape1 (16, 8; 697 × 230) below the markers; Panel1 (16, 298;
  // 113 × 113) round its picture; the message line Edit1 (32, 254; 577 × 27), and the
  // face above it.
  {
    page: "dorimen.html",
    program: "dorimen",
    title: "ﾄﾞﾘﾒﾝ",
    size: [735, 513],
    margin: [5, 5, FACE],
    colours: [[5, 5, FACE], [30, 225, WHITE], [24, 306, OLIVE], [121, 403, OLIVE], [601, 273, WHITE], [601, 246, FACE]],
  },
  // The message line Edit1 at 29, 168 (569 × 27) on Panel1 (24, 8), and the panel left of
  // Button21 (616, 136).
  {
    page: "kobaru.html",
    program: "kobaru",
    title: "コバル",
    size: [803, 312],
    margin: [10, 4, FACE],
    colours: [[795, 305, FACE], [614, 195, WHITE], [630, 190, FACE]],
  },
  // The message line Edit1 at 24, 208 (636 × 29) on Panel1 (8, −4).
  {
    page: "fusaro.html",
    program: "fusaro",
    title: "フサロ",
    size: [720, 533],
    margin: [4, 20, FACE],
    colours: [[715, 525, FACE], [660, 225, WHITE], [676, 218, FACE]],
  },
  // The message line Edit2 at 152, 21 (378 × 27) on Panel1 (24, 24).
  {
    page: "mirubo.html",
    program: "mirubo",
    title: "ミルボ",
    size: [750, 760],
    margin: [5, 5, FACE],
    colours: [[5, 5, FACE], [546, 64, WHITE], [562, 58, FACE]],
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
          // The page's screen (1024 × 800) holds every window at its client size: the
          // window is shown at it exactly, in the middle of the page.
          const box = await program.windowBox();
          assert.deepEqual([box.width, box.height], [width, height], "the window at its client size");
          assert.ok(Math.abs(box.x - (1024 - width) / 2) <= 1 && Math.abs(box.y - (800 - height) / 2) <= 1, "in the middle");

          // Drawn: far more than a blank canvas's one colour, the window's colours where its
          // design puts them, and the page just outside the window's corner.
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

// The screens: a Chromebook's 1366 × 768 less the browser's bars, an iPad either way up,
// a small phone; at the pixel ratios of school devices and of desktops at 125 %, 150 %
// and 200 %. Each page opens on one of them (a different one at each ratio) and is then
// given each of the others while it is up, and its first one again.
const SCREENS = [
  [1366, 655],
  [1024, 768],
  [768, 1024],
  [375, 667],
];
const RATIOS = [
  { ratio: 1, first: 0 },
  { ratio: 1.25, first: 1 },
  { ratio: 1.5, first: 3 },
  { ratio: 2, first: 2 },
  { ratio: 3, first: 3 },
];

// The window's client size on a screen: its client size where that fits, else the
// largest size in its proportions that does.
function fittedSize([width, height], [screenWidth, screenHeight]) {
  const scale = Math.min(1, screenWidth / width, screenHeight / height);
  return [Math.round(width * scale), Math.round(height * scale)];
}

// The page as drawn, in device pixels: colour(x, y) of a pixel.
async function drawn(program) {
  const png = await program.image(undefined);
  return {
    width: png.width,
    height: png.height,
    colour: (x, y) => {
      const i = (y * png.width + x) * 4;
      return [png.data[i], png.data[i + 1], png.data[i + 2]];
    },
  };
}

// The screen's grey, or within 16 levels of it: Firefox's WebGL (drawn in software on
// its X server) tints the device pixel before a window's edge by a few levels at 1.25,
// where a window's corner off a whole device pixel (a quarter of a pixel at 1.25, a third
// at 1.5 and 3) tints it by 47 or more.
const screenGrey = (c) => c.every((v, i) => Math.abs(v - PAGE[i]) <= 16);

// The window whole on the screen `viewport` at pixel ratio `ratio`, from what is drawn:
// where the window begins and ends along the row and the column through its margin
// (the first and last pixels that are not the screen's grey), its size, its place in
// the middle, its first pixel at each edge in the window's own colour (no edge blurred
// across two device pixels), and the design's colours where the controls are.
async function expectWhole(program, expected, viewport, ratio) {
  const where = `${expected.program} on ${viewport.join(" × ")} at ${ratio}`;
  const [width, height] = fittedSize(expected.size, viewport);
  const state = await program.state();
  assert.deepEqual(state.window, { width: expected.size[0], height: expected.size[1] }, where);
  const box = await program.windowBox();
  // The fitted size to the pixel, or up to 4 pixels less (the screen is the viewport in
  // whole device pixels: at 1.25 a CSS pixel in four has none of its own), and the
  // middle within 4 pixels (the window's corner on a whole device pixel).
  const near = (shown, wanted) => shown >= wanted - 4 && shown <= wanted + 1;
  assert.ok(near(box.width, width) && near(box.height, height), `${where}: ${box.width} × ${box.height}, not ${width} × ${height}`);
  assert.ok(Math.abs(box.x - (viewport[0] - width) / 2) <= 4, `${where}: left ${box.x}`);
  assert.ok(Math.abs(box.y - (viewport[1] - height) / 2) <= 4, `${where}: top ${box.y}`);

  const page = await drawn(program);
  // The page in device pixels (Firefox drops the part of a pixel that a fractional size
  // leaves, where Chromium rounds).
  const devicePixels = (css, shown) => shown === Math.round(css * ratio) || shown === Math.floor(css * ratio);
  assert.ok(devicePixels(viewport[0], page.width) && devicePixels(viewport[1], page.height), `${where}: the page drawn at ${page.width} × ${page.height}`);
  const [mx, my, colour] = expected.margin;
  const margin = await program.pagePoint(mx, my);
  const row = Math.floor(margin.y * ratio);
  const column = Math.floor(margin.x * ratio);
  const across = [...Array(page.width).keys()].filter((x) => !screenGrey(page.colour(x, row)));
  const down = [...Array(page.height).keys()].filter((y) => !screenGrey(page.colour(column, y)));
  const device = (css) => css * ratio;
  // The drawn window's edges where the screen puts them, within those 4 pixels and the
  // window's own 4 less (7 pixels).
  const edges = [across[0], across.at(-1) + 1, down[0], down.at(-1) + 1];
  const wanted = [(viewport[0] - width) / 2, (viewport[0] + width) / 2, (viewport[1] - height) / 2, (viewport[1] + height) / 2];
  for (const [i, name] of ["left", "right", "top", "bottom"].entries())
    assert.ok(Math.abs(edges[i] - device(wanted[i])) <= 1 + 7 * ratio, `${where}: the ${name} edge drawn at ${edges[i]}, not ${device(wanted[i])}`);
  assert.deepEqual(page.colour(across[0], row), colour, `${where}: the left edge's pixel`);
  assert.deepEqual(page.colour(column, down[0]), colour, `${where}: the top edge's pixel`);

  for (const [x, y, c] of expected.colours) {
    const at = await program.pagePoint(x, y);
    assert.deepEqual(page.colour(Math.floor(at.x * ratio), Math.floor(at.y * ratio)), c, `${where}: colour at ${x}, ${y}`);
  }
}

// A game's other windows are whole on the screen too, with their frames: fitted into the
// viewport in their proportions where their client size (the window's design size)
// does not fit, at that size where it does, as large as the viewport lets them be. Where
// they are is read from the page's accessibility tree (a window is a region there, over
// its client area).
const SECOND_WINDOWS = [
  // The problem dialog, which zunaku opens at the start.
  { page: "zunaku.html", caption: "もんだいえらび", size: [480, 532] },
  // The how-to window, opened by やりかた (Button4 at 8, 278 on Panel2 at 496, 61; 89 × 67).
  { page: "pokkeri.html", caption: "ポッケリの説明", size: [430, 358], open: [496 + 8 + 44, 61 + 278 + 33] },
  // kobaru's help window (the pack's own, 960 × 680: larger than a Chromebook's page),
  // captioned with its help file's title, opened by SpeedButton1 (705, 240; 49 × 41).
  { page: "kobaru.html", caption: "コバル の せつめい", size: [960, 680], open: [705 + 24, 240 + 20] },
];

// The screens and pixel ratios are tried in Chromium and Firefox, whose protocols give a
// page another screen and pixel ratio while it is up; WebKit's WebDriver sets no pixel
// ratio. The second windows are found in the page's accessibility tree as Chromium reads
// it, and tried there.
for (const engine of ["chromium", "firefox"]) {
  describe(`${engine}: every screen`, { skip: engineMissing(engine) ?? false }, () => {
    let browser;
    before(async () => {
      browser = await launchBrowser({ engine });
    });
    after(async () => {
      await browser?.close();
    });

    for (const expected of PROGRAMS) {
      test(`${expected.page}: ${expected.program}'s window whole on every screen, and following it`, async () => {
        for (const { ratio, first } of RATIOS) {
          const order = [...SCREENS.slice(first), ...SCREENS.slice(0, first), SCREENS[first]];
          const [width, height] = order[0];
          const program = await openProgram(browser, site, expected.page, { width, height, deviceScaleFactor: ratio });
          try {
            await program.waitForWindow();
            // zunaku opens its problem dialog over the card table at the start; it is
            // closed as a child would (a problem accepted: Tab to これにきめます, Space), and
            // the card table deals.
            if (expected.program === "zunaku") {
              await program.tab.keyboard.press("Tab");
              await program.tab.keyboard.press(" ");
              await new Promise((resolve) => setTimeout(resolve, 300));
              await program.settle();
            }
            for (const [i, viewport] of order.entries()) {
              if (i > 0) await program.setScreen({ width: viewport[0], height: viewport[1] });
              await expectWhole(program, expected, viewport, ratio);
              const shot = `${expected.program}-${viewport.join("x")}@${ratio}`;
              if (i < SCREENS.length) await program.screenshot(engine === "chromium" ? shot : `${engine}-${shot}`);
            }
          } catch (error) {
            error.message += `\n${program.log()}`;
            throw error;
          } finally {
            await program.close();
          }
        }
      });
    }

    for (const expected of engine === "chromium" ? SECOND_WINDOWS : []) {
      test(`${expected.page}: ${expected.caption} whole on a phone's screen and a Chromebook's`, async () => {
        const program = await openProgram(browser, site, expected.page, { width: 375, height: 667, deviceScaleFactor: 2 });
        try {
          await program.waitForWindow();
          if (expected.open) await program.clickAt(...expected.open);
          const place = async () => {
            const tree = await AccessibilityTree.until(program, (t) => t.findAll("region", expected.caption).length === 1 && t, {
              what: `the window ${expected.caption}`,
            });
            return tree.pageBox(tree.find("region", expected.caption));
          };
          for (const viewport of [
            [375, 667],
            [1366, 655],
          ]) {
            if (viewport[0] !== 375) await program.setScreen({ width: viewport[0], height: viewport[1] });
            const [width, height] = fittedSize(expected.size, [
              viewport[0] - FRAME.left - FRAME.right,
              viewport[1] - FRAME.top - FRAME.bottom,
            ]);
            const [x, y, w, h] = await place();
            const where = `${expected.caption} on ${viewport.join(" × ")}`;
            assert.ok(Math.abs(w - width) <= 2 && Math.abs(h - height) <= 2, `${where}: ${w} × ${h}, not ${width} × ${height}`);
            // Its frame inside the viewport too: the caption bar above the client area and
            // the borders round it.
            assert.ok(x >= FRAME.left - 0.5 && y >= FRAME.top - 0.5, `${where}: at ${x}, ${y}`);
            assert.ok(x + w <= viewport[0] - FRAME.right + 0.5 && y + h <= viewport[1] - FRAME.bottom + 0.5, `${where}: to ${x + w}, ${y + h}`);
            await program.screenshot(`${expected.program ?? expected.page.replace(".html", "")}-second-${viewport.join("x")}`);
          }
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
