// The offline copy of the game. Every file of the site is cached when this
// worker installs; a visit is then served from the cache, network or not.
// The build writes the version (a hash of the site's files) and the list of
// files below: a new build is a new worker, which fills a new cache, takes
// over on the next visit and drops the old cache.
'use strict';
const VERSION = 'INK_VERSION';
const FILES = INK_FILES;
const CACHE = 'inkshield-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(
                                keys.filter((k) => k.startsWith('inkshield-') && k !== CACHE).map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // A page address with a query (a trial run) is still the page.
  event.respondWith(caches.open(CACHE)
                        .then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
                        .then((hit) => hit || fetch(request)));
});
