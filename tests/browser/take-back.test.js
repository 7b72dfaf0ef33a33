// Undo on the page, for each scenario of
// tests/support/take_back_scenarios.txt: A, then X, then Undo (the button
// or Alt+U), then B shows from B on exactly what the terminal shows for A
// then B, and the page's transcript replays into itself.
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
  takeBackScenarios,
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

// Plays the line, then checks that the page showed what the scenario says:
// its text after the line, or else the command prompt again.
async function playStep(game, { line, shown }) {
  await game.type(line);
  if (shown === '') {
    assert.equal(await game.page.locator('#command').getAttribute('placeholder'), '', `after ${line}`);
  } else {
    const text = shown.replaceAll('{key}', 'Alt+U');
    assert.ok((await shownOnPageAfter(game.page, line)).includes(text), `no ${text} after ${line}`);
  }
}

// Every other scenario is taken back by the button, the rest by Alt+U.
takeBackScenarios().forEach((c, index) => {
  const how = index % 2 === 0 ? 'button' : 'Alt+U';
  const lines = (steps) => steps.map((step) => step.line);
  test(`Undo takes back ${c.name} as if it had never been typed`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-take-back-'));
    try {
      playInTerminal([...c.before, ...lines(c.after)], { seed: 2333, transcript: join(folder, 't.txt') });
      const expected = shownAfter(readFileSync(join(folder, 't.txt'), 'utf8'), c.after[0].line);
      assert.match(expected, /Life: /); // B was played to its status
      await withBrowser(async (browser) => {
        const game = await GamePage.open(browser.context, `${site.url}?seed=2333`);
        await game.play(c.before);
        for (const step of c.taken) await playStep(game, step);
        assert.equal(await game.page.locator('#undo').isDisabled(), false);
        // A line half typed is never sent: Undo answers the read. (The box
        // keeps it, where a terminal's editor drops it; B's lines replace it.)
        await game.page.locator('#command').fill(c.partial);
        await takeBack(game, how);
        assert.ok((await game.lastScreen()).startsWith(`${c.tookBack}\n`), await game.lastScreen());
        for (const step of c.after) await playStep(game, step);
        assert.equal(await shownOnPageAfter(game.page, c.after[0].line), expected);
        await assertReplaysIntoItself(game, folder);
        assert.deepEqual(game.errors, []);
      });
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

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
