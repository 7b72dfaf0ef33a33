// Games move between tabs, and between the page and the terminal, whole.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import {
  bringIn,
  GamePage,
  OPENING,
  openBrowser,
  playInTerminal,
  savedGameFromTerminal,
  serveSite,
  storedGames,
  waitForText,
} from './support.js';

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

test('a second tab waits while the first plays, then plays when asked and finds its saved game', async () => {
  const first = await GamePage.open(browser.context, `${site.url}?seed=8`);
  const second = new GamePage(await browser.context.newPage());
  await second.page.goto(`${site.url}?seed=9`);
  await second.page.getByText('The game is open in another tab of this browser.').waitFor();
  assert.equal(await second.reads(), 0);
  assert.equal(await second.page.locator('#command').isDisabled(), true);

  await first.play([...SCORED, 'save game', 'from the first tab']);
  assert.match(await first.shown(), /Your game was saved succesfully\n$/);
  await first.page.close();

  await second.page.getByRole('button', { name: 'Play here' }).click();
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

test('a file is brought in only if its size allows, and a read error is reported', async () => {
  const game = await GamePage.open(browser.context, `${site.url}?seed=14`);
  await game.play(OPENING);
  // Counts the reads of files, and makes them fail on request.
  await game.page.evaluate(() => {
    const read = Blob.prototype.arrayBuffer;
    window.fileReads = 0;
    Blob.prototype.arrayBuffer = function arrayBuffer() {
      window.fileReads += 1;
      if (window.failReads) return Promise.reject(new DOMException('the disk went away', 'NotReadableError'));
      return read.call(this);
    };
  });
  await game.page.locator('#saves-panel summary').click();
  await bringIn(game.page, 'huge.json', Buffer.alloc(1024 * 1024 + 1, 32));
  await waitForText(game.page, '#saves-message', 'Not brought in: the file is larger than 1 MiB');
  assert.equal(await game.page.evaluate(() => window.fileReads), 0);

  await game.page.evaluate(() => {
    window.failReads = true;
  });
  await bringIn(game.page, 'kept.json', savedGameFromTerminal());
  await waitForText(game.page, '#saves-message', 'Not brought in: the browser could not read the file.');
  assert.equal(await game.page.locator('#report').textContent(), 'For a bug report: NotReadableError: the disk went away');
  assert.deepEqual(await storedGames(game.page), []);
  assert.deepEqual(game.errors, []);
});

test('names from files are shown with control characters as ? and cannot reorder text', async () => {
  const game = await GamePage.open(browser.context, `${site.url}?seed=14`);
  await game.play(OPENING);
  await game.page.locator('#saves-panel summary').click();
  const record = savedGameFromTerminal();
  await bringIn(game.page, 'a\u0001b.json', record);
  await waitForText(game.page, '#saves-message', '"a?b" is among your saved games: type load game to play it.');
  await bringIn(game.page, '\u202egnp.json', record);
  await waitForText(game.page, '#saves-message', '"?gnp" is among your saved games: type load game to play it.');
  const listed = await game.page.locator('#saves-list bdi').allTextContents();
  assert.deepEqual(listed, ['a?b', '?gnp']);
  assert.deepEqual(await storedGames(game.page), ['a\u0001b', '\u202egnp']);

  // The game lists it as it prints it; on the screen, g still comes before p.
  await game.play(['load game']);
  assert.match(await game.shown(), /\n1: a\?b\n2: \u202egnp\n99: Never mind\n/);
  const order = await game.page.evaluate(() => {
    const line = [...document.querySelectorAll('#log .prose')].findLast((l) => l.textContent.endsWith('gnp'));
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    const left = {};
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const letter of ['g', 'p']) {
        const at = node.data.lastIndexOf(letter);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        left[letter] = range.getBoundingClientRect().left;
      }
    }
    return left;
  });
  assert.ok(order.g < order.p, `g at ${order.g}, p at ${order.p}`);
});

test('after the game has ended, a game brought in says how to play it', async () => {
  const game = await GamePage.open(browser.context, `${site.url}?seed=14`);
  await game.play([...OPENING, 'exit', '']);
  await game.page.locator('#saves-panel summary').click();
  await bringIn(game.page, 'late.json', savedGameFromTerminal());
  await waitForText(
    game.page,
    '#saves-message',
    '"late" is among your saved games: start a new game and type load game to play it.',
  );
});
