// The game's offline copy. Each build writes its own version and the SHA-256 of each of its
// files here, so a new build is a new worker with a cache of its own ("orvanta-" + version).
//
// One version at a time: a worker keeps its version's files only when every one of them
// arrived whole and matches its digest (a server updated halfway fails the copy, it never
// mixes two builds), answers from that cache only, and goes to the network for what it does
// not hold. A newer worker waits until a page that has loaded nothing yet asks it to take over
// (see index.html); it then deletes the caches of older versions.
"use strict";

const VERSION = "@ORVANTA_VERSION@";
const DIGESTS = @ORVANTA_DIGESTS@;
const CACHE = "orvanta-" + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function tellPages(message) {
  const pages = await self.clients.matchAll({ includeUncontrolled: true, type: "window" });
  for (const page of pages) page.postMessage(message);
}

async function keepVersion() {
  const cache = await caches.open(CACHE);
  const responses = await Promise.all(Object.keys(DIGESTS).map(async (name) => {
    // The browser's own cache holds what the page just loaded; "no-cache" checks that it is
    // still this version's file with the server instead of trusting it blindly.
    const response = await fetch(name, { cache: "no-cache" });
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    const body = await response.clone().arrayBuffer();
    const digest = hex(await crypto.subtle.digest("SHA-256", body));
    if (digest !== DIGESTS[name]) throw new Error(name + " is not of version " + VERSION);
    return [name, response];
  }));
  for (const [name, response] of responses) await cache.put(name, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepVersion().catch(async (e) => {
    await caches.delete(CACHE);
    await tellPages({ orvantaCacheFailed: e.message || String(e) });
    throw e;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("orvanta-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "orvanta-take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope).pathname;
  if (!url.pathname.startsWith(scope)) return;
  // The app starts at the scope itself ("./"), which is index.html; a query changes nothing
  // of what is loaded.
  const path = url.pathname.slice(scope.length);
  const name = path === "" ? "index.html" : path;
  if (!(name in DIGESTS)) return;
  event.respondWith((async () => {
    return (await caches.match(name, { cacheName: CACHE })) || fetch(request);
  })());
});
