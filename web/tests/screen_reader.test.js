// What a screen reader finds in each page: the browser's own accessibility tree
// (Chromium's, as ChromeVox reads it) holds every program's window by its caption and
// its controls by the names the desktop gives them, in their roles and states, each
// lying over its control on the window; the names stay true as the game changes; a
// reader's press, focus and editing act on the game, and the keys the game needs
// still reach it. The expected texts are the windows' own (their captions, labels,
// prompts) and the names the desktop's tests expect of the pieces; the places are
// those the windows are laid out at.
import assert from "node:assert/strict";
import { test } from "node:test";

import { AccessibilityTree } from "./accessibility_tree.js";
import { servedPack } from "./harness.js";

const KOBARU_PLACES = Array.from({ length: 18 }, (_, i) => i + 1);
// The stone row's opening look: black on 1 to 6, white on 7 to 12, 13 to 18 empty.
const kobaruPlace = (i, stone) => `${i}ばん　${stone}`;
const openingStone = (i) => (i <= 6 ? "くろ" : i <= 12 ? "しろ" : "あいている");
const miruboCell = (face, n) => `${face}（うえから${Math.floor((n - 1) / 5) + 1}、ひだりから${((n - 1) % 5) + 1}）`;
const CELLS = Array.from({ length: 25 }, (_, i) => i + 1);

const radios = (group, names, chosen = 0) => ({ group, radios: names.map((name, i) => [name, i === chosen]) });

// Each page: its window's caption, what the window holds (role, name, and the value,
// the check or the focus where they are known), the pieces in their order, and the
// radio groups with their items and the one chosen.
const PAGES = [
  {
    page: "index.html",
    windows: [
      {
        caption: "ホロロ　Ver1.10",
        texts: ["ホロロ起動メニュー"],
        nodes: [
          ["button", "上でえらんだソフトをうごかす"],
          ["button", "とじる"],
          // Row 1 is chosen from the start.
          ...["ドリメン", "セッコラ", "ヨマル", "ズナクリ", "ニポテ", "コバル", "ミルボ", "ワブキ", "フサロ", "ポッケリ"].map(
            (row, i) => ["radio", row, { checked: i === 0 }],
          ),
        ],
      },
    ],
  },
  {
    page: "zunaku.html",
    windows: [
      {
        caption: "ずなくり Ver 2.00",
        texts: [
          "さいこうてん",
          "とくてん",
          "てふだ",
          "だぶるくりっくでめくれます",
          "てふだの　まいすう",
          "けいさんすると　こたえになるふだを　２まい、じゅんに　くりっくして　けしてください。 ほかのふだに　かくれているふだは　けせません。",
          "２まいのふだは、どちらを　さきに　くりっくしても　いいです。　くりっくしたふだを　もういちど　くりっくすると、とりけせます。",
          "てふだは、だぶるくりっくするか、めくるぼたんで　めくれます。てふだどうしでは　けせません。",
          "てふだを　つかわないで　こたえをだすと、てんがよくなります。",
        ],
        nodes: [
          ["textbox", undefined, { value: "こんにちは。ずなくりです。" }],
          ["textbox", undefined, { value: " 0" }],
          ["checkbox", "かんせいしたらはくしゅする", { checked: true }],
          ["button", "あたらしいもんだい"],
          ["button", "おしまい"],
        ],
      },
      // The problem dialog opens over the card table at start, its text box focused.
      {
        caption: "もんだいえらび",
        texts: ["こたえがいくつになるようにしますか？"],
        nodes: [
          ["textbox", undefined, { value: "10", focused: true }],
          ["button", "これにきめます"],
          ["button", "左をけす"],
        ],
        groups: [radios("どんなけいさんをやりますか？", ["たしざん（こたえが２０まで）", "ひきざん（こたえが１０まで）"])],
      },
    ],
  },
  {
    page: "pokkeri.html",
    windows: [
      {
        caption: "ポッケリ　Ver2.00",
        texts: ["回目"],
        nodes: [
          // The first puzzle, dealt as the window opens, with the focus in its hole.
          ["textbox", "メッセージ", { value: "ますをうめて[はんてい]をおしてください。TABでもいどうします。" }],
          ["textbox", "かいすう", { value: "1" }],
          ["textbox", undefined, { value: "＋" }],
          ["button", "はんてい"],
          ["button", "答えを見る"],
          ["button", "やりかた"],
          ["button", "おしまい"],
        ],
        groups: [radios("種類", ["たしざん", "ひきざん"]), radios("虫くいの数", ["１ こ", "２ こ", "３ こ"])],
        focusedEditable: true,
      },
    ],
  },
  {
    page: "dorimen.html",
    windows: [
      {
        caption: "ドリメン  Ver2.00",
        texts: ["Ａチーム", "Ｂチーム"],
        nodes: [
          ["textbox", "メッセージ", { value: "おもてうらの点を入れまちがえている回のスコアをクリックしてください" }],
          ["textbox", "かいすう", { value: "1 回目" }],
          ["button", "せいかいを見る"],
          ["button", "新しい問題"],
          ["button", "おしまい"],
        ],
        groups: [radios("まちがいの回数", ["１かしょまちがい", "２かしょまちがい"]), radios("やさしさ", ["やさしい", "むずかしい"])],
      },
    ],
  },
  {
    page: "kobaru.html",
    windows: [
      {
        caption: "コバル Ver 2.00",
        texts: [
          "回",
          "左づめで●●●●●●〇〇〇〇〇〇（または白くろはんたい）にならべてください。",
          "左クリックでえらばれているおしどり（２わひと組）の上で右クリックで、キャンセル。または→",
        ],
        nodes: [
          ["textbox", "メッセージ", { value: "はじめるボタンをおしてください" }],
          ["textbox", "かいすう", { value: "0" }],
          ["button", "はじめる", { focused: true }],
          ["button", "おしまい"],
          ["button", "とりけし"],
          ["button", "ヘルプ"],
          ["checkbox", "ＢＧＭをつける", { checked: true }],
        ],
        ordered: KOBARU_PLACES.map((i) => kobaruPlace(i, openingStone(i))),
      },
    ],
  },
  {
    page: "fusaro.html",
    windows: [
      {
        caption: "フサロ Ver 2.00",
        texts: ["回"],
        nodes: [
          ["textbox", "メッセージ", { value: "はじめるボタンをおしてください" }],
          ["textbox", "かいすう", { value: "0" }],
          ["button", "はじめる", { focused: true }],
          ["button", "とりけし"],
          ["button", "おしまい"],
          ["button", "ヘルプ"],
          ["checkbox", "サウンドをつける", { checked: true }],
        ],
        // The row opens in order, 1 to 9.
        ordered: Array.from({ length: 9 }, (_, i) => `ひだりから${i + 1}ばんめ　${i + 1}`),
      },
    ],
  },
  {
    page: "mirubo.html",
    windows: [
      {
        caption: "ミルボ Ver 2.00",
        texts: ["かいすう", "にかえてください。"],
        nodes: [
          ["textbox", "メッセージ", { value: "レベルをえらんでスタートボタン!" }],
          ["image", "にこにこ"],
          ["button", "スタート"],
          ["button", "おしまい"],
          ["button", "ヘルプ"],
          ["checkbox", "サウンドをつける", { checked: true }],
        ],
        groups: [radios("レベル", ["やさしい", "ふつう", "むずかしい"])],
        // No face until the first start or click.
        ordered: CELLS.map((n) => miruboCell("かおなし", n)),
      },
    ],
  },
];

const pack = servedPack();

// Opens a page and waits for its tree to hold the window of `caption` (and what
// `ready` asks of the tree); runs `body(program)` and closes the page.
async function withPage(page, caption, body, ready = () => true) {
  const program = await pack.open(page);
  try {
    await program.waitForWindow();
    await AccessibilityTree.until(program, (tree) => tree.findAll("region", caption).length === 1 && ready(tree), {
      what: `the window ${caption}`,
    });
    await body(program);
  } catch (error) {
    error.message += `\n${program.log()}`;
    throw error;
  } finally {
    await program.close();
  }
}

// The node of `role` with `name` (any name when undefined) and the `value` asked.
function nodeIn(tree, scope, role, name, value) {
  const found = tree.findAll(role, name, scope).filter((n) => value === undefined || n.value === value);
  assert.equal(found.length, 1, `one ${role} ${name ?? ""} ${value ?? ""} in:\n${tree.outline(scope)}`);
  return found[0];
}

function expectWindow(tree, expected) {
  const window = tree.find("region", expected.caption);
  const texts = tree.texts(window);
  for (const text of expected.texts ?? []) assert.ok(texts.includes(text), `the text ${text}`);
  for (const [role, name, { value, checked, focused } = {}] of expected.nodes ?? []) {
    const node = nodeIn(tree, window, role, name, value);
    if (checked !== undefined) assert.equal(node.checked, String(checked), `${name} checked`);
    if (focused) assert.equal(tree.focused(), node, `${name ?? value} has the focus`);
  }
  for (const { group, radios } of expected.groups ?? []) {
    const holder = tree.find("radiogroup", group, window);
    assert.deepEqual(
      tree.findAll("radio", undefined, holder).map((n) => [n.name, n.checked === "true"]),
      radios,
      `the items of ${group}`,
    );
  }
  if (expected.ordered) {
    const names = new Set(expected.ordered);
    assert.deepEqual(
      tree.all(window).filter((n) => n.role === "button" && names.has(n.name)).map((n) => n.name),
      expected.ordered,
      "the pieces, in the window's order",
    );
  }
  if (expected.focusedEditable) {
    const focused = tree.focused();
    assert.ok(focused && focused.role === "textbox" && !focused.readonly, `a hole has the focus:\n${tree.outline()}`);
  }
}

for (const expected of PAGES) {
  test(`${expected.page}: a screen reader finds every window and control by its name`, async () => {
    const [first] = expected.windows;
    await withPage(expected.page, first.caption, async (program) => {
      // What the window shows once it is up (a first puzzle dealt, a dialog opened).
      const tree = await AccessibilityTree.until(
        program,
        (tree) => {
          try {
            for (const window of expected.windows) expectWindow(tree, window);
            return tree;
          } catch {
            return null;
          }
        },
        { what: "the windows' controls" },
      );
      for (const window of expected.windows) expectWindow(tree, window);
      // The page holds the program's windows and nothing else of the program's.
      assert.equal(tree.findAll("region").length, expected.windows.length);
    });
  });
}

const near = (actual, wanted, what) =>
  assert.ok(
    actual.every((v, i) => Math.abs(v - wanted[i]) <= 0.5),
    `${what}: ${JSON.stringify(actual.map((v) => Math.round(v * 10) / 10))}, not ${JSON.stringify(wanted)}`,
  );

// The element of a control lies over the control, where the window lays it out (so
// that a finger exploring the screen finds it): also when the page shows the canvas
// at another size (the window drawn scaled), and once Qt's screen takes a new size
// (the window drawn as it was, where it was).
test("each element lies over its control, at any size the window is shown", async () => {
  await withPage("kobaru.html", "コバル Ver 2.00", async (program) => {
    const tree = await AccessibilityTree.of(program);
    // Panel1 at 24, 8; place i at 24 + 40 × (i − 1), 52 in it, 34 × 34; Button19
    // "はじめる" at 40, 225 (151 × 64); the message line Edit1 at 29, 168 in the
    // panel (569 × 27).
    const places = [
      [tree.find("button", kobaruPlace(1, "くろ")), [48, 60, 34, 34]],
      [tree.find("button", kobaruPlace(18, "あいている")), [24 + 24 + 40 * 17, 60, 34, 34]],
      [tree.find("button", "はじめる"), [40, 225, 151, 64]],
      [tree.find("textbox", "メッセージ"), [53, 176, 569, 27]],
    ];
    const expectPlaces = async (scale, what) => {
      for (const [node, wanted] of places)
        near(await tree.windowBox(node), wanted.map((v) => v * scale), `${node.name} ${what}`);
    };
    await expectPlaces(1, "");

    // The canvas (the screen, the page's viewport of 1024 × 800) shown at half its size:
    // the window is drawn at half size.
    const resize = (width, height, tellQt) =>
      program.tab.evaluate(
        (width, height, tellQt) => {
          const screen = document.getElementById("screen");
          screen.style.width = `${width}px`;
          screen.style.height = `${height}px`;
          if (tellQt) window.Module.qtResizeContainerElement(screen);
        },
        width,
        height,
        tellQt,
      );
    await resize(1024 / 2, 800 / 2, false);
    await program.settle();
    await expectPlaces(0.5, "at half size");

    // Qt's screen takes another size: the window is drawn as it was, in the middle of
    // the new screen, and the elements follow once Qt has told of it.
    await resize(1000, 600, true);
    await AccessibilityTree.until(
      program,
      async () => {
        for (const [node, wanted] of places) {
          const box = await tree.windowBox(node);
          if (!box.every((v, i) => Math.abs(v - wanted[i]) <= 0.5)) return false;
        }
        return true;
      },
      { what: "the elements placed on the larger screen" },
    );
    await expectPlaces(1, "on a larger screen");
  });
});

// The colours of a face drawn on the screen: the smiling face is drawn in red lines,
// the frowning one in blue lines with cyan eyes.
async function faceOnScreen(program, box) {
  const [x, y, width, height] = box;
  const window = await program.windowBox();
  const png = await program.image({ x: window.x + x, y: window.y + y, width, height });
  let red = 0;
  let blue = 0;
  for (let i = 0; i < png.data.length; i += 4) {
    const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
    if (r > 180 && g < 110 && b < 110) red += 1;
    if (b > 180 && r < 110) blue += 1;
  }
  if (red > 20 && blue < 5) return "にこにこ";
  if (blue > 20 && red < 5) return "しょんぼり";
  return "かおなし";
}

// The faces' names follow the game and agree with the screen: a press through the
// tree turns the face over with its neighbours, as a click does.
test("mirubo: the faces' names follow every press and agree with the faces drawn", async () => {
  await withPage("mirubo.html", "ミルボ Ver 2.00", async (program) => {
    const faces = async () => {
      const tree = await AccessibilityTree.of(program);
      const named = tree.findAll("button", /（うえから\d、ひだりから\d）$/);
      assert.equal(named.length, 25);
      return { tree, names: named.map((n) => n.name.replace(/（.*/, "")), nodes: named };
    };
    const counter = (tree) => tree.find("textbox", "かいすう");
    const expectDrawn = async ({ names, nodes, tree }) => {
      for (let n = 0; n < 25; n++)
        assert.equal(await faceOnScreen(program, await tree.windowBox(nodes[n])), names[n], `cell ${n + 1} on the screen`);
    };

    // Before the first start, a press on cell 1 shows smiling faces in cells 1, 6, 7
    // and 2, leaves the others empty, and the counter shows 1.
    let { tree } = await faces();
    await tree.press(tree.find("button", miruboCell("かおなし", 1)));
    const seen = await AccessibilityTree.until(program, (t) => t.findAll("button", miruboCell("にこにこ", 1)).length === 1 && t);
    let now = await faces();
    assert.deepEqual(
      now.names,
      CELLS.map((n) => ([1, 2, 6, 7].includes(n) ? "にこにこ" : "かおなし")),
    );
    assert.equal(counter(seen).value, "1");
    await expectDrawn(now);

    // A start fills the grid; a press on the middle cell turns it over with its eight
    // neighbours and nothing else.
    await now.tree.press(now.tree.find("button", "スタート"));
    await AccessibilityTree.until(program, (t) => t.findAll("button", /^かおなし/).length === 0, { what: "a full grid" });
    const started = await faces();
    await expectDrawn(started);
    await started.tree.press(started.nodes[12]);
    await AccessibilityTree.until(program, (t) => counter(t).value === "1", { what: "the counter at 1" });
    now = await faces();
    const turned = new Set([7, 8, 9, 12, 13, 14, 17, 18, 19]);
    const other = (face) => (face === "にこにこ" ? "しょんぼり" : "にこにこ");
    assert.deepEqual(
      now.names,
      started.names.map((face, i) => (turned.has(i + 1) ? other(face) : face)),
    );
    await expectDrawn(now);
  });
});

// The stone game played by a reader and by the mouse alike: the places' names, the
// message line and the counter follow every move, whichever way it came.
test("kobaru: presses through the tree and clicks on the window play the same game", async () => {
  await withPage("kobaru.html", "コバル Ver 2.00", async (program) => {
    const row = (tree) => KOBARU_PLACES.map((i) => tree.find("button", new RegExp(`^${i}ばん　`)).name);
    const message = (tree) => tree.find("textbox", "メッセージ").value;

    // "はじめる" clicked on the window (Button19 at 40, 225; 151 × 64): the start row,
    // black and white alternately on 1 to 12.
    await program.clickAt(40 + 75, 225 + 32);
    let tree = await AccessibilityTree.until(program, (t) => t.findAll("button", kobaruPlace(2, "しろ")).length === 1 && t);
    assert.deepEqual(
      row(tree),
      KOBARU_PLACES.map((i) => kobaruPlace(i, i > 12 ? "あいている" : i % 2 ? "くろ" : "しろ")),
    );
    assert.equal(message(tree), "どこからうごかしますか？クリックしてね");

    // The pair on 2 and 3 chosen and moved to 13 and 14 by a reader's presses.
    await tree.press(tree.find("button", kobaruPlace(2, "しろ")));
    tree = await AccessibilityTree.until(program, (t) => message(t) === "2と3をどこへ？ クリックしてね" && t);
    await tree.press(tree.find("button", kobaruPlace(13, "あいている")));
    tree = await AccessibilityTree.until(program, (t) => t.findAll("button", kobaruPlace(13, "しろ")).length === 1 && t);
    assert.deepEqual(
      row(tree).slice(0, 14),
      [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14].map((i) =>
        kobaruPlace(i, i === 2 || i === 3 ? "あいている" : i === 13 ? "しろ" : i === 14 ? "くろ" : i % 2 ? "くろ" : "しろ"),
      ),
    );
    assert.equal(message(tree), "どこからうごかしますか？クリックしてね");
    assert.equal(tree.find("textbox", "かいすう").value, "1");

    // The music option, toggled by a reader, is unchecked on the window too.
    await tree.press(tree.find("checkbox", "ＢＧＭをつける"));
    await AccessibilityTree.until(program, (t) => t.find("checkbox", "ＢＧＭをつける").checked === "false");
  });
});

// The keys the program needs reach it while the page's focus is on an element, and
// the focus follows the program's: in the puzzle, Tab goes from the hole to
// "はんてい" and Shift+Tab back; a digit typed lands in the hole; Enter judges.
test("pokkeri: the focus follows the program's and the keys reach it", async () => {
  // The first puzzle is dealt 200 ms after the window opens, its hole focused.
  const ready = (tree) =>
    tree.find("textbox", "メッセージ").value === "ますをうめて[はんてい]をおしてください。TABでもいどうします。" &&
    tree.focused()?.role === "textbox";
  await withPage(
    "pokkeri.html",
    "ポッケリ　Ver2.00",
    async (program) => {
      const tab = program.tab;
      let tree = await AccessibilityTree.of(program);
      const hole = tree.focused();
      assert.equal(hole.readonly, false);
      assert.equal(hole.value ?? "", "");

      await tab.keyboard.press("7");
      tree = await AccessibilityTree.until(program, (t) => t.focused()?.value === "7" && t, { what: "the digit typed" });
      await tab.keyboard.press("Tab");
      tree = await AccessibilityTree.until(program, (t) => t.focused()?.name === "はんてい" && t, { what: "はんてい focused" });
      await tab.keyboard.down("Shift");
      await tab.keyboard.press("Tab");
      await tab.keyboard.up("Shift");
      tree = await AccessibilityTree.until(program, (t) => t.focused()?.value === "7" && t, { what: "the hole focused again" });
      await tab.keyboard.press("Tab");
      await AccessibilityTree.until(program, (t) => t.focused()?.name === "はんてい");
      await tab.keyboard.press("Enter");
      await AccessibilityTree.until(
        program,
        (t) => ["せいかいです！！！", "ちがいます・・・"].includes(t.find("textbox", "メッセージ").value),
        { what: "the verdict" },
      );
    },
    ready,
  );
});

// Text put into a text box's element without keys (a reader's editing, an input
// method) and keys typed there become the program's text: in the problem dialog, 25
// for an addition becomes 20 when "これにきめます" is pressed, 0 becomes 1, and 7
// typed with the keys is accepted: the dialog closes and the card table deals a
// problem whose target is 7.
test("zunaku: the page's editing and typing reach the dialog's text box", async () => {
  const focusedBox = (tree) => (tree.focused()?.role === "textbox" ? tree.focused() : null);
  await withPage(
    "zunaku.html",
    "ずなくり Ver 2.00",
    async (program) => {
      const session = await AccessibilityTree.session(program);
      for (const [typed, kept] of [
        ["25", "20"],
        ["0", "1"],
      ]) {
        await program.tab.evaluate(() => document.activeElement.select());
        await session.send("Input.insertText", { text: typed });
        let tree = await AccessibilityTree.until(program, (t) => focusedBox(t)?.value === typed && t, {
          what: `${typed} in the box`,
        });
        await tree.press(tree.find("button", "これにきめます"));
        await AccessibilityTree.until(program, (t) => focusedBox(t)?.value === kept, { what: `${kept} in the box` });
      }
      await program.tab.keyboard.press("Backspace");
      await program.tab.keyboard.type("7");
      const tree = await AccessibilityTree.until(program, (t) => focusedBox(t)?.value === "7" && t, { what: "7 typed" });
      await tree.press(tree.find("button", "これにきめます"));
      await AccessibilityTree.until(
        program,
        (t) =>
          t.findAll("region", "もんだいえらび").length === 0 &&
          t.findAll("textbox").some((n) => n.value === "たすと7になるふだをくりっくしてね"),
        { what: "the dialog closed and the problem dealt" },
      );
    },
    (tree) => focusedBox(tree)?.value === "10",
  );
});

// The elements let the pointer through to the game until a reader has pressed or
// focused one; from then on they take it, so that a finger exploring the screen finds
// them, and a click on one presses its control.
test("the elements take the pointer only once a reader is there", async () => {
  await withPage("kobaru.html", "コバル Ver 2.00", async (program) => {
    // What the page has at the window's point x, y.
    const at = async (x, y) => {
      const point = await program.pagePoint(x, y);
      return program.tab.evaluate(
        (x, y) => {
          const hit = document.elementFromPoint(x, y);
          return hit === document.querySelector("#screen canvas") ? "canvas" : hit.getAttribute("aria-label");
        },
        point.x,
        point.y,
      );
    };
    // The centre of place 1 (48, 60; 34 × 34).
    assert.equal(await at(65, 77), "canvas");
    let tree = await AccessibilityTree.of(program);
    await tree.press(tree.find("button", "はじめる"));
    tree = await AccessibilityTree.until(program, (t) => t.findAll("button", kobaruPlace(2, "しろ")).length === 1 && t);
    assert.equal(await at(65, 77), kobaruPlace(1, "くろ"));
    // A click on place 2 (88, 60) is its press: the pair on 2 and 3 is chosen.
    await program.clickAt(105, 77);
    await AccessibilityTree.until(program, (t) => t.find("textbox", "メッセージ").value === "2と3をどこへ？ クリックしてね");
  });
});

// A message box is an alert dialog that a reader reads as it opens: titled with the
// application title, holding its message and its OK button, which has the focus; OK
// pressed through the tree closes it, and the launcher goes on. (The box of a
// program the launcher cannot start, here an outside one, セッコラ.)
test("a message box is an alert dialog with its message and its button", async () => {
  await withPage("index.html", "ホロロ　Ver1.10", async (program) => {
    let tree = await AccessibilityTree.of(program);
    await tree.press(tree.find("radio", "セッコラ"));
    await AccessibilityTree.until(program, (t) => t.find("radio", "セッコラ").checked === "true");
    tree = await AccessibilityTree.of(program);
    await tree.press(tree.find("button", "上でえらんだソフトをうごかす"));
    // The box opens, and then takes the focus (the browser's window system hands it on
    // as an event of its own).
    const shown = await AccessibilityTree.until(
      program,
      (tree) =>
        tree.findAll("alertdialog").length === 1 && tree.focused()?.name === "OK" && tree,
      { what: "the error box, its OK button focused" },
    );
    const box = shown.find("alertdialog", "ホロロ起動メニュー");
    assert.ok(box.description.length > 0, "the box's message");
    const ok = shown.find("button", "OK", box);
    assert.equal(shown.focused(), ok);
    await shown.press(ok);
    tree = await AccessibilityTree.until(program, (t) => t.findAll("alertdialog").length === 0 && t, {
      what: "the box closed",
    });
    assert.equal(tree.find("radio", "セッコラ").checked, "true");
    tree.find("region", "ホロロ　Ver1.10");
  });
});
