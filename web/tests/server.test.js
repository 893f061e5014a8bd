// The site's server (web/serve.py) as browsers and caches meet it: each file's type,
// the precompressed copy the browser accepts, caching by name, and nothing outside the
// site's folder.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, test } from "node:test";

import { startSite } from "./harness.js";

const SITE = process.env.SITE;
let site;
before(async () => {
  site = await startSite();
});
after(async () => {
  await site?.close();
});

// One request as sent, without the decoding a browser would do: { status, headers, body }.
function request(target, { method = "GET", headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(new URL(target, site.address), { method, headers }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => chunks.push(chunk));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

// The site's file of a kind: the module is named hororo.<hash>.wasm.
function siteFile(pattern) {
  const name = fs.readdirSync(SITE).find((n) => pattern.test(n));
  assert.ok(name, `the site holds a file like ${pattern}`);
  return name;
}

const read = (name) => fs.readFileSync(path.join(SITE, name));

test("the module goes out as application/wasm, in the coding the browser accepts", async () => {
  const wasm = siteFile(/^hororo\.[0-9a-f]{10}\.wasm$/);
  const cases = [
    { accept: "gzip, deflate, br", coding: "br", body: `${wasm}.br` },
    { accept: "gzip", coding: "gzip", body: `${wasm}.gz` },
    { accept: "br;q=0, gzip", coding: "gzip", body: `${wasm}.gz` },
    { accept: "identity", coding: undefined, body: wasm },
    { accept: undefined, coding: undefined, body: wasm },
  ];
  for (const c of cases) {
    const headers = c.accept === undefined ? {} : { "Accept-Encoding": c.accept };
    const response = await request(`/${wasm}`, { headers });
    assert.equal(response.status, 200, c.accept);
    assert.equal(response.headers["content-type"], "application/wasm", c.accept);
    assert.equal(response.headers["content-encoding"], c.coding, c.accept);
    assert.equal(response.headers.vary, "Accept-Encoding", c.accept);
    assert.ok(response.body.equals(read(c.body)), `${c.accept}: the body is ${c.body}`);
    assert.equal(Number(response.headers["content-length"]), read(c.body).length, c.accept);
  }
});

test("each kind of file has its type and its caching", async () => {
  const immutable = "public, max-age=31536000, immutable";
  const cases = [
    { target: "/", type: "text/html; charset=utf-8", cache: "no-cache", file: "index.html" },
    { target: "/kobaru.html", type: "text/html; charset=utf-8", cache: "no-cache", file: "kobaru.html" },
    { target: `/${siteFile(/^hororo\.[0-9a-f]{10}\.js$/)}`, type: "text/javascript; charset=utf-8", cache: immutable },
    { target: `/${siteFile(/^data\.[0-9a-f]{10}\.data$/)}`, type: "application/octet-stream", cache: immutable },
    { target: `/${siteFile(/^page\.[0-9a-f]{10}\.css$/)}`, type: "text/css; charset=utf-8", cache: immutable },
    { target: `/${siteFile(/^icon-haguni-48\.[0-9a-f]{10}\.png$/)}`, type: "image/png", cache: immutable },
  ];
  for (const c of cases) {
    const response = await request(c.target, { headers: { "Accept-Encoding": "identity" } });
    assert.equal(response.status, 200, c.target);
    assert.equal(response.headers["content-type"], c.type, c.target);
    assert.equal(response.headers["cache-control"], c.cache, c.target);
    if (c.file) assert.ok(response.body.equals(read(c.file)), `${c.target} is ${c.file}`);
  }
});

test("an unchanged page costs a 304, and HEAD sends no body", async () => {
  const first = await request("/index.html", { headers: { "Accept-Encoding": "br" } });
  assert.ok(first.headers.etag);
  const again = await request("/index.html", { headers: { "Accept-Encoding": "br", "If-None-Match": first.headers.etag } });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  // The tag names the coding: the plain page is another representation.
  const plain = await request("/index.html", { headers: { "If-None-Match": first.headers.etag } });
  assert.equal(plain.status, 200);
  assert.ok(plain.body.equals(read("index.html")));

  const head = await request("/index.html", { method: "HEAD" });
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers["content-length"]), read("index.html").length);
  assert.equal(head.body.length, 0);
});

test("nothing but the site's own files is served", async () => {
  for (const target of ["/no-such-page.html", "/../README.md", "/%2e%2e/%2e%2e/etc/passwd", "/index.html.br", "/licenses/"]) {
    const response = await request(target);
    assert.equal(response.status, 404, target);
  }
});
