// The game in its module, driven by the page. The module runs nothing by
// itself: the page starts the game once the saved games are in its folder
// and the kept moment is read, then hands it each line the player enters,
// each Undo and each answer of the store. Each call runs the game to its
// next wait and returns; meanwhile the game has said through the hooks
// (hooks.js) what it waits for, which this answers when it can.
import { createHooks } from './hooks.js';
import { TAKE_BACK } from './input.js';
import { withBytesInModule } from './utilities.js';

// Where the game's folder of saved games is in the module's file system.
const SAVE_DIRECTORY = '/saved_games';
// start_game's answer when the kept moment was refused and must first be
// moved aside.
const SET_ASIDE_FIRST = 1;

// `log`, `settings`, `input`, `store` and `moments` are the page's parts;
// `moduleFile` the module's name. `running()` is called once the module
// runs, `ended()` once the game ends, `failed(error, running)` when the
// module could not be loaded or the game stopped, `tell(line)` says a line
// outside the game's screen.
export function createPlay({ log, settings, input, store, moments, moduleFile, running, ended, failed, tell }) {
  let game = null; // the module, once it runs
  let seed = '0';
  const transcript = [];
  let awaited = null; // what the game waits for: 'line', 'store', or null
  let read = { what: 'command', canTakeBack: false }; // the next line's read
  let stopped = false;

  const hooks = createHooks({
    log,
    settings,
    moments,
    reading: (what, canTakeBack) => {
      read = { what, canTakeBack };
    },
    awaits: (what) => {
      awaited = what;
    },
    ended: () => {
      awaited = null;
      ended();
    },
    stopped: (words) => stop(new Error(words)),
    transcript,
    continued: (kept) => {
      seed = kept;
    },
    tell,
  });

  // The game stopped, or its module never came to run (a file that did not
  // arrive aborts it before it is made).
  function stop(error) {
    awaited = null;
    if (stopped) return;
    stopped = true;
    failed(error, game !== null);
  }

  // A call into the game; a trap of the module stops it.
  function call(into) {
    if (stopped) return undefined;
    try {
      return into();
    } catch (error) {
      stop(error);
      return undefined;
    }
  }

  const encoder = new TextEncoder();
  // The line as the game gets it: a terminal cuts a line after 1 MiB.
  const MAX_LINE = 1024 * 1024;

  // Answers the game's waits, one after the other, until it ends or stops.
  async function answer() {
    while (awaited !== null) {
      const what = awaited;
      awaited = null;
      if (what === 'store') {
        const failure = await store.persist();
        const words = failure === null ? [] : [encoder.encode(failure)];
        call(() => withBytesInModule(game, words, (text = 0) => game._stored(text)));
        continue;
      }
      // A drop of the kept moment is done before the next read: the game
      // once waited for it there.
      await moments.settled();
      const line = await input.readLine(read.what, read.canTakeBack);
      if (line === TAKE_BACK) {
        call(() => game._take_back());
      } else {
        const bytes = encoder.encode(line).subarray(0, MAX_LINE);
        call(() => withBytesInModule(game, [bytes], (text) => game._give_line(text, bytes.length)));
      }
    }
  }

  function startGame() {
    return call(() => withBytesInModule(game, [encoder.encode(seed)], (text) => game._start_game(text)));
  }

  // Loads the module, fills its folder, reads the kept moment and starts the
  // game of `chosenSeed` (a decimal string), or the kept one.
  async function start(chosenSeed) {
    seed = chosenSeed;
    if (typeof createThornwallowtrail !== 'function') {
      failed(new Error('its script did not arrive'), false);
      return;
    }
    try {
      game = await createThornwallowtrail({
        locateFile: (path) => (path.endsWith('.wasm') ? moduleFile : path),
        onAbort: (what) => stop(what instanceof Error ? what : new Error(String(what ?? 'it stopped'))),
        page: hooks,
      });
    } catch (error) {
      failed(error, false);
      return;
    }
    running();
    game.FS.mkdir(SAVE_DIRECTORY);
    await store.load(game.FS, SAVE_DIRECTORY);
    await moments.read();
    if (startGame() === SET_ASIDE_FIRST) {
      await moments.setAside();
      startGame();
    }
    await answer();
  }

  // Puts a game brought in from a file into the game's folder, under the
  // rules of a save: why it was refused, or null.
  function bringIn(name, bytes) {
    const refusal = call(() =>
      withBytesInModule(game, [encoder.encode(SAVE_DIRECTORY), encoder.encode(name), bytes], (directory, named, text) =>
        game._import_saved_game(directory, named, text, bytes.length),
      ),
    );
    if (refusal === undefined) return 'the game stopped';
    if (!refusal) return null;
    const words = game.UTF8ToString(refusal);
    game._free(refusal);
    return words;
  }

  return {
    start,
    bringIn,
    // The transcript so far, and the seed its file is named after.
    transcript: () => ({ seed, parts: transcript }),
  };
}
