// What each page loads of the programs' data, read from the built site itself (the data
// packages a page names, each a line of JSON naming its files, then their bytes) and held
// against the programs' declarations (the build's games.json): a game's page brings every
// file its program declares and the copies of its pictures at twice the pixels; the
// launcher's page none of the games' files; no file comes in two packages, so the whole
// pack downloads each once.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

const SITE = process.env.SITE;
const pack = JSON.parse(fs.readFileSync(path.join(SITE, "..", "games.json"), "utf8"));

// The packages a page names, and the files each holds.
function pagePackages(page) {
  const html = fs.readFileSync(path.join(SITE, page), "utf8");
  const attribute = html.match(/data-packages="([^"]*)"/)[1].replaceAll("&quot;", '"');
  return JSON.parse(attribute).map((name) => {
    const data = fs.readFileSync(path.join(SITE, name));
    const header = JSON.parse(data.subarray(0, data.indexOf(10)).toString("utf8"));
    assert.equal(header.folder, "/hororo", name);
    // The sizes account for the whole package after its line.
    const total = header.files.reduce((sum, [, size]) => sum + size, 0);
    assert.equal(data.length - data.indexOf(10) - 1, total, name);
    return { name, files: header.files.map(([file]) => file) };
  });
}

const pageOf = (program) => (program === pack.launcher ? "index.html" : `${program}.html`);
const declared = (p) => [...p.data_files, ...(p.help_file ? [p.help_file] : [])];
const twice = (file) => file.replace(/(\.[^.]+)$/, "@2x$1");

test("each page loads its program's declared files, and the launcher's none of the games'", () => {
  const everyPackage = new Map();
  for (const p of pack.programs)
    for (const { name, files } of pagePackages(pageOf(p.program))) everyPackage.set(name, files);
  const inSite = new Set([...everyPackage.values()].flat());
  const gamesFiles = new Set(pack.programs.flatMap((p) => declared(p).flatMap((f) => [f, twice(f)])));
  for (const p of pack.programs) {
    const loaded = new Set(pagePackages(pageOf(p.program)).flatMap((pkg) => pkg.files));
    for (const file of declared(p)) {
      assert.ok(loaded.has(file), `${p.program}'s page loads ${file}`);
      if (inSite.has(twice(file))) assert.ok(loaded.has(twice(file)), `${p.program}'s page loads ${twice(file)}`);
    }
    // What every page needs: the fonts the windows draw with and the programs' files.
    for (const file of ["fonts/ipagp.ttf", "qt.conf", "kobaru.html"]) assert.ok(loaded.has(file), `${p.program}: ${file}`);
    if (p.program === pack.launcher)
      for (const file of loaded) assert.ok(!gamesFiles.has(file), `the launcher's page loads ${file}`);
  }
  // Each file in one package only.
  const all = [...everyPackage.values()].flat();
  assert.equal(all.length, new Set(all).size, "a file in two packages");
});
