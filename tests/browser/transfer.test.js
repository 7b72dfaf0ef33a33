// Games move between tabs, and between the page and the terminal, whole.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { GamePage, OPENING, openBrowser, playInTerminal, serveSite, storedGames } from './support.js';

let site;
let browser;
let folder;

before(async () => {
  site = await serveSite();
});

after(async () => {
  await site?.close();
});

beforeEach(async () => {
  browser = await openBrowser();
  folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-transfer-'));
});

afterEach(async () => {
  await browser.close();
  browser.remove();
  rmSync(folder, { recursive: true, force: true });
});

const SCORED = [...OPENING, 'look pocket', 'climb', 'look plane'];

test('a second tab waits while the first plays, then finds its saved game', async () => {
  const first = await GamePage.open(browser.context, `${site.url}?seed=8`);
  const second = new GamePage(await browser.context.newPage());
  await second.page.goto(`${site.url}?seed=9`);
  await second.page.waitForFunction(() =>
    document.getElementById('notice').textContent.includes('open in another tab'),
  );
  assert.equal(await second.reads(), 0);
  assert.equal(await second.page.locator('#command').isDisabled(), true);

  await first.play([...SCORED, 'save game', 'from the first tab']);
  assert.match(await first.shown(), /Your game was saved succesfully\n$/);
  await first.page.close();

  await second.waitForRead(1);
  await second.play([...OPENING, 'load game']);
  assert.match(await second.shown(), /------------\n1: from the first tab\n99: Never mind\n/);
  assert.equal(await second.page.locator('#notice').textContent(), '');
});

test('a game downloaded from the page loads in the terminal', async () => {
  const game = await GamePage.open(browser.context, `${site.url}?seed=12`);
  await game.play([...SCORED, 'status']);
  const status = await game.lastScreen();
  await game.play(['save game', 'moved']);

  await game.page.locator('#saves-panel summary').click();
  const [download] = await Promise.all([
    game.page.waitForEvent('download'),
    game.page.getByRole('button', { name: 'Download moved' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), 'moved.json');
  // Into the terminal's save folder, as a player would put it there.
  const saves = join(folder, 'saves');
  mkdirSync(saves);
  await download.saveAs(join(saves, 'moved.json'));
  assert.doesNotThrow(() => JSON.parse(readFileSync(join(saves, 'moved.json'), 'utf8')));

  const output = playInTerminal([...OPENING, 'load game', '1', 'status'], { seed: 1, saveDir: saves });
  assert.match(output, /\n1: moved\.json\n99: Never mind\n/);
  assert.ok(output.endsWith(status), `the terminal shows:\n${output.slice(-400)}`);
});

test('a game saved in the terminal is brought into the page and loads there', async () => {
  const saves = join(folder, 'saves');
  const terminal = playInTerminal([...SCORED, 'save game', 'from the terminal', 'status'], {
    seed: 13,
    saveDir: saves,
  });
  assert.match(terminal, /Your game was saved succesfully\n/);
  const status = terminal.slice(terminal.lastIndexOf('Life: '));

  const game = await GamePage.open(browser.context, `${site.url}?seed=14`);
  await game.play(OPENING);
  const message = game.page.locator('#saves-message');
  await game.page.locator('#saves-panel summary').click();
  await game.page.locator('#import-file').setInputFiles(join(saves, 'from the terminal'));
  await assertText(message, '"from the terminal" is among your saved games: type load game to play it.');
  assert.deepEqual(await storedGames(game.page), ['from the terminal']);

  // The same name again, and a file that is no saved game, are refused.
  await game.page.locator('#import-file').setInputFiles(join(saves, 'from the terminal'));
  await assertText(message, 'Not brought in: there is already a saved game of that name');
  const broken = join(folder, 'broken.json');
  writeFileSync(broken, '{"life": 3');
  await game.page.locator('#import-file').setInputFiles(broken);
  await game.page.waitForFunction(() =>
    document.getElementById('saves-message').textContent.startsWith('Not brought in: not JSON'),
  );
  assert.deepEqual(await storedGames(game.page), ['from the terminal']);

  await game.play(['load game', '1', 'status']);
  assert.equal(await game.lastScreen(), status);
  assert.deepEqual(game.errors, []);
});

async function assertText(locator, text) {
  await locator.page().waitForFunction(
    ([element, expected]) => element.textContent === expected,
    [await locator.elementHandle(), text],
  );
}
