// The page's service worker: keeps the game in the browser's cache after the
// first visit, so that it starts again with no network.
//
// The build writes the version (a hash of the files below) and the file list
// in place of the two marks (tools/web/publish.sh); a new build is thus a new
// worker, which fills a cache of its own and takes over once every page of
// the old one is closed, so a page never mixes the files of two builds.
// Requests for the game's own files are answered from the cache; anything
// else (a replay file, the analytics collector) goes to the network.
"use strict";

const VERSION = "@VERSION@";
const FILES = "@FILES@".split(" ");
const CACHE = "parcel-drive-" + VERSION;
const scope = new URL(self.registration.scope);
const urls = FILES.map((f) => new URL(f, scope).href);

self.addEventListener("install", (event) => {
  // "no-cache": checked with the server, so a file the browser kept from an
  // older build is not what goes into this build's cache.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(urls.map((u) => new Request(u, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith("parcel-drive-") && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page itself under any parameters (?autoplay, ?level=3) is index.html.
  url.search = "";
  const key = request.mode === "navigate" && url.href === scope.href ? new URL("index.html", scope).href : url.href;
  if (!urls.includes(key)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key)).then((hit) => hit || fetch(request)));
});
