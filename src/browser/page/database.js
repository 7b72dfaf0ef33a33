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

export function describe(error) {
  if (!error) return 'unknown error';
  return error.message || error.name || String(error);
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
      resolve('the browser took too long to answer');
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
      end(describe(transaction.error ?? requestError ?? new Error('the browser cancelled it'))),
    );
  });
}

export function openDatabase() {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the browser took too long to answer')), DB_TIME_LIMIT_MS);
    const request = indexedDB.open(DB_NAME, DB_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      const store = db.objectStoreNames.contains(STORE)
        ? request.transaction.objectStore(STORE)
        : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => {
      clearTimeout(timer);
      resolve(request.result);
    };
    request.onerror = () => {
      clearTimeout(timer);
      reject(request.error);
    };
    request.onblocked = () => {
      clearTimeout(timer);
      reject(new Error('another tab holds an older version of the saved games open'));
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
      return describe(error);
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
      return describe(error);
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
