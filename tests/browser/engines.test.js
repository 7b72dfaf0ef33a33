// The page's main scenarios in each engine people play in: Chromium,
// Firefox ESR (Gecko) and WebKitGTK (WebKit, the engine of Safari). A seeded
// game shows the terminal's text, a reload goes on with the game, Undo takes
// a move back, one of two tabs plays, and after one visit the page plays
// with the network gone. The rest of the suite plays Chromium alone.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ENGINES, launch } from './engines.js';
import { OPENING, playInTerminal, serveSite, shownAfter, walkthrough } from './support.js';

// ---- run in the page: each takes one argument and sees nothing here ----

// Types each line into the input and presses Enter, as a player does, and
// waits until the game asks again (or ends).
async function play(lines) {
  const root = document.documentElement;
  const reads = () => Number(root.dataset.reads ?? 0);
  for (const line of lines) {
    const before = reads();
    const input = document.getElementById('command');
    input.value = line;
    document.getElementById('prompt').requestSubmit();
    const deadline = Date.now() + 30_000;
    while (reads() <= before && root.dataset.ended !== 'true') {
      if (Date.now() > deadline) throw new Error(`no answer to ${JSON.stringify(line)}`);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }
}

// Waits until the page is in that state, within 30 s: { reads } read at
// least that many lines; { role } that role; { kept } its place is kept
// (the address asks for its seed no more); { worker } a service worker runs
// the page's origin.
async function until(state) {
  const root = document.documentElement;
  const deadline = Date.now() + 30_000;
  const reached = async () => {
    if (state.reads !== undefined) return Number(root.dataset.reads ?? 0) >= state.reads;
    if (state.role !== undefined) return root.dataset.role === state.role;
    if (state.kept) return !new URLSearchParams(location.search).has('seed');
    if (state.worker) return Boolean((await navigator.serviceWorker.getRegistration())?.active);
    throw new Error(`no state ${JSON.stringify(state)}`);
  };
  while (!(await reached())) {
    if (root.dataset.failed === 'true') throw new Error(document.getElementById('notice').textContent);
    if (Date.now() > deadline) throw new Error(`never ${JSON.stringify(state)}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// What the game printed, as the terminal writes it to a pipe; with `after`,
// only what it printed after that line was last typed; with `last`, since
// it last cleared the screen.
function shown({ after, last } = {}) {
  const elements = [...document.querySelectorAll(last ? '#log .screen:last-child > *' : '#log .screen > *')];
  let from = -1;
  if (after !== undefined) {
    elements.forEach((element, at) => {
      if (element.classList.contains('typed') && element.textContent.replace(/^> ?/, '') === after) from = at;
    });
  }
  const lines = [];
  for (const element of elements.slice(from + 1)) {
    if (element.classList.contains('typed') || element.classList.contains('picture-words')) continue;
    if (element.classList.contains('picture')) lines.push(...element.textContent.split('\n'));
    else lines.push(element.textContent);
  }
  return lines.map((line) => `${line}\n`).join('');
}

function click(id) {
  document.getElementById(id).click();
}

function text(id) {
  return document.getElementById(id).textContent;
}

// ---- the scenarios ----

const legs = walkthrough();
const story = [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze, ...legs.to_the_cliff, ''];

for (const engine of ENGINES) {
  describe(`in ${engine}`, () => {
    let site;
    let browser;
    before(async () => {
      site = await serveSite();
      browser = await launch(engine);
      console.log(`# ${engine}: ${browser.version}`);
    });
    after(async () => {
      await browser?.close();
      await site?.close();
    });

    const opened = async (address) => {
      const tab = await browser.open(address);
      await tab.evaluate(until, { reads: 1 });
      return tab;
    };

    test('a seeded game shows the terminal’s text, byte for byte', async () => {
      const expected = playInTerminal(story, { seed: 2333 });
      assert.match(expected, /happy adventuring!/);
      const tab = await opened(`${site.url}?seed=2333`);
      await tab.evaluate(play, story);
      assert.equal(await tab.evaluate(shown), expected);
      await tab.close();
    });

    test('reloaded, the page goes on with the game', async () => {
      const tab = await opened(`${site.url}?seed=5`);
      await tab.evaluate(play, [...OPENING, 'climb']);
      const kept = await tab.evaluate(shown, { last: true });
      assert.match(kept, /Your plane is just out of reach/);
      await tab.evaluate(until, { kept: true });
      await tab.reload();
      await tab.evaluate(until, { reads: 1 });
      assert.equal(await tab.evaluate(shown), kept);
      await tab.close();
    });

    test('Undo takes a move back as if it had never been typed', async () => {
      const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-engines-'));
      try {
        const before = [...OPENING, 'look pocket'];
        const afterwards = ['look plane', 'status'];
        playInTerminal([...before, ...afterwards], { seed: 2333, transcript: join(folder, 't.txt') });
        const expected = shownAfter(readFileSync(join(folder, 't.txt'), 'utf8'), afterwards[0]);
        assert.match(expected, /Life: /);

        const tab = await opened(`${site.url}?seed=2333`);
        await tab.evaluate(play, [...before, 'climb']);
        const reads = Number(await tab.evaluate(() => document.documentElement.dataset.reads));
        await tab.evaluate(click, 'undo');
        await tab.evaluate(until, { reads: reads + 1 });
        assert.match(await tab.evaluate(shown, { last: true }), /^\[Took back: climb\]\n/);
        await tab.evaluate(play, afterwards);
        assert.equal(await tab.evaluate(shown, { after: afterwards[0] }), expected);
        await tab.close();
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    });

    test('of two tabs one plays; the other takes the game when asked', async () => {
      const first = await opened(`${site.url}?seed=1`);
      const second = await browser.open(`${site.url}?seed=2`);
      await second.evaluate(until, { role: 'waiting' });
      assert.equal(await second.evaluate(text, 'elsewhere-text'), 'The game is open in another tab of this browser.');
      await second.evaluate(click, 'play-here');
      await second.evaluate(until, { reads: 1 });
      await first.evaluate(until, { role: 'lost' });
      assert.equal(await first.evaluate(text, 'elsewhere-text'), 'The game is now played in another tab of this browser.');
      await second.evaluate(play, [...OPENING, 'look']);
      assert.match(await second.evaluate(shown, { last: true }), /There are trees all around you/);
      await second.close();
      await first.close();
    });

    // Last: the server is gone from here on.
    test('after one visit the page plays with the network gone', async () => {
      const tab = await opened(`${site.url}?seed=5`);
      await tab.evaluate(until, { worker: true });
      site.offline = true;
      await tab.reload();
      await tab.evaluate(until, { reads: 1 });
      await tab.evaluate(play, [...OPENING, 'look']);
      assert.match(await tab.evaluate(shown, { last: true }), /There are trees all around you/);
      await tab.close();
    });
  });
}
