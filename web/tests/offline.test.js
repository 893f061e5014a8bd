// The pack as an installed web app that works offline: the browser finds the manifest
// and can install it (Chromium's own account), its icons are what they say, and after one
// visit the pages start with the server gone, from any folder of a server, until a new
// build replaces the old one in the store; these in every engine that runs here.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";

import { PNG } from "pngjs";

import { ENGINES, engineMissing, launchBrowser, openProgram, startSite } from "./harness.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const SITE = process.env.SITE;
// The screen round the window: the grey Qt's web port clears it to.
const SCREEN = [51, 51, 51];
// The page's colour (web/page.css), and the other one of the second build below, as the
// browser gives an element's style. Qt's screen fills the page, so the page's own colour
// is read from its style: what tells which build's files the browser was given.
const PAGE = "rgb(51, 51, 51)";
const NEW_PAGE = "rgb(160, 180, 220)";

let work;
// A second build of the same sources whose page colour differs: laid out from the build's
// own arguments with a changed style (as a new release changes a file).
let second;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "hororo-offline-"));
  const web = path.join(work, "web");
  fs.mkdirSync(web);
  for (const name of ["hororo.js", "page.html.in", "service_worker.js"])
    fs.copyFileSync(path.join(here, "..", name), path.join(web, name));
  const style = fs.readFileSync(path.join(here, "..", "page.css"), "utf8");
  assert.match(style, /background: #333;/);
  fs.writeFileSync(path.join(web, "page.css"), style.replace("background: #333;", "background: #a0b4dc;"));
  second = path.join(work, "second");
  execFileSync("/usr/bin/python3", [path.join(here, "..", "make_site.py"), `@${path.join(SITE, "..", "make_site.args")}`,
    "--site", second, "--web", web], { stdio: "ignore" });
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

// A school's server: its own front page, and the site copied into each folder given.
function serverFolder(name, folders) {
  const root = path.join(work, name);
  fs.mkdirSync(root, { recursive: true });
  fs.writeFileSync(path.join(root, "index.html"), "<!DOCTYPE html><title>school</title>\n");
  for (const folder of folders) fs.cpSync(SITE, path.join(root, folder), { recursive: true });
  return root;
}

// The site under `folder` of a served root: what openProgram takes.
const within = (server, folder) => ({ address: `${server.address}${folder}/` });

// What the page's window shows: up, at its size, drawn, on Qt's screen, in a page of
// the build whose colour is `page`.
async function assertDrawn(program, page = PAGE) {
  const state = await program.waitForWindow();
  const { width, height } = state.window;
  assert.ok((await program.windowColourCount()) > 50, `${state.path}: the window is drawn`);
  assert.deepEqual(await program.pixelAt(width + 2, height + 2), SCREEN, `${state.path}: the screen around the window`);
  assert.equal(await program.evaluate(() => getComputedStyle(document.body).backgroundColor), page,
    `${state.path}: the page's colour`);
  return state;
}

// The page's offline store has been filled (the worker is installed and active).
const stored = (program) => program.tab.evaluate(async () => Boolean(await navigator.serviceWorker.ready));
const storeNames = (program) => program.tab.evaluate(() => caches.keys());

// Every file of a site's folder as the browser asks for it (the compressed copies are the
// same files; the worker is kept by the browser itself).
const siteFiles = (folder) =>
  fs.readdirSync(folder, { recursive: true })
    .filter((n) => fs.statSync(path.join(folder, n)).isFile() && !/\.(br|gz)$/.test(n) && n !== "service-worker.js")
    .sort();

// The files a store holds, by their names within the site at `address`.
const keptFiles = (program, store, address) =>
  program.tab.evaluate(
    async (name, prefix) =>
      (await (await caches.open(name)).keys()).map((r) => decodeURIComponent(r.url.slice(prefix.length))).sort(),
    store,
    address,
  );

// The offline worker's name for a build's store (the build's line of its worker).
function storeName(site, scope) {
  const build = fs.readFileSync(path.join(site, "service-worker.js"), "utf8").match(/SITE_BUILD = "([0-9a-f]+)"/)[1];
  return `hororo ${scope} ${build}`;
}

test("the browser finds the manifest and can install the pack as the launcher's app", async () => {
  const site = await startSite();
  const browser = await launchBrowser();
  const program = await openProgram(browser, site, "kobaru.html");
  try {
    await program.waitForWindow();
    await stored(program);
    const cdp = await program.tab.createCDPSession();
    const { url, errors, data, manifest } = await cdp.send("Page.getAppManifest");
    assert.equal(url, `${site.address}manifest.webmanifest`);
    assert.deepEqual(errors, []);
    assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    // As the browser read it: the pack's name, the launcher's page at the site's folder,
    // a window of its own.
    assert.equal(manifest.name, "ホロロ");
    assert.equal(manifest.startUrl, site.address);
    assert.equal(manifest.scope, site.address);
    assert.equal(manifest.id, site.address);
    assert.equal(manifest.display, "kStandalone");
    assert.equal(JSON.parse(data).lang, "ja");
    const start = await browser.newPage();
    await start.goto(manifest.startUrl);
    assert.equal(await start.title(), "ホロロ起動メニュー");
    await start.close();

    // Every icon is a picture of the size it claims; the sizes installs ask for are there,
    // and the maskable ones are opaque (a mask shows their corners).
    const sizes = new Set();
    for (const icon of manifest.icons) {
      const png = PNG.sync.read(fs.readFileSync(path.join(SITE, new URL(icon.url).pathname)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.url);
      sizes.add(icon.sizes);
      if (JSON.parse(data).icons.find((i) => icon.url.endsWith(i.src)).purpose === "maskable")
        assert.ok(opaque(png), `${icon.url} is opaque`);
    }
    for (const size of ["192x192", "512x512"]) assert.ok(sizes.has(size), size);
  } catch (error) {
    error.message += `\n${program.log()}`;
    throw error;
  } finally {
    await browser.close();
    await site.close();
  }
});

function opaque(png) {
  for (let i = 3; i < png.data.length; i += 4) if (png.data[i] !== 255) return false;
  return true;
}

test("every page names the home screen's icon and title that iOS reads", async () => {
  const pages = fs.readdirSync(SITE).filter((n) => n.endsWith(".html"));
  assert.equal(pages.length, 7);
  const site = await startSite();
  const browser = await launchBrowser();
  try {
    const tab = await browser.newPage();
    for (const page of pages) {
      await tab.goto(site.address + page);
      const tags = await tab.evaluate(() => ({
        touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute("href"),
        capable: document.querySelector('meta[name="apple-mobile-web-app-capable"]')?.content,
        title: document.querySelector('meta[name="apple-mobile-web-app-title"]')?.content,
        manifest: document.querySelector('link[rel="manifest"]')?.href,
      }));
      assert.equal(tags.capable, "yes", page);
      assert.equal(tags.title, "ホロロ", page);
      assert.equal(tags.manifest, `${site.address}manifest.webmanifest`, page);
      // A 180-pixel opaque picture: iOS fills transparency with black.
      const png = PNG.sync.read(fs.readFileSync(path.join(SITE, tags.touchIcon)));
      assert.deepEqual([png.width, png.height], [180, 180], page);
      assert.ok(opaque(png), `${page}: the home screen's icon is opaque`);
    }
  } finally {
    await browser.close();
    await site.close();
  }
});

for (const engine of ENGINES) {
  describe(engine, { skip: engineMissing(engine) ?? false }, () => {
    test("after one visit of the launcher, the launcher and every game start with the server gone", async () => {
      // The site in a folder of a school's server, opened by the folder's address.
      let server = await startSite(serverFolder(`school-${engine}`, ["gakko/hororo"]));
      const site = within(server, "gakko/hororo");
      const browser = await launchBrowser({ engine });
      const program = await openProgram(browser, site, "");
      try {
        await assertDrawn(program);
        await stored(program);
        assert.deepEqual(await storeNames(program), [storeName(SITE, site.address)]);
        assert.deepEqual(await keptFiles(program, storeName(SITE, site.address), site.address), siteFiles(SITE));
        await server.close();
        server = null;

        await program.tab.reload();
        assert.equal((await assertDrawn(program)).program, "haguni");
        // Pages never opened before, each with its program's own data.
        for (const page of fs.readdirSync(SITE).filter((n) => n.endsWith(".html") && n !== "index.html")) {
          await program.tab.goto(site.address + page);
          assert.equal((await assertDrawn(program)).path, `/gakko/hororo/${page}`);
        }
      } catch (error) {
        error.message += `\n${program.log()}`;
        throw error;
      } finally {
        await browser.close();
        await server?.close();
      }
    });

    test("a new build replaces the old one at the visit after the one that finds it, each copy of the site apart", async () => {
      // Two copies of the first build on one server.
      const root = serverFolder(`copies-${engine}`, ["a", "b"]);
      let server = await startSite(root);
      const [a, b] = [within(server, "a"), within(server, "b")];
      const browser = await launchBrowser({ engine });
      const program = await openProgram(browser, a, "");
      try {
        await assertDrawn(program);
        await stored(program);
        await program.tab.goto(b.address);
        await assertDrawn(program);
        await stored(program);
        const first = [storeName(SITE, a.address), storeName(SITE, b.address)];
        assert.deepEqual((await storeNames(program)).sort(), first.sort());

        // The second build copied over the first in b, as a deploy does.
        fs.rmSync(path.join(root, "b"), { recursive: true });
        fs.cpSync(second, path.join(root, "b"), { recursive: true });

        // The visit that finds it still shows the first build, and meanwhile the worker
        // takes the second build's files and drops the first's; a's store stays.
        await program.tab.reload();
        await assertDrawn(program, PAGE);
        const replaced = [storeName(SITE, a.address), storeName(second, b.address)].sort();
        await program.tab.waitForFunction(
          async (expected) => JSON.stringify((await caches.keys()).sort()) === JSON.stringify(expected),
          { timeout: 60000, polling: 200 },
          replaced,
        );
        assert.deepEqual(await keptFiles(program, storeName(second, b.address), b.address), siteFiles(second),
          "b's store holds every file of the second build");

        // The next visit is the second build's, with the server there and without it; a's
        // copy goes on with its own build.
        await program.tab.reload();
        await assertDrawn(program, NEW_PAGE);
        await server.close();
        server = null;
        await program.tab.reload();
        await assertDrawn(program, NEW_PAGE);
        await program.tab.goto(b.address + "mirubo.html");
        await assertDrawn(program, NEW_PAGE);
        await program.tab.goto(a.address + "mirubo.html");
        await assertDrawn(program, PAGE);
      } catch (error) {
        error.message += `\n${program.log()}`;
        throw error;
      } finally {
        await browser.close();
        await server?.close();
      }
    });
  });
}
