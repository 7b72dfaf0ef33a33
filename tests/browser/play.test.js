// The page plays the same game as the terminal: same seed, same typed lines,
// same text, byte for byte.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  GamePage,
  OPENING,
  playInTerminal,
  siteAndBrowserForTheFile,
  walkthrough,
} from './support.js';

const shared = siteAndBrowserForTheFile();

test('the whole story to the parachute shows the same text as the terminal', async () => {
  const legs = walkthrough();
  const lines = [
    ...legs.to_the_plane,
    ...legs.to_the_cave,
    ...legs.through_the_maze,
    ...legs.to_the_cliff,
    '',
  ];
  const expected = playInTerminal(lines, { seed: 2333 });
  // The script reaches the end this way: a game that went astray would
  // compare equal to nothing worth guarding.
  assert.match(expected, /Lettuce/);
  assert.match(expected, /happy adventuring!/);

  const game = await GamePage.open(shared.browser.context, `${shared.site.url}?seed=2333`);
  await game.play(lines);
  assert.equal(await game.shown(), expected);
  assert.deepEqual(game.errors, []);
  await game.page.close();
});

test('the transcript downloaded from the page is the one the terminal writes', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-transcript-'));
  try {
    // A line longer than 1 MiB is cut there, as the terminal cuts it, in
    // the middle of a character.
    const long = '\u20ac'.repeat(400_000);
    const lines = [...OPENING, 'look pocket', 'save game', 'a name', 'status', long, 'climb'];
    const written = join(folder, 'terminal.txt');
    playInTerminal(lines, { seed: 77, saveDir: join(folder, 'saves'), transcript: written });

    const game = await GamePage.open(shared.browser.context, `${shared.site.url}?seed=77`);
    await game.play(lines);
    const [download] = await Promise.all([
      game.page.waitForEvent('download'),
      game.page.getByRole('button', { name: 'Transcript' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'thornwallowtrail-seed-77.txt');
    const downloaded = join(folder, 'page.txt');
    await download.saveAs(downloaded);

    // The same but the time the game started.
    const started = /, started \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\n/;
    const page = readFileSync(downloaded, 'utf8');
    const terminal = readFileSync(written, 'utf8');
    assert.match(page, /^thornwallowtrail transcript: version \d+\.\d+\.\d+, seed 77, started /);
    assert.match(page, started);
    assert.match(page, /\n> a name\n/);
    assert.ok(page.length < terminal.length + 100 && page.length > 349_000, `${page.length} characters`);
    assert.equal(page.replace(started, '\n'), terminal.replace(started, '\n'));
    await game.page.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
