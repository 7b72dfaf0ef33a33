// The page keeps its place: opened again, it goes on with the game where it
// was left, as if it had never closed; New game starts afresh.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { GamePage, OPENING, openBrowser, placeRecords, playInTerminal, serveSite, walkthrough } from './support.js';

let site;

before(async () => {
  site = await serveSite();
});

after(async () => {
  await site?.close();
});

// A browser of its own for each test, so no test sees another's place.
async function withBrowser(body) {
  const browser = await openBrowser();
  try {
    await body(browser);
  } finally {
    await browser.close();
    browser.remove();
  }
}

// The place is written while the game reads: waits until the database has
// one that holds the text.
async function waitForPlace(page, text) {
  for (let tries = 0; tries < 100; tries += 1) {
    const kept = (await placeRecords(page))['/kept_place'];
    if (typeof kept === 'string' && kept.includes(text)) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`no place kept that holds ${JSON.stringify(text)}`);
}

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

const AT_THE_CROSSROADS = /It is beautiful out here[^]*Directions:\n1: Forest\n/;

test('closed at the crossroads and opened again, the game goes on as if it never stopped', async () => {
  const legs = walkthrough();
  const [leave, ...afterwards] = legs.to_the_cave;
  const first = [...legs.to_the_plane, leave];
  // The maze draws on the generator: one restored wrong would go astray.
  const then = [...afterwards, ...legs.through_the_maze];
  const straight = playInTerminal([...first, ...then], { seed: 2333 });
  const untilStopped = playInTerminal(first, { seed: 2333 });
  assert.ok(straight.startsWith(untilStopped));
  assert.match(straight, /You made it out of the maze!!!/);

  const browser = await openBrowser();
  try {
    const game = await GamePage.open(browser.context, `${site.url}?seed=2333`);
    await game.play(first);
    const crossroads = await game.lastScreen();
    assert.match(crossroads, AT_THE_CROSSROADS);
    assert.ok(untilStopped.endsWith(crossroads));
    await waitForPlace(game.page, 'It is beautiful out here');
    await browser.close();

    const reopened = await openBrowser(browser.profile);
    const again = await GamePage.open(reopened.context, site.url);
    assert.equal(await again.shown(), crossroads);
    assert.equal(await again.page.locator('#command').isDisabled(), false);
    await again.play(then);
    assert.equal(await again.shown(), crossroads + straight.slice(untilStopped.length));
    // Never among the saved games.
    await again.page.locator('#saves-panel summary').click();
    assert.equal(await again.page.locator('#saves-list li').count(), 0);
    assert.deepEqual(again.errors, []);
    await reopened.close();
  } finally {
    browser.remove();
  }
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

test('a waiting tab writes no place and drops none; taking over goes on from the playing tab\'s', async () => {
  await withBrowser(async (browser) => {
    const playing = await GamePage.open(browser.context, site.url);
    await playing.play(OPENING);
    await waitForPlace(playing.page, 'Thick jungle');

    const waiting = new GamePage(await browser.context.newPage());
    await waiting.page.goto(site.url);
    await waiting.page.waitForFunction(() => document.documentElement.dataset.role === 'waiting');
    waiting.page.once('dialog', (dialog) => dialog.accept());
    await Promise.all([waiting.page.waitForEvent('load'), waiting.page.getByRole('button', { name: 'New game' }).click()]);
    await waiting.page.waitForFunction(() => document.documentElement.dataset.role === 'waiting');
    assert.match((await placeRecords(playing.page))['/kept_place'], /Thick jungle/);

    await playing.play(['climb']);
    await waitForPlace(playing.page, 'Your plane is just out of reach');
    const screen = await playing.lastScreen();
    // Opened again without asking for a new game, it goes on when it plays.
    await waiting.page.reload();
    await waiting.page.waitForFunction(() => document.documentElement.dataset.role === 'waiting');
    await waiting.page.getByRole('button', { name: 'Play here' }).click();
    await waiting.waitForRead(1);
    assert.equal(await waiting.lastScreen(), screen);
    assert.match(screen, /Your plane is just out of reach\n$/);
    assert.deepEqual([...playing.errors, ...waiting.errors], []);
  });
});
