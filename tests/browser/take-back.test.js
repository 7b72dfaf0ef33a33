// Undo on the page: A, then X, then Undo (the button or Alt+U), then B shows
// from B on exactly what the terminal shows for A then B, and the page's
// transcript replays into itself.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  executable,
  GamePage,
  OPENING,
  playInTerminal,
  serveSite,
  shownAfter,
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

// The same from the page's log.
function shownOnPageAfter(page, command) {
  return page.evaluate((typed) => {
    const elements = [...document.querySelectorAll('#log .screen > *')];
    let from = -1;
    elements.forEach((element, at) => {
      if (element.classList.contains('typed') && element.textContent.replace(/^> ?/, '') === typed) from = at;
    });
    const lines = [];
    for (const element of elements.slice(from + 1)) {
      if (element.classList.contains('typed') || element.classList.contains('picture-words')) continue;
      if (element.classList.contains('picture')) lines.push(...element.textContent.split('\n'));
      else lines.push(element.textContent);
    }
    return lines.map((line) => `${line}\n`).join('');
  }, command);
}

const legs = walkthrough();

function beforeTheViper() {
  const lines = [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze];
  return lines.slice(0, lines.indexOf('4') - 1);
}

const beforeTheCupboard = [...legs.to_the_plane, 'leave', '1', '1', 'take flowers'];
const beforeTheWoodsman = [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze, 'drop gun', '1', '1'];
const theViperFought = ['u', '4', '', '', '', '', '', '', '', '', 'status'];
// The woodsman's insult and his answer to each joke are drawn.
const theWoodsmanAmused = [
  '1', '3', 'why did the chicken cross the road', 'y', 'a joke', 'y', 'knock knock', 'Lettuce', 'Lettuce in!', 'n',
  'status',
];

// The page's transcript, replayed by the terminal build through pipes, writes
// itself again but for its first line, which names the time it started.
async function assertReplaysIntoItself(game, folder) {
  const [download] = await Promise.all([
    game.page.waitForEvent('download'),
    game.page.locator('#download-transcript').click(),
  ]);
  const played = join(folder, 'page.txt');
  await download.saveAs(played);
  const replayed = join(folder, 'replayed.txt');
  // In the test's folder, where a replay gone wrong would save its games.
  const result = spawnSync(executable, [`--replay=${played}`, `--transcript=${replayed}`], {
    cwd: folder,
    input: '',
    timeout: 60_000,
  });
  assert.equal(result.status, 0, String(result.stderr));
  const afterItsFirstLine = (file) => {
    const text = readFileSync(file, 'utf8');
    return text.slice(text.indexOf('\n'));
  };
  assert.match(afterItsFirstLine(played), /\n< took back\n/);
  // Through pipes the replay has no key to name on the death screen.
  const keyless = afterItsFirstLine(played).replace('| Or press Alt+U to take back the move that killed you.\n', '');
  assert.equal(afterItsFirstLine(replayed), keyless);
}

async function takeBack(game, how) {
  const before = await game.reads();
  if (how === 'button') await game.page.locator('#undo').click();
  else await game.page.keyboard.press('Alt+KeyU');
  await game.waitForRead(before + 1);
}

const cases = [
  { what: 'a move', before: [...OPENING, 'look pocket'], taken: ['climb'], how: 'button', after: ['look plane', 'status'] },
  { what: 'a death', before: [...OPENING, 'look pocket', 'climb'], taken: ['jump'], how: 'Alt+U', after: ['look plane', 'status'] },
  { what: 'a fight', before: beforeTheViper(), taken: ['u', '4', ''], how: 'button', after: theViperFought },
  { what: 'a dialogue', before: OPENING, taken: ['save game'], how: 'Alt+U', after: ['status'] },
  { what: "a weapon's choice", before: beforeTheViper(), taken: ['u'], how: 'Alt+U', after: theViperFought },
  {
    what: "the cupboard's code",
    before: beforeTheCupboard,
    taken: ['open cupboard'],
    how: 'button',
    after: ['open cupboard', '58039', 'status'],
  },
  {
    what: "a joke's yes or no",
    before: beforeTheWoodsman,
    taken: ['3', 'why did the chicken cross the road'],
    how: 'button',
    after: theWoodsmanAmused,
  },
];

for (const c of cases) {
  test(`Undo takes back ${c.what} as if it had never been typed`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-take-back-'));
    try {
      playInTerminal([...c.before, ...c.after], { seed: 2333, transcript: join(folder, 't.txt') });
      const expected = shownAfter(readFileSync(join(folder, 't.txt'), 'utf8'), c.after[0]);
      assert.match(expected, /Life: /); // B was played to its status
      await withBrowser(async (browser) => {
        const game = await GamePage.open(browser.context, `${site.url}?seed=2333`);
        await game.play(c.before);
        await game.play(c.taken);
        assert.equal(await game.page.locator('#undo').isDisabled(), false);
        await takeBack(game, c.how);
        assert.match(await game.lastScreen(), new RegExp(`^\\[Took back: ${c.taken[0]}\\]\n`));
        await game.play(c.after);
        assert.equal(await shownOnPageAfter(game.page, c.after[0]), expected);
        await assertReplaysIntoItself(game, folder);
        assert.deepEqual(game.errors, []);
      });
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

// As a terminal names its key there, the page names its shortcut.
test('the death screen names the shortcut that takes the death back', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=2333`);
    await game.play([...OPENING, 'look pocket', 'climb', 'jump']);
    assert.match(
      await game.lastScreen(),
      /or anything else to exit\nOr press Alt\+U to take back the move that killed you\.\n$/,
    );
    await takeBack(game, 'Alt+U');
    assert.match(await game.lastScreen(), /^\[Took back: jump\]\n/);
    assert.deepEqual(game.errors, []);
  });
});

test('Undo is offered only when there is a move to take back, Alt+U is told so, and the transcript records it', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=2333`);
    const undo = game.page.locator('#undo');
    assert.equal(await undo.isDisabled(), true); // the opening
    await game.play(OPENING);
    assert.equal(await undo.isDisabled(), true); // the first command
    await takeBack(game, 'Alt+U'); // the key asks all the same, and is told
    assert.match(await game.shown(), /\[Nothing to take back\]\n$/);
    await game.type('look pocket');
    assert.equal(await undo.isDisabled(), false);
    await takeBack(game, 'button');
    assert.equal(await undo.isDisabled(), true);
    assert.equal(await game.page.evaluate(() => document.activeElement?.id), 'command');
    const [download] = await Promise.all([
      game.page.waitForEvent('download'),
      game.page.locator('#download-transcript').click(),
    ]);
    const transcript = readFileSync(await download.path(), 'utf8');
    assert.match(transcript, /\n> look pocket\n(\|.*\n)*< took back\n/);
  });
});
