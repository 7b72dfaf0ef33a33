// The page keeps its place: opened again, it goes on with the game where it
// was left, as if it had never closed; New game starts afresh.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  GamePage,
  OPENING,
  openBrowser,
  placeRecords,
  playInTerminal,
  serveSite,
  waitForPlace,
  walkthrough,
  withBrowser,
} from './support.js';

let site;

before(async () => {
  site = await serveSite();
});

after(async () => {
  await site?.close();
});

function putRecord(page, key, value) {
  return page.evaluate(
    ([k, v]) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('/saved_games');
        request.onsuccess = () => {
          const db = request.result;
          const transaction = db.transaction('FILE_DATA', 'readwrite');
          const value = typeof v === 'string' ? v : { timestamp: new Date(), contents: new Uint8Array(v) };
          transaction.objectStore('FILE_DATA').put(value, k);
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    [key, value],
  );
}

test('closed at the crossroads and in the maze, the game goes on each time as if it never stopped', async () => {
  const legs = walkthrough();
  const [leave, ...afterwards] = legs.to_the_cave;
  const maze = legs.through_the_maze;
  // Stopped at the crossroads, then among the maze's rooms, whose encounters
  // draw on the generator: one restored wrong would go astray.
  const parts = [[...legs.to_the_plane, leave], [...afterwards, ...maze.slice(0, 7)], maze.slice(7)];
  const terminal = (count) => playInTerminal(parts.slice(0, count).flat(), { seed: 2333 });
  assert.match(terminal(3), /You made it out of the maze!!!/);

  const profile = mkdtempSync(join(tmpdir(), 'thornwallowtrail-'));
  try {
    let kept = ''; // the screen shown again
    for (const [i, part] of parts.entries()) {
      const browser = await openBrowser(profile);
      try {
        const game = await GamePage.open(browser.context, i === 0 ? `${site.url}?seed=2333` : site.url);
        assert.equal(await game.shown(), i === 0 ? terminal(0) : kept);
        await game.play(part);
        const before = terminal(i);
        assert.equal(await game.shown(), (i === 0 ? before : kept) + terminal(i + 1).slice(before.length));
        kept = await game.lastScreen();
        if (i === 0) assert.match(kept, /^It is beautiful out here[^]*Directions:\n1: Forest\n/);
        await waitForPlace(game.page, kept);
        assert.deepEqual(game.errors, []);
      } finally {
        await browser.close();
      }
    }
    assert.match(kept, /^You made it out of the maze!!![^]*Directions:/);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test('a page opened with a seed goes on with that game when reloaded', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await game.play([...OPENING, 'climb']);
    const kept = await game.lastScreen();
    await waitForPlace(game.page, kept);
    // The address asks for the seed no more, so the reload goes on.
    assert.equal(game.page.url(), site.url);
    await game.page.reload();
    await game.waitForRead(1);
    assert.equal(await game.shown(), kept);
    assert.deepEqual(game.errors, []);
  });
});

test('New game drops the kept place, so the page opened again starts from the opening', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, site.url);
    await game.play([...OPENING, 'climb']);
    await waitForPlace(game.page, 'Your plane is just out of reach');
    game.page.once('dialog', (dialog) => dialog.accept());
    await game.page.getByRole('button', { name: 'New game' }).click();
    await game.page.waitForFunction(() => document.documentElement.dataset.reads === '1');
    assert.doesNotMatch(await game.shown(), /out of reach/);
    assert.deepEqual(await placeRecords(game.page), {});

    await game.page.reload();
    await game.waitForRead(1);
    assert.match(await game.shown(), /"menu" to show this menu/);
    assert.doesNotMatch(await game.shown(), /out of reach/);
    assert.deepEqual(game.errors, []);
  });
});

test('a kept place that is refused is moved aside, replacing nothing, and a new game starts', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=3`);
    const damaged = [
      { value: [...new TextEncoder().encode('{"kept_place": ')], reason: /JSON/, aside: '/kept_place.refused' },
      { value: 'a string', reason: /the record holds no place/, aside: '/kept_place.refused.2' },
    ];
    for (const { value, reason, aside } of damaged) {
      await putRecord(game.page, '/kept_place', value);
      await game.page.goto(site.url);
      await game.waitForRead(1);
      const notice = await game.page.locator('#notice').textContent();
      assert.match(notice, /^The game kept in this browser cannot be continued \(.+\); it was moved aside to "[^"]+" and a new game starts\.$/);
      assert.match(notice, reason);
      assert.ok(notice.includes(`"${aside}"`), notice);
      assert.match(await game.shown(), /"menu" to show this menu/);
    }
    const records = await placeRecords(game.page);
    assert.equal(records['/kept_place.refused'], '{"kept_place": ');
    assert.equal(records['/kept_place.refused.2'], 'a string');
    assert.equal(records['/kept_place'], undefined);
    // The new game keeps its own place again.
    await game.play(OPENING);
    await waitForPlace(game.page, 'Thick jungle');
    assert.deepEqual(game.errors, []);
  });
});

test('a tab that does not play drops no place; Play here goes on from the one kept', async () => {
  await withBrowser(async (browser) => {
    const first = await GamePage.open(browser.context, site.url);
    await first.play(OPENING);
    await waitForPlace(first.page, 'Thick jungle');
    const jungle = await first.lastScreen();

    const second = new GamePage(await browser.context.newPage());
    await second.page.goto(site.url);
    await second.page.waitForFunction(() => document.documentElement.dataset.role === 'waiting');
    await second.page.getByRole('button', { name: 'Play here' }).click();
    await second.waitForRead(1);
    assert.equal(await second.lastScreen(), jungle);
    await first.page.waitForFunction(() => document.documentElement.dataset.role === 'lost');

    // New game in the tab that lost the game leaves the other's place alone.
    first.page.once('dialog', (dialog) => dialog.accept());
    await Promise.all([first.page.waitForEvent('load'), first.page.getByRole('button', { name: 'New game' }).click()]);
    await first.page.waitForFunction(() => document.documentElement.dataset.role === 'waiting');
    assert.match((await placeRecords(second.page))['/kept_place'], /Thick jungle/);

    await second.play(['climb']);
    await waitForPlace(second.page, 'Your plane is just out of reach');
    assert.deepEqual([...first.errors, ...second.errors], []);
  });
});
