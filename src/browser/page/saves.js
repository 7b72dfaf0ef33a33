// The saved games: copied from the browser's database into the game's
// folder at the start, written back after each change the game makes, listed
// in the panel, downloaded as files and brought in from them.
import { explain, finished, openDatabase, PageFailure, STORE } from './database.js';
import { shownName } from './start.js';

export const MAX_SAVED_GAME = 1024 * 1024;
const RESERVED_NAME = /^\.saved-game-\d+-\d+\.tmp$/;
// A save slower than this says so.
const SAVING_SHOWN_AFTER_MS = 300;


// Hands the bytes to the player as a file of that name.
export function download(name, parts, type) {
  const url = URL.createObjectURL(new Blob(parts, { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// `page` holds what the rest of the page knows: the module once it runs
// (game), this tab's role, whether the game ended, and the database's
// transaction helper (inDatabase).
export function createSavedGames(page) {
  const $ = (id) => document.getElementById(id);
  const notice = $('notice');
  let saveDirectory = null;
  let database = null;
  let syncing = Promise.resolve();
  // The games this tab knows to be in the database: it adds what its folder
  // has beyond them and removes what its folder lost, and so never touches a
  // game another tab stored.
  const known = new Set();
  // Records of the database this page cannot read; left as they are.
  const damaged = new Set();
  // A write after a failed load could take a damaged database for an empty
  // one: nothing is written then.
  let loaded = false;
  let loadFailure = 'the saved games of this browser could not be read';

  // A saved game, or why the record is none: anything may have written it.
  function checkedRecord(key, value) {
    const prefix = `${saveDirectory}/`;
    if (typeof key !== 'string' || !key.startsWith(prefix)) return null;
    const name = key.slice(prefix.length);
    if (name === '' || name.includes('/') || RESERVED_NAME.test(name)) return { name, damage: 'not a saved game' };
    if (!value || typeof value !== 'object') return { name, damage: 'no record' };
    const { timestamp, mode, contents } = value;
    if (!(timestamp instanceof Date) || !Number.isFinite(timestamp.getTime())) return { name, damage: 'no date' };
    if (typeof mode !== 'number' || (mode & 0o170000) !== 0o100000) return { name, damage: 'not a file' };
    if (!(contents instanceof Uint8Array)) return { name, damage: 'no contents' };
    if (contents.length > MAX_SAVED_GAME) return { name, damage: 'larger than 1 MiB' };
    return { name, timestamp, contents };
  }

  // Every record under the folder, read in one transaction.
  async function readRecords(db) {
    const transaction = db.transaction(STORE, 'readonly');
    const records = [];
    const done = finished(transaction);
    try {
      const cursor = transaction.objectStore(STORE).openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return;
        records.push([cursor.result.key, cursor.result.value]);
        cursor.result.continue();
      };
    } catch (error) {
      transaction.abort();
      await done;
      throw error;
    }
    const failure = await done;
    if (failure) throw new PageFailure(failure);
    return records;
  }

  // The browser's database, or null where it has none for this page, or a
  // SecurityError where its settings forbid the page to keep anything
  // (reading it then throws in some browsers).
  function databaseFactory() {
    try {
      return window.indexedDB ?? null;
    } catch (error) {
      return error;
    }
  }

  // A newer version of the page, in another tab, needs the database: this
  // tab lets it go, and stores nothing more.
  function closedForNewerVersion() {
    database = null;
    loaded = false;
    loadFailure = 'a newer version of this page has the saved games: reload this page';
    notice.textContent = 'A newer version of this page was opened in another tab: reload this page to go on saving.';
    listSavedGames();
  }

  // Called once the folder is made, before the game first reads it.
  async function loadSavedGames(directory) {
    saveDirectory = directory;
    const factory = databaseFactory();
    if (!factory || factory instanceof Error) {
      loadFailure = 'this browser keeps no saved games for this page';
      notice.textContent = factory
        ? "This browser's settings keep this page from storing anything: the game plays without saving."
        : 'This browser keeps no saved games for this page: the game plays without them.';
      if (factory) explain(factory);
      listSavedGames();
      return;
    }
    try {
      database = await openDatabase(factory, closedForNewerVersion);
      const records = await readRecords(database);
      const broken = [];
      for (const [key, value] of records) {
        const record = checkedRecord(key, value);
        if (!record) continue;
        if (record.damage) {
          damaged.add(record.name);
          broken.push(shownName(record.name));
          continue;
        }
        const path = `${directory}/${record.name}`;
        page.game.FS.writeFile(path, record.contents);
        const time = record.timestamp.getTime();
        page.game.FS.utime(path, time, time);
        known.add(record.name);
      }
      loaded = true;
      if (broken.length > 0) {
        notice.textContent = `Some saved games of this browser are damaged and were left as they are: ${broken.join(', ')}`;
      }
    } catch (error) {
      if (error?.name === 'SecurityError' || (error?.name === 'UnknownError' && /denied/i.test(error.message))) {
        loadFailure = 'this browser keeps no saved games for this page';
        notice.textContent = "This browser's settings keep this page from storing anything: the game plays without saving.";
        explain(error);
      } else {
        notice.textContent = `The saved games of this browser could not be read: ${explain(error)}`;
      }
    }
    listSavedGames();
  }

  // Stores what the folder gained and removes what it lost since the last
  // write, in one transaction; null once the database has it, or what went
  // wrong.
  async function writeChanges() {
    const names = new Set(savedGameNames());
    const added = [...names].filter((name) => !known.has(name));
    const removed = [...known].filter((name) => !names.has(name));
    if (added.length === 0 && removed.length === 0) return null;
    const clash = added.find((name) => damaged.has(name));
    if (clash !== undefined) return 'a damaged record of that name is in the database';
    const failure = await page.inDatabase('readwrite', (store) => {
      for (const name of added) {
        const path = `${saveDirectory}/${name}`;
        const { mode, mtime } = page.game.FS.stat(path);
        // add(), never put(): a game of that name that another tab stored
        // fails this save instead of being replaced.
        store.add({ timestamp: new Date(mtime), mode, contents: page.game.FS.readFile(path) }, path);
      }
      for (const name of removed) store.delete(`${saveDirectory}/${name}`);
    });
    if (failure === null) {
      added.forEach((name) => known.add(name));
      removed.forEach((name) => known.delete(name));
    }
    return failure;
  }

  // One write at a time; "Saving…" if it is slow.
  async function persist() {
    if (!loaded) return loadFailure;
    if (page.role !== 'playing') return 'the game is being played in another tab';
    const shown = setTimeout(() => {
      $('saving').hidden = false;
    }, SAVING_SHOWN_AFTER_MS);
    const run = async () => {
      try {
        return await writeChanges();
      } catch (error) {
        return explain(error);
      }
    };
    syncing = syncing.then(run, run);
    const failure = await syncing;
    clearTimeout(shown);
    $('saving').hidden = true;
    listSavedGames();
    return failure;
  }

  function savedGameNames() {
    if (!page.game || !saveDirectory || !loaded) return [];
    return page.game.FS.readdir(saveDirectory).filter((name) => {
      if (name === '.' || name === '..' || RESERVED_NAME.test(name)) return false;
      return page.game.FS.isFile(page.game.FS.stat(`${saveDirectory}/${name}`).mode);
    });
  }

  // A name a terminal's folder takes: ".json" is added only where it fits.
  function downloadName(name) {
    if (/\.json$/i.test(name)) return name;
    return new TextEncoder().encode(name).length + 5 <= 255 ? `${name}.json` : name;
  }

  function listSavedGames() {
    const list = $('saves-list');
    list.replaceChildren();
    const names = page.role === 'playing' ? savedGameNames() : [];
    for (const name of names) {
      const item = document.createElement('li');
      const label = document.createElement('bdi');
      label.textContent = shownName(name);
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.setAttribute('aria-label', `Download ${shownName(name)}`);
      button.addEventListener('click', () => {
        const bytes = page.game.FS.readFile(`${saveDirectory}/${name}`);
        const file = downloadName(name);
        // Under a JSON type the browser would add the ".json" that did not fit.
        download(file, [bytes], file.endsWith('.json') ? 'application/json' : 'application/octet-stream');
      });
      item.append(label, button);
      list.append(item);
    }
    const empty = $('saves-empty');
    empty.hidden = names.length > 0;
    if (page.role === 'waiting' || page.role === 'lost') {
      empty.textContent = 'The saved games are in use in the other tab.';
    } else if (page.role === 'playing' && !loaded) {
      empty.textContent = 'No saved games here: this browser does not keep them for this page.';
    } else {
      empty.replaceChildren('No saved games yet: type ', Object.assign(document.createElement('kbd'), { textContent: 'save game' }), ' to keep one.');
    }
  }

  // Copies the bytes into the module's memory with a NUL after them.
  function toModule(bytes) {
    const pointer = page.game._malloc(bytes.length + 1);
    page.game.HEAPU8.set(bytes, pointer);
    page.game.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  }

  async function importSavedGame(file) {
    const message = $('saves-message');
    const name = file.name.replace(/\.json$/i, '');
    const shown = shownName(name);
    if (page.role !== 'playing' || !page.game || !saveDirectory) {
      message.textContent =
        page.role === 'waiting' || page.role === 'lost'
          ? 'Not brought in: the saved games are in use in the other tab; press Play here first.'
          : 'Not brought in: the game is still starting; try again in a moment.';
      return;
    }
    // The size first: a file of gigabytes is never read.
    if (file.size > MAX_SAVED_GAME) {
      message.textContent = 'Not brought in: the file is larger than 1 MiB';
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(0, MAX_SAVED_GAME + 1).arrayBuffer());
    } catch (error) {
      explain(error);
      message.textContent = 'Not brought in: the browser could not read the file.';
      return;
    }
    const encoder = new TextEncoder();
    const args = [encoder.encode(saveDirectory), encoder.encode(name), bytes].map(toModule);
    // Called directly: ccall would wait for the game's pending read to end.
    const refusal = page.game._import_saved_game(...args, bytes.length);
    args.forEach((pointer) => page.game._free(pointer));
    if (refusal) {
      message.textContent = `Not brought in: ${shownName(page.game.UTF8ToString(refusal))}`;
      page.game._free(refusal);
      return;
    }
    const failure = await persist();
    if (failure) {
      page.game.FS.unlink(`${saveDirectory}/${name}`);
      listSavedGames();
      message.textContent = `Not brought in: the browser did not store it: ${failure}`;
      return;
    }
    message.textContent = page.ended
      ? `"${shown}" is among your saved games: start a new game and type load game to play it.`
      : `"${shown}" is among your saved games: type load game to play it.`;
  }

  $('import-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) await importSavedGame(file);
  });

  $('saves-panel').addEventListener('toggle', () => listSavedGames());

  return {
    loadSavedGames,
    persist,
    listSavedGames,
    toModule,
    database: () => database,
  };
}
