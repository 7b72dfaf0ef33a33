// Keeps the site's files so that the game starts with the network off. The
// files of one version are fetched and kept together under that version's
// cache; the build writes the version and the hashed names below. A new
// version waits until no tab runs the old one, so a tab never gets files of
// two versions.
'use strict';

const CACHE = 'thornwallowtrail-@VERSION@';
// Each carries the first 12 hex digits of its SHA-256 in its name. The page
// names the first five; the page's script imports the rest by their names.
const NAMED = ['@MODULE_SCRIPT@', '@MODULE_WASM@', '@START_SCRIPT@', '@PAGE_SCRIPT@', '@STYLE_SHEET@'];
const HASHED = [...NAMED@PAGE_MODULES@];
const PAGES = ['./', 'index.html'];
// The files that keep their name from one version to the next.
const NAMED_ALIKE = ['manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];
const FILES = [...PAGES, ...HASHED, ...NAMED_ALIKE];
// The licences' texts, which the page's About opens as pages of their own.
// Not kept: they would weigh on every first visit.
const DOCUMENTS = ['LICENSE.txt', 'NOTICES.txt'];

async function sha256Prefix(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest.subarray(0, 6)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The version's files, checked to belong together: the page names the
// files of this version, and each hashed file has the hash its name
// carries (so each module imports the others of its version). Otherwise
// this version is not installed, and the one before goes on.
//
// The page comes first, and alone: a host that keeps serving an old page
// costs each visit that page, never the rest. It and the other files that
// keep their name are asked of the server itself ('no-cache': the HTTP
// cache may answer only once the server says it holds the same), as a host
// that sends an old Last-Modified and no Cache-Control lets that cache hold
// the last version's page for days. A hashed file is that file wherever it
// comes from: the HTTP cache holds it from the visit that installs this, so
// a first visit fetches each file once. Each body is read as it comes, so
// that no answer holds a connection that another file waits for.
async function fetchFile(file, cache) {
  const response = await fetch(new Request(file, { cache }));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (HASHED.includes(file) && !file.includes(`.${await sha256Prefix(bytes)}.`)) {
    throw new Error(`${file} is not the file of that name`);
  }
  return new Response(bytes, { status: response.status, headers: response.headers });
}

async function fetchVersion() {
  const page = await fetchFile('./', 'no-cache');
  const text = await page.clone().text();
  const missing = NAMED.find((name) => !text.includes(`"${name}"`));
  if (missing) throw new Error(`the page does not name ${missing}`);
  const files = await Promise.all(
    [...HASHED, ...NAMED_ALIKE].map(async (file) => [
      file,
      await fetchFile(file, HASHED.includes(file) ? 'default' : 'no-cache'),
    ]),
  );
  files.push(['./', page], ['index.html', page.clone()]);
  const cache = await caches.open(CACHE);
  await Promise.all(files.map(([file, response]) => cache.put(file, response)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fetchVersion());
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

// Whether the kept files can serve the page: every file of the version is
// there and the kept page names the kept files. Checked once for each start
// of the worker; a cache that fails is dropped, the files come from the
// network, and the version is fetched again for the next visit.
let trusted = null;
let healing = null;

async function keptFiles() {
  const cache = await caches.open(CACHE);
  const whole = async () => {
    const kept = await Promise.all(FILES.map((file) => cache.match(file)));
    if (kept.some((response) => !response)) return false;
    const page = await kept[0].text();
    return NAMED.every((name) => page.includes(`"${name}"`));
  };
  trusted ??= whole().catch(() => false);
  return (await trusted) ? cache : null;
}

function distrust() {
  trusted = Promise.resolve(false);
  healing ??= caches
    .delete(CACHE)
    .then(fetchVersion)
    .then(
      () => {
        trusted = null;
      },
      () => {},
    )
    .finally(() => {
      healing = null;
    });
  return healing;
}

// The page for any address in the site (a seed in the query) but the
// licences' texts, the kept file for the rest; anything else from the
// network.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Asked past every cache (the page's Load again): the network answers.
  if (request.cache === 'no-store' || request.cache === 'reload') return;
  const address = request.url.split('?')[0];
  const named = (file) => new URL(file, self.location).href === address;
  if (DOCUMENTS.some(named)) return;
  event.respondWith(
    (async () => {
      const cache = await keptFiles();
      if (cache === null) {
        event.waitUntil(distrust());
        return fetch(request);
      }
      const kept =
        request.mode === 'navigate' ? await cache.match('./') : await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      // A file of this version gone from its cache: the cache is not whole.
      if (FILES.some(named)) event.waitUntil(distrust());
      return fetch(request);
    })(),
  );
});
