// The browser's database, where the saved games and the kept place live:
// opening it, and running work on its one store in one transaction that
// always ends, within a time limit.

// The games are records of the browser's database under their path, in the
// database and the form that earlier versions of the page kept them in.
const DB_NAME = '/saved_games';
const DB_VERSION = 21;
export const STORE = 'FILE_DATA';
// A database that has answered nothing by then is treated as failed, so
// that a save always ends.
const DB_TIME_LIMIT_MS = 10_000;
const TOO_LONG = 'the browser took too long to answer';

// The browser's own words for what went wrong, for a bug report.
export function describe(error) {
  if (!error) return 'unknown error';
  if (error.name && error.message && error.name !== 'Error') return `${error.name}: ${error.message}`;
  return error.message || error.name || String(error);
}

// A failure the page names itself: nothing of the browser's to keep.
export class PageFailure extends Error {}

// Where the browser's words go, below the page's, for a bug report.
let keepForReport = () => {};
export function onBrowserWords(keep) {
  keepForReport = keep;
}

// What went wrong in the page's words, which is what the player reads; the
// browser's own are kept for a bug report.
export function explain(error) {
  if (error instanceof PageFailure) return error.message;
  keepForReport(describe(error));
  switch (error?.name) {
    case 'QuotaExceededError':
      return "the browser's storage for this page is full";
    case 'SecurityError':
      return "this browser's settings keep this page from storing anything";
    case 'VersionError':
    case 'InvalidStateError':
      return 'a newer version of this page has the saved games: reload this page';
    case 'ConstraintError':
      return 'a saved game of that name is already stored';
    case 'AbortError':
      return 'the browser cancelled it';
    case 'UnknownError':
      return "the browser could not reach its storage for this page";
    default:
      return 'the browser failed to do it';
  }
}

// Ends with null once the transaction is done, or what went wrong: an
// error, an abort (a full quota ends a transaction with an abort alone),
// or no answer in time.
export function finished(transaction) {
  return new Promise((resolve) => {
    let requestError = null;
    const timer = setTimeout(() => {
      try {
        transaction.abort();
      } catch {
        // Already ending.
      }
      resolve(TOO_LONG);
    }, DB_TIME_LIMIT_MS);
    const end = (failure) => {
      clearTimeout(timer);
      resolve(failure);
    };
    transaction.addEventListener('error', (event) => {
      requestError ??= event.target.error;
    });
    transaction.addEventListener('complete', () => end(null));
    transaction.addEventListener('abort', () =>
      end(explain(transaction.error ?? requestError ?? new PageFailure('the browser cancelled it'))),
    );
  });
}

// The database of `factory` (the browser's indexedDB). A newer version of
// the page asking for a newer version of the database has this one closed,
// and `onVersionChange` tells the player.
export function openDatabase(factory, onVersionChange) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new PageFailure(TOO_LONG)), DB_TIME_LIMIT_MS);
    let request;
    try {
      request = factory.open(DB_NAME, DB_VERSION);
    } catch (error) {
      clearTimeout(timer);
      reject(error);
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      const store = db.objectStoreNames.contains(STORE)
        ? request.transaction.objectStore(STORE)
        : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => {
      clearTimeout(timer);
      const db = request.result;
      // Held open, it would block the newer version for as long as this tab
      // lives.
      db.onversionchange = () => {
        db.close();
        onVersionChange();
      };
      resolve(db);
    };
    request.onerror = () => {
      clearTimeout(timer);
      reject(request.error);
    };
    request.onblocked = () => {
      clearTimeout(timer);
      reject(new PageFailure('another tab holds an older version of the saved games open: close it, then reload this page'));
    };
  });
}

// The page's one way to work on the store. `mayWrite` says whether this tab
// plays; one that lost the game abandons what is still in flight.
export function createTransactions(getDatabase, mayWrite) {
  // The transactions not yet done, which a tab that loses the game abandons.
  const inFlight = new Set();

  // Runs work on the store in one transaction; null once it is done, or what
  // went wrong, within the database's time limit.
  async function inDatabase(mode, work) {
    const database = getDatabase();
    if (!database) return 'this browser keeps nothing for this page';
    if (!mayWrite()) return 'the game is being played in another tab';
    let transaction;
    try {
      transaction = database.transaction(STORE, mode);
    } catch (error) {
      return explain(error);
    }
    const done = finished(transaction);
    inFlight.add(transaction);
    done.then(() => inFlight.delete(transaction));
    try {
      work(transaction.objectStore(STORE), transaction);
    } catch (error) {
      try {
        transaction.abort();
      } catch {
        // Already ending.
      }
      await done;
      return explain(error);
    }
    return done;
  }

  // What waits on the database ends without writing.
  function abandonAll() {
    for (const transaction of inFlight) {
      try {
        transaction.abort();
      } catch {
        // Already ending.
      }
    }
  }

  return { inDatabase, abandonAll };
}
