// One tab plays at a time, with or without Web Locks: another waits and
// offers to play there, and no tab's saves undo another's.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { bringIn, GamePage, OPENING, openBrowser, savedGameFromTerminal, serveSite, storedGames, waitForText } from './support.js';

let site;

before(async () => {
  site = await serveSite();
});

after(async () => {
  await site?.close();
});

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

    await second.page.getByRole('button', { name: 'Play here' }).click();
    await second.waitForRead(1);
    await waitForRole(first, 'lost');
    assert.equal(await first.page.locator('#elsewhere-text').textContent(), 'The game is now played in another tab of this browser.');
    assert.equal(await first.page.locator('#command').isDisabled(), true);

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
  const browser = await openBrowser(undefined, { args: ['--host-resolver-rules=MAP thornwallowtrail.test 127.0.0.1'] });
  try {
    const url = site.url.replace('127.0.0.1', 'thornwallowtrail.test');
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
