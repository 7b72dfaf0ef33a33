// Keeps the site's files so that the game starts with the network off. The
// files of one version are fetched and kept together under that version's
// cache; the build writes the version and the hashed names below. A new
// version waits until no tab runs the old one, so a tab never gets files of
// two versions.
'use strict';

const CACHE = 'thornwallowtrail-@VERSION@';
const FILES = [
  './',
  'index.html',
  '@MODULE_SCRIPT@',
  '@MODULE_WASM@',
  '@PAGE_SCRIPT@',
  '@STYLE_SHEET@',
  'manifest.webmanifest',
  'icon.svg',
  'icon-192.png',
  'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) =>
        Promise.all(keys.filter((key) => key.startsWith('thornwallowtrail-') && key !== CACHE).map((key) => caches.delete(key))),
      ),
  );
});

// The page for any address in the site (a seed in the query), the kept
// file for the rest; anything else from the network.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      const kept =
        request.mode === 'navigate' ? await cache.match('./') : await cache.match(request, { ignoreSearch: true });
      return kept ?? fetch(request);
    }),
  );
});
