// The site installs and plays offline: after one visit, the page reloaded
// with the server gone starts and answers a command; a new version takes
// over whole, whatever the host's dates.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  GamePage,
  OPENING,
  openBrowser,
  rebuiltSite,
  serveSite,
  siteDir,
  storedGames,
  waitForPlace,
} from './support.js';

// Until the service worker runs the page's origin.
function workerReady(page) {
  return page.evaluate(() =>
    Promise.race([
      navigator.serviceWorker.ready,
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('no service worker')), 10_000)),
    ]),
  );
}

// Until a new version's worker has installed and waits for the old one's
// tabs to close.
function workerWaiting(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const deadline = Date.now() + 30_000;
        const poll = async () => {
          if ((await navigator.serviceWorker.getRegistration())?.waiting) resolve();
          else if (Date.now() > deadline) reject(new Error('no new worker installed'));
          else setTimeout(poll, 100);
        };
        poll();
      }),
  );
}

test('after one visit the page starts and plays with the network gone', async () => {
  const site = await serveSite();
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    await site.close();

    await game.page.reload();
    await game.waitForRead(1);
    await game.play([...OPENING, 'look']);
    assert.match(await game.lastScreen(), /There are trees all around you/);
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
    await site.close().catch(() => {});
  }
});

test('a kept version that lost a file is fetched again, and then plays offline', async () => {
  const site = await serveSite();
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    const lost = await game.page.evaluate(async () => {
      const [name] = await caches.keys();
      const cache = await caches.open(name);
      const file = document.querySelector('script[data-module]').getAttribute('src');
      await cache.delete(file);
      return file;
    });
    // Played from the network, while the worker fetches its version again.
    await game.page.reload();
    await game.waitForRead(1);
    await game.page.evaluate(
      (file) =>
        new Promise((resolve, reject) => {
          const deadline = Date.now() + 30_000;
          const poll = async () => {
            const names = await caches.keys();
            if (names.length === 1 && (await (await caches.open(names[0])).match(file))) resolve();
            else if (Date.now() > deadline) reject(new Error(`${file} was not fetched again`));
            else setTimeout(poll, 100);
          };
          poll();
        }),
      lost,
    );
    await site.close();
    await game.page.reload();
    await game.waitForRead(1);
    await game.play([...OPENING, 'look']);
    assert.match(await game.lastScreen(), /There are trees all around you/);
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
    await site.close().catch(() => {});
  }
});

// What the licences ask for: the page's About opens the game's licence and
// the notices of what the module holds, as they are, also once the service
// worker, which answers every other address of the site with the page,
// runs the page.
test('About opens the licences as they are', async () => {
  const site = await serveSite();
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    const documents = [
      ["The game's licence", [/^MIT License/, /the Thornwallowtrail developers/]],
      ['The licences of the libraries compiled into it', [/emscripten/, /musl/, /libcxxabi/, /compiler-rt/, /Niels Lohmann/]],
    ];
    for (const [link, says] of documents) {
      await game.page.reload();
      await game.waitForRead(1);
      assert.ok(await game.page.evaluate(() => navigator.serviceWorker.controller !== null));
      await game.page.locator('#about-panel summary').click();
      await Promise.all([game.page.waitForEvent('load'), game.page.getByRole('link', { name: link }).click()]);
      const text = await game.page.locator('body').innerText();
      for (const phrase of says) assert.match(text, phrase, link);
      await game.page.goBack();
    }
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
    await site.close();
  }
});

test('the manifest makes the page installable, with icons of its own', async () => {
  const manifest = JSON.parse(readFileSync(join(siteDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'standalone');
  const sizes = manifest.icons.map((icon) => icon.sizes);
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'));
  for (const icon of manifest.icons) {
    const bytes = readFileSync(join(siteDir, icon.src));
    if (icon.type === 'image/png') {
      const [width, height] = icon.sizes.split('x').map(Number);
      assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [width, height], icon.src);
    }
  }
  // Every script and module under a name with its hash, which the page and
  // the service worker agree on.
  const page = readFileSync(join(siteDir, 'index.html'), 'utf8');
  const worker = readFileSync(join(siteDir, 'sw.js'), 'utf8');
  const hashed = [...page.matchAll(/"((?:start|main|style|thornwallowtrail)\.[0-9a-f]{12}\.(?:js|css|wasm))"/g)].map((m) => m[1]);
  assert.equal(hashed.length, 5);
  for (const name of hashed) assert.ok(worker.includes(`'${name}'`), name);
});

// As most static hosts serve files: dated days ago, no Cache-Control, so the
// browser's HTTP cache holds them as fresh. The new version must play all the
// same once that cache is emptied, with the game's place and saves.
test('a new version from a host that sends old dates takes over whole and keeps the game', async () => {
  const rebuilt = rebuiltSite(siteDir);
  const site = await serveSite(siteDir, { lastModified: new Date(Date.now() - 10 * 24 * 3600 * 1000) });
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    let game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    await game.play([...OPENING, 'save game', 'before the update', 'climb']);
    const kept = await game.lastScreen();
    await waitForPlace(game.page, 'Your plane is just out of reach');
    await game.page.close();

    // Visited again: the new version's worker installs and waits for the old
    // version's last tab to close.
    site.serve(rebuilt.dir);
    game = await GamePage.open(browser.context, site.url);
    await workerWaiting(game.page);
    await game.page.close();

    const page = await browser.context.newPage();
    await (await browser.context.newCDPSession(page)).send('Network.clearBrowserCache');
    game = new GamePage(page);
    for (const open of [() => page.goto(site.url), () => page.reload()]) {
      await open();
      await page.waitForFunction(() => {
        const { reads, failed } = document.documentElement.dataset;
        return Number(reads ?? 0) >= 1 || failed === 'true';
      });
      assert.equal(await page.locator('#failed').isVisible(), false, await page.locator('#notice').textContent());
      assert.equal(await page.locator('script[data-page]').getAttribute('data-page'), rebuilt.pageScript);
      assert.equal(await game.shown(), kept);
    }
    assert.deepEqual(await storedGames(page), ['before the update']);
    await game.play(['look']);
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
    await site.close();
    rmSync(rebuilt.dir, { recursive: true, force: true });
  }
});

// Served as HOSTING.txt asks: the service worker takes what the page fetched
// under a hash from the HTTP cache, and asks the server again only for what
// keeps its name. Registered once the game runs, it never races the page.
test('a first visit downloads each file once, the service worker included', async () => {
  const site = await serveSite(siteDir, { asHosted: true });
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    const downloads = {};
    for (const { path, status } of site.requests) {
      if (status === 200) downloads[path] = (downloads[path] ?? 0) + 1;
    }
    const hashed = readdirSync(siteDir).filter((name) => /\.[0-9a-f]{12}\./.test(name));
    for (const name of hashed) assert.equal(downloads[`/${name}`], 1, `${name}: ${JSON.stringify(downloads)}`);
    // The page once for the visit, and once more for the worker, as the
    // visit asked for it with the seed in its address.
    assert.ok(downloads['/'] <= 2 && downloads['/index.html'] === undefined, JSON.stringify(downloads));
    assert.equal(downloads['/sw.js'], 1);
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
    await site.close();
  }
});

// A host whose cache keeps serving the last version's page beside the new
// worker: the worker finds that out from the page alone, at each visit, and
// the game plays on from the kept version without a word.
test('a host that keeps serving an old page costs each visit the page and the worker, and says nothing', async () => {
  const rebuilt = rebuiltSite(siteDir);
  copyFileSync(join(siteDir, 'index.html'), join(rebuilt.dir, 'index.html'));
  const site = await serveSite(siteDir, { asHosted: true });
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    site.serve(rebuilt.dir);
    const added = readdirSync(rebuilt.dir).filter((name) => !existsSync(join(siteDir, name)));
    assert.ok(added.length >= 3, added.join(', '));
    for (let visit = 0; visit < 2; visit += 1) {
      const asked = site.requests.length;
      const sent = site.bytesSent();
      await game.page.reload();
      await game.waitForRead(1);
      // The browser looks for a new worker after a navigation, in its own
      // time: asked now, it tries the new worker and gives it up.
      await game.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        while (registration.installing) await new Promise((resolve) => setTimeout(resolve, 50));
      });
      const paths = site.requests.slice(asked).map(({ path }) => path);
      assert.deepEqual(paths.filter((path) => added.includes(path.slice(1))), [], `visit ${visit}: ${paths}`);
      const cost = site.bytesSent() - sent;
      assert.ok(cost < 16 * 1024, `visit ${visit}: ${cost} bytes for ${paths}`);
      assert.equal(await game.page.locator('#notice').textContent(), '');
      assert.equal(await game.page.locator('#failed').isVisible(), false);
    }
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
    await site.close();
    rmSync(rebuilt.dir, { recursive: true, force: true });
  }
});

// Load again drops the kept files only once the network has answered with
// the page: offline, the page opens again from them, as the page's own.
test('Load again while offline keeps the offline copy; online it fetches the site afresh', async () => {
  const site = await serveSite();
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await workerReady(game.page);
    // A kept module that is no module: the page fails to start from it.
    await game.page.evaluate(async () => {
      const [name] = await caches.keys();
      const cache = await caches.open(name);
      const file = document.querySelector('script[data-module]').dataset.module;
      await cache.put(file, new Response('no module', { headers: { 'Content-Type': 'application/wasm' } }));
    });
    const failed = () => game.page.waitForFunction(() => document.documentElement.dataset.failed === 'true');
    await game.page.reload();
    await failed();

    site.offline = true;
    await Promise.all([game.page.waitForEvent('load'), game.page.getByRole('button', { name: 'Load again' }).click()]);
    await failed();
    const kept = await game.page.evaluate(async () => ({
      caches: (await caches.keys()).length,
      worker: Boolean(await navigator.serviceWorker.getRegistration()),
    }));
    assert.deepEqual(kept, { caches: 1, worker: true });

    site.offline = false;
    await Promise.all([game.page.waitForEvent('load'), game.page.getByRole('button', { name: 'Load again' }).click()]);
    await game.waitForRead(1);
    assert.equal(await game.page.locator('#failed').isVisible(), false);
  } finally {
    await browser.close();
    browser.remove();
    await site.close();
  }
});
