// The site installs and plays offline: after one visit, the page reloaded
// with the server gone starts and answers a command.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { GamePage, OPENING, openBrowser, serveSite, siteDir } from './support.js';

test('after one visit the page starts and plays with the network gone', async () => {
  const site = await serveSite();
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await game.page.evaluate(() =>
      Promise.race([
        navigator.serviceWorker.ready,
        new Promise((resolve, reject) => setTimeout(() => reject(new Error('no service worker')), 10_000)),
      ]),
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
