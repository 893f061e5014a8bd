// The site's offline worker: keeps every file of the site (SITE_FILES, with the SHA-256 of
// each file's contents, and SITE_BUILD, named on the lines make_site.py puts before this
// text), so that after one visit the pack starts with no network, and answers the pages
// from what it keeps first.
//
// A new build of the site is a new worker (its list differs), which the browser finds when
// it next opens a page of the site: it fetches the new build's files beside the old ones,
// takes over at once and drops the old build's files. The page that was open meanwhile
// runs on as it loaded; the next page opened, or the next visit, is the new build's.
// Nothing is pinned: the worker answers only the files of its own list, and a file it no
// longer keeps comes from the network.
//
// Several copies of the site on one server (one folder each) keep their files apart: the
// stores of a copy are named after its folder (the worker's scope).
"use strict";

const SCOPE = self.registration.scope;
const STORE_PREFIX = `hororo ${SCOPE} `;
const STORE = STORE_PREFIX + SITE_BUILD;

// A file's name within the site for a request of the worker's folder: "" stands for the
// front page (a folder's address), the query is left out.
function siteName(url) {
  const address = new URL(url);
  address.search = "";
  address.hash = "";
  if (!address.href.startsWith(SCOPE)) return null;
  const name = decodeURIComponent(address.href.slice(SCOPE.length));
  return name === "" ? "index.html" : name;
}

// Names with a hash of their contents change with them; the others (the pages, the
// manifest, the licences) are asked again of the server.
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;

async function sha256(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Fetches one file of the list into the store, and checks that it is the build's own (a
// server half-way through copying a new build may send another build's file: the worker
// then fails and a later visit tries again, rather than keep a mix of two builds).
async function keep(store, name, expected) {
  const request = new Request(new URL(name, SCOPE), { cache: HASHED.test(name) ? "default" : "no-cache" });
  const response = await fetch(request);
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const body = await response.arrayBuffer();
  const actual = await sha256(body);
  if (actual !== expected) throw new Error(`${name} is not this build's (its SHA-256 is ${actual})`);
  // Kept with its type alone: the body is already decoded, and a page reached by a
  // redirect is kept as the page.
  const type = response.headers.get("Content-Type");
  await store.put(request.url, new Response(body, { headers: type ? { "Content-Type": type } : {} }));
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const store = await caches.open(STORE);
      // What an install that broke off has kept already is not fetched again.
      const kept = new Set((await store.keys()).map((request) => request.url));
      await Promise.all(
        Object.entries(SITE_FILES)
          .filter(([name]) => !kept.has(new URL(name, SCOPE).href))
          .map(([name, expected]) => keep(store, name, expected)),
      );
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(STORE_PREFIX) && name !== STORE) await caches.delete(name);
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = siteName(request.url);
  if (name === null || !(name in SITE_FILES)) return;
  event.respondWith(
    (async () => {
      const store = await caches.open(STORE);
      const kept = await store.match(new URL(name, SCOPE).href);
      return kept || fetch(request);
    })(),
  );
});
