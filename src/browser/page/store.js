// The store's mirror: the saved games copied from the browser's database
// into the game's in-memory folder before the game starts, and what the
// folder gained or lost written back when the game waits for its store
// (after a save or a delete) or a game is brought in from a file.
import { createTransactions, explain, finished, openDatabase, PageFailure, STORE } from './database.js';
import { shownName } from './start.js';
import { MAX_SAVED_GAME } from './utilities.js';

const RESERVED_NAME = /^\.saved-game-\d+-\d+\.tmp$/;
// A save slower than this says so.
const SAVING_SHOWN_AFTER_MS = 300;

// `isPlaying` says whether this tab plays (only that tab writes); `notice`
// is where the page tells the player what went wrong; `saving` says that a
// slow write goes on.
export function createStore({ isPlaying, notice, saving }) {
  let fs = null; // the module's file system, once the game's folder is in it
  let saveDirectory = null;
  let database = null;
  let syncing = Promise.resolve();
  const listeners = [];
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

  const { inDatabase, abandonAll } = createTransactions(() => database, isPlaying);
  const changed = () => listeners.forEach((listener) => listener());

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
    changed();
  }

  // Copies the saved games of the database into `directory` of the module's
  // file system `moduleFs`, which has the folder, before the game starts.
  async function load(moduleFs, directory) {
    fs = moduleFs;
    saveDirectory = directory;
    const factory = databaseFactory();
    if (!factory || factory instanceof Error) {
      loadFailure = 'this browser keeps no saved games for this page';
      notice.textContent = factory
        ? "This browser's settings keep this page from storing anything: the game plays without saving."
        : 'This browser keeps no saved games for this page: the game plays without them.';
      if (factory) explain(factory);
      changed();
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
        fs.writeFile(path, record.contents);
        const time = record.timestamp.getTime();
        fs.utime(path, time, time);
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
    changed();
  }

  // Stores what the folder gained and removes what it lost since the last
  // write, in one transaction; null once the database has it, or what went
  // wrong.
  async function writeChanges() {
    const current = new Set(names());
    const added = [...current].filter((name) => !known.has(name));
    const removed = [...known].filter((name) => !current.has(name));
    if (added.length === 0 && removed.length === 0) return null;
    const clash = added.find((name) => damaged.has(name));
    if (clash !== undefined) return 'a damaged record of that name is in the database';
    const failure = await inDatabase('readwrite', (store) => {
      for (const name of added) {
        const path = `${saveDirectory}/${name}`;
        const { mode, mtime } = fs.stat(path);
        // add(), never put(): a game of that name that another tab stored
        // fails this save instead of being replaced.
        store.add({ timestamp: new Date(mtime), mode, contents: fs.readFile(path) }, path);
      }
      for (const name of removed) store.delete(`${saveDirectory}/${name}`);
    });
    if (failure === null) {
      added.forEach((name) => known.add(name));
      removed.forEach((name) => known.delete(name));
    }
    return failure;
  }

  // One write at a time; "Saving…" if it is slow. Null once the database
  // has the folder's changes, or what went wrong.
  async function persist() {
    if (!loaded) return loadFailure;
    if (!isPlaying()) return 'the game is being played in another tab';
    const shown = setTimeout(() => {
      saving.hidden = false;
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
    saving.hidden = true;
    changed();
    return failure;
  }

  // The saved games in the folder, in its order.
  function names() {
    if (!fs || !saveDirectory || !loaded) return [];
    return fs.readdir(saveDirectory).filter((name) => {
      if (name === '.' || name === '..' || RESERVED_NAME.test(name)) return false;
      return fs.isFile(fs.stat(`${saveDirectory}/${name}`).mode);
    });
  }

  return {
    load,
    persist,
    names,
    // Whether the saved games were read, so that the folder holds them.
    loaded: () => loaded,
    // Whether the game's folder is there yet.
    ready: () => fs !== null,
    readFile: (name) => fs.readFile(`${saveDirectory}/${name}`),
    // Takes a game out of the folder again, as one the database refused.
    forget: (name) => {
      fs.unlink(`${saveDirectory}/${name}`);
      changed();
    },
    directory: () => saveDirectory,
    // Whether the browser's database is open for this page.
    hasDatabase: () => database !== null,
    inDatabase,
    abandonAll,
    // `listener` runs whenever the list of saved games may have changed.
    onChange: (listener) => listeners.push(listener),
  };
}
