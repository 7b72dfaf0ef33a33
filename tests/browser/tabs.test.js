// One tab plays at a time, with or without Web Locks: another waits and
// offers to play there, and no tab's saves undo another's.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  bringIn,
  GamePage,
  holdDatabase,
  OPENING,
  openBrowser,
  savedGameFromTerminal,
  serveSite,
  releaseDatabase,
  storedGames,
  waitForText,
} from './support.js';

let site;

before(async () => {
  site = await serveSite();
});

after(async () => {
  await site?.close();
});

// A host other than localhost over plain http, where browsers have no Web
// Locks.
const WITHOUT_LOCKS = { args: ['--host-resolver-rules=MAP thornwallowtrail.test 127.0.0.1'] };
const withoutLocks = (url) => url.replace('127.0.0.1', 'thornwallowtrail.test');

const role = (game) => game.page.evaluate(() => document.documentElement.dataset.role);

async function opened(context, url) {
  const game = new GamePage(await context.newPage());
  await game.page.goto(url);
  return game;
}

const waitForRole = (game, expected) =>
  game.page.waitForFunction((r) => document.documentElement.dataset.role === r, expected);

test('a waiting tab never starts by itself, and takes the game over when asked', async () => {
  const browser = await openBrowser();
  try {
    const first = await GamePage.open(browser.context, `${site.url}?seed=1`);
    const second = await opened(browser.context, `${site.url}?seed=2`);
    await waitForRole(second, 'waiting');
    await second.page.locator('#saves-panel summary').click();
    assert.equal(await second.page.locator('#saves-empty').textContent(), 'The saved games are in use in the other tab.');
    await bringIn(second.page, 'kept.json', savedGameFromTerminal());
    await waitForText(
      second.page,
      '#saves-message',
      'Not brought in: the saved games are in use in the other tab; press Play here first.',
    );
    await second.page.keyboard.press('Escape');

    // The tab reloaded plays again; the forgotten one keeps waiting.
    await first.page.reload();
    await first.waitForRead(1);
    await first.page.waitForTimeout(500);
    assert.equal(await second.reads(), 0);
    assert.equal(await role(second), 'waiting');

    // Where the first tab will say it lost the game: a live region, there
    // for a screen reader before the words come.
    const liveRegion = () =>
      first.page.evaluate(() => {
        const region = document.getElementById('elsewhere-text').closest('[role="status"], [role="alert"], [aria-live]');
        return region !== null && region.closest('[hidden]') === null && getComputedStyle(region).display !== 'none';
      });
    assert.equal(await liveRegion(), true);
    await second.page.getByRole('button', { name: 'Play here' }).click();
    await second.waitForRead(1);
    await waitForRole(first, 'lost');
    assert.equal(await first.page.locator('#elsewhere-text').textContent(), 'The game is now played in another tab of this browser.');
    assert.equal(await liveRegion(), true);
    assert.equal(await first.page.locator('#command').isDisabled(), true);
    // The focus, which was on the input gone quiet, is on what brings the game back.
    assert.equal(await first.page.evaluate(() => document.activeElement?.id), 'play-here');

    // And back.
    await first.page.getByRole('button', { name: 'Play here' }).click();
    await first.waitForRead(1);
    await waitForRole(first, 'playing');
    await waitForRole(second, 'lost');
    assert.deepEqual([...first.errors, ...second.errors], []);
  } finally {
    await browser.close();
    browser.remove();
  }
});

test('over plain http from another host, without Web Locks, a second tab neither plays nor wipes', async () => {
  const browser = await openBrowser(undefined, WITHOUT_LOCKS);
  try {
    const url = withoutLocks(site.url);
    const first = await GamePage.open(browser.context, `${url}?seed=1`);
    assert.equal(await first.page.evaluate(() => 'locks' in navigator), false);
    await first.play([...OPENING, 'save game', 'from the first']);

    const second = await opened(browser.context, `${url}?seed=2`);
    await waitForRole(second, 'waiting');
    assert.equal(await second.reads(), 0);

    await second.page.getByRole('button', { name: 'Play here' }).click();
    await second.waitForRead(1);
    await waitForRole(first, 'lost');
    await second.play([...OPENING, 'save game', 'from the second']);
    assert.match(await second.shown(), /Your game was saved succesfully\n$/);
    assert.deepEqual(await storedGames(second.page), ['from the first', 'from the second']);
    assert.deepEqual([...first.errors, ...second.errors], []);
  } finally {
    await browser.close();
    browser.remove();
  }
});

// As a browser restores a session: the tabs' scripts are held until every
// tab has asked for its own, so that they start together.
test('without Web Locks, tabs that start together agree on exactly one player', async () => {
  const browser = await openBrowser(undefined, WITHOUT_LOCKS);
  try {
    for (let round = 0; round < 3; round += 1) {
      const tabs = await Promise.all([1, 2, 3].map(() => browser.context.newPage()));
      let asked = 0;
      let release;
      const together = new Promise((resolve) => {
        release = resolve;
      });
      await browser.context.route('**/main.*.js', async (route) => {
        asked += 1;
        if (asked === tabs.length) release();
        await together;
        await route.continue();
      });
      await Promise.all(tabs.map((page) => page.goto(withoutLocks(site.url))));
      await browser.context.unroute('**/main.*.js');
      const roles = await Promise.all(
        tabs.map(async (page) => {
          await page.waitForFunction(() => ['playing', 'waiting'].includes(document.documentElement.dataset.role));
          return page.evaluate(() => document.documentElement.dataset.role);
        }),
      );
      assert.deepEqual(roles.filter((r) => r === 'playing').length, 1, `round ${round}: ${roles}`);
      await Promise.all(tabs.map((page) => page.close()));
    }
  } finally {
    await browser.close();
    browser.remove();
  }
});

for (const [how, options, address] of [
  ['with Web Locks', {}, (url) => url],
  ['without Web Locks', WITHOUT_LOCKS, withoutLocks],
]) {
  test(`a tab that loses the game while a save waits reads nothing more and writes nothing (${how})`, async () => {
    const browser = await openBrowser(undefined, options);
    try {
      const url = address(site.url);
      const first = await GamePage.open(browser.context, `${url}?seed=1`);
      await first.play([...OPENING, 'save game']);
      const reads = await first.reads();
      await holdDatabase(first.page, 60_000);
      await first.page.locator('#command').fill('while busy');
      await first.page.locator('#command').press('Enter');
      await first.page.locator('#saving').waitFor({ state: 'visible' });

      const second = await opened(browser.context, url);
      await waitForRole(second, 'waiting');
      await second.page.getByRole('button', { name: 'Play here' }).click();
      await waitForRole(first, 'lost');
      await releaseDatabase(first.page);
      // The second tab reads the saved games only after the first tab's save
      // is written or abandoned, and the first tab's save then ends.
      await second.waitForRead(1);
      await first.page.locator('#saving').waitFor({ state: 'hidden' });
      await first.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      assert.equal(await first.reads(), reads);
      assert.equal(await first.page.locator('#command').isDisabled(), true);
      assert.deepEqual(await storedGames(second.page), []);
      assert.deepEqual([...first.errors, ...second.errors], []);
    } finally {
      await browser.close();
      browser.remove();
    }
  });
}
