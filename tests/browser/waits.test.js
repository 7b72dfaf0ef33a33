// Every place where the game waits, played on the page: the game says what
// it waits for (a line, or the store after a change) and the page answers
// it when it can, so each wait must end with the page's answer and the game
// go on as the terminal's does. Each script is compared with the terminal
// for the same seed and lines, so a wait that went astray shows too.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { test } from 'node:test';
import { GamePage, OPENING, playInTerminal, root, siteAndBrowserForTheFile, walkthrough } from './support.js';

const legs = walkthrough();
const story = [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze, ...legs.to_the_cliff];

// Each script names the waits it reaches by file, as many as the file has.
const SCRIPTS = [
  {
    name: 'the whole story: the opening, commands, the cupboard, the maze and its fights, the woodsman, the plane',
    seed: 2333,
    lines: [...story, ''],
    shows: /happy adventuring!/,
    waits: {
      'src/game/game.cpp': ['opening', 'opening', 'command'],
      'src/surface/forest.cpp': ['cupboard code', 'door'],
      'src/maze/maze_scene.cpp': ['weapon'],
      'src/combat/monsters.cpp': ['hit', 'miss'],
      'src/maze/landmarks.cpp': ['knife', 'lever'],
      'src/surface/woodsman.cpp': ['the joke', 'another joke?', "knock knock: who's there", 'knock knock: the answer'],
      'src/surface/cliff.cpp': ['parachute'],
    },
  },
  {
    name: 'a second look through the gap in the treasure room',
    seed: 2333,
    lines: [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze.slice(0, 7), 'look gap', '', 'exit', ''],
    shows: /You peer through the hole and find/,
    waits: { 'src/maze/landmarks.cpp': ['peek through the gap'] },
  },
  {
    name: 'a joke that asks back',
    seed: 2333,
    lines: [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze, ...legs.to_the_cliff.slice(0, 4),
      'what do you call a fish with no eyes', '', 'n', 'exit', ''],
    shows: /I don't know, tell me\?/,
    waits: { 'src/surface/woodsman.cpp': ['the joke asks back'] },
  },
  {
    name: 'save, load and delete, each with its prompts',
    seed: 5,
    lines: [...OPENING, 'look pocket', 'save game', 'kept', 'load game', '1', 'delete game', '1', 'y', 'exit', ''],
    shows: /Your game was deleted succesfully/,
    waits: {
      'src/saves/file_helper.cpp': ['name', 'store after the save', 'load number', 'delete number', 'delete sure',
        'store after the delete'],
      'src/game/game.cpp': ['leaving on exit'],
    },
  },
  {
    name: 'a death, its question and a restart',
    seed: 5,
    lines: [...OPENING, 'climb', 'jump', 's', '', '', 'exit', ''],
    shows: /GAME OVER[\s\S]*Thick jungle/,
    takesBackDeath: true,
    waits: { 'src/game/game.cpp': ['after death'] },
  },
];

const shared = siteAndBrowserForTheFile();

for (const script of SCRIPTS) {
  test(`the page answers each wait as the terminal does: ${script.name}`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-waits-'));
    try {
      // The page names its shortcut where the death can be taken back, as a
      // terminal names its key; through pipes the terminal has none.
      const expected = playInTerminal(script.lines, { seed: script.seed, saveDir: folder }).replace(
        /or anything else to exit\n/,
        (line) => (script.takesBackDeath ? `${line}Or press Alt+U to take back the move that killed you.\n` : line),
      );
      assert.match(expected, script.shows);
      // Closed whatever happens: a tab left open would keep the next one waiting.
      const game = await GamePage.open(shared.browser.context, `${shared.site.url}?seed=${script.seed}`);
      try {
        await game.play(script.lines);
        assert.deepEqual(game.errors, []);
        assert.equal(await game.shown(), expected);
      } finally {
        await game.page.close();
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

// A new wait in the game's sources fails here until a script above reaches it.
test('the scripts reach as many waits as the sources have, file by file', () => {
  const found = {};
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (/\.(cpp|h)$/.test(entry.name)) {
        const text = readFileSync(path, 'utf8');
        const calls = text.match(/\bio_?\(?\)?\.(read_command|read_line|pause|pause_before_leaving|store_changes)\(\)/g);
        if (calls) found[relative(root, path)] = calls.length;
      }
    }
  };
  walk(join(root, 'src'));
  // Reached only by a win, which no scene raises.
  const reached = { 'src/game/game.cpp': 1 };
  for (const script of SCRIPTS) {
    for (const [file, waits] of Object.entries(script.waits)) {
      reached[file] = (reached[file] ?? 0) + waits.length;
    }
  }
  assert.deepEqual(reached, found);
});
