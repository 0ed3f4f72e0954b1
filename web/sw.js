// The offline copy of the game. Every file of the site is cached when this
// worker installs; a visit is then served from the cache, network or not.
// The build writes the version (a hash of the site's files) and, for each
// file, the SHA-256 of its bytes: a new build is a new worker, which fills a
// new cache, takes over on the next visit and drops the old cache.
//
// One download: the worker installs right after the first visit's page has
// loaded the game, so it takes each file from the browser's HTTP cache,
// stale or not, without asking the server again. A copy whose hash is not
// the one this build wrote (a file left in the HTTP cache by an older
// version) is fetched again past the HTTP cache; a file that still does not
// match fails the install, so the cache never mixes two versions and the
// worker before this one keeps serving until the server has this build whole.
'use strict';
const VERSION = 'INK_VERSION';
const FILES = INK_FILES;  // {path: sha-256 hex}
const CACHE = 'inkshield-' + VERSION;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file as this build made it: from the HTTP cache when it holds that
// copy, else from the server.
async function fetchVerified(path, hash) {
  for (const mode of ['force-cache', 'reload']) {
    const response = await fetch(new Request(path, {cache: mode, credentials: 'same-origin'}));
    if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
    const copy = response.clone();
    if (await sha256(await response.arrayBuffer()) === hash) return copy;
  }
  throw new Error(path + ': the server sends another version than ' + VERSION);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // One file at a time: the big ones are held in memory only while
    // they are checked.
    for (const [path, hash] of Object.entries(FILES)) await cache.put(path, await fetchVerified(path, hash));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(
                                keys.filter((k) => k.startsWith('inkshield-') && k !== CACHE).map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page is cached as the site's root: an address with a query (a trial
  // run) or naming index.html is still the page.
  const navigate = request.mode === 'navigate';
  const key = navigate && url.pathname.endsWith('/index.html') ? './' : request;
  event.respondWith(caches.open(CACHE)
                        .then((cache) => cache.match(key, {ignoreSearch: navigate}))
                        .then((hit) => hit || fetch(request)));
});
