// The site installs and plays offline: after one visit, the page reloaded
// with the server gone starts and answers a command; a new version takes
// over whole, whatever the host's dates.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { GamePage, OPENING, openBrowser, serveSite, siteDir, storedGames, waitForPlace } from './support.js';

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
  const hashed = [...page.matchAll(/"((?:main|style|thornwallowtrail)\.[0-9a-f]{12}\.(?:js|css|wasm))"/g)].map((m) => m[1]);
  assert.equal(hashed.length, 4);
  for (const name of hashed) assert.ok(worker.includes(`'${name}'`), name);
});

// The site as a rebuild from changed sources lays it out: every hashed file
// the page names changed and under its new hash, the page and the worker
// naming them, the worker's cache under a new version.
function rebuiltSite(from) {
  const to = mkdtempSync(join(tmpdir(), 'thornwallowtrail-site-'));
  const renamed = new Map();
  const names = readdirSync(from);
  const index = readFileSync(join(from, 'index.html'), 'utf8');
  for (const name of names) {
    const hashed = /^(\w+)\.[0-9a-f]{12}(\.\w+)$/.exec(name);
    if (!hashed || !index.includes(`"${name}"`)) continue;
    const [, stem, extension] = hashed;
    // A module takes a custom section at its end: id 0, its size, the name.
    const added =
      extension === '.wasm' ? Buffer.from([0, 8, 7, ...Buffer.from('rebuilt')]) : Buffer.from('\n/* rebuilt */\n');
    const bytes = Buffer.concat([readFileSync(join(from, name)), added]);
    const rebuilt = `${stem}.${createHash('sha256').update(bytes).digest('hex').slice(0, 12)}${extension}`;
    renamed.set(name, rebuilt);
    writeFileSync(join(to, rebuilt), bytes);
  }
  for (const name of names.filter((name) => !renamed.has(name))) {
    let bytes = readFileSync(join(from, name));
    if (name === 'index.html' || name === 'sw.js') {
      let text = bytes.toString();
      for (const [old, rebuilt] of renamed) text = text.replaceAll(old, rebuilt);
      bytes = Buffer.from(text.replace(/'thornwallowtrail-[0-9a-f]{12}'/, "'thornwallowtrail-0123456789ab'"));
    }
    writeFileSync(join(to, name), bytes);
  }
  return { dir: to, pageScript: renamed.get(names.find((name) => name.startsWith('main.'))) };
}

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
      assert.equal(await page.locator('script[data-module]').getAttribute('src'), rebuilt.pageScript);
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
