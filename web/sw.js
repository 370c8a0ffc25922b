// The service worker: keeps the whole game (page, program, content pack,
// icons, privacy page) in a cache named after the build, and answers the
// page's requests from it, so that after the first visit the game loads and
// plays with the network off. A new build has a new name: the browser
// installs it beside the old one, and once it has everything it takes over
// and the old cache is deleted. scripts/build-web.sh fills in the build's
// version and the file list.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "lustrafel-" + VERSION;
const FILES = [@FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asked again of the server, so that an update gets the new files (the
    // page has just loaded them: an unchanged file comes back "not modified").
    await cache.addAll(FILES.map((file) => new Request(file, {cache: "no-cache"})));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("lustrafel-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith("/")) url.pathname += "index.html";
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page is the same whatever its address asks (start=, ads=).
    const cached = await cache.match(url.href, {ignoreSearch: request.mode === "navigate"});
    return cached || fetch(request);
  })());
});
