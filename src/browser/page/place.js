// The kept place: where the game stood at its last command read, written
// to the browser's database so that the page opened again goes on from
// there; dropped for a new game, moved aside when the game refuses it.
import { MAX_SAVED_GAME } from './saves.js';

// Where the game stood at its last read, kept so that the page opened again
// goes on from there: a record of the same database under a key outside
// the saved games' folder, which their listing and count never see.
const PLACE_KEY = '/kept_place';
const REFUSED_PLACE = `${PLACE_KEY}.refused`;
// As many refused places as are kept aside, as on a terminal.
const MAX_SET_ASIDE = 1000;
const NEW_GAME = 'thornwallowtrail.new-game';

// `page` gives this tab's role, the database once open (database()) and the
// database's transaction helper (inDatabase).
export function createPlace(page) {
  // The player asked for a new game: nothing kept is read.
  let afresh = false;
  // This tab writes no place while it leaves for a new game.
  let leaving = false;

  // The kept bytes, or { failure }, or null when there is none to go on
  // with: an address that asks for a seed, like New game, starts afresh.
  async function readPlace() {
    if (afresh || new URLSearchParams(location.search).has('seed') || !page.database()) return null;
    let value;
    const failure = await page.inDatabase('readonly', (store) => {
      const request = store.get(PLACE_KEY);
      request.onsuccess = () => {
        value = request.result;
      };
    });
    if (failure) return { failure };
    if (value === undefined) return null;
    if (!value || typeof value !== 'object' || !(value.contents instanceof Uint8Array)) {
      return { failure: 'the record holds no place' };
    }
    if (value.contents.length > MAX_SAVED_GAME) return { failure: 'the record is larger than 1 MiB' };
    return { contents: value.contents };
  }

  // Writing waits for the database, which can take as long as its time
  // limit: the game reads the next command meanwhile. A place handed over
  // while an earlier one is being written replaces any still waiting.
  let placeWrites = Promise.resolve();
  let placeWaiting = null; // the newest place not yet written
  let placeFailure = null; // of a write, told at the next

  // Only the tab that plays keeps its place: another tab's game goes on.
  function keepPlace(contents) {
    // Without a database the page has said it keeps nothing.
    if (leaving || page.role !== 'playing' || !page.database()) return null;
    if (placeFailure !== null) {
      const failure = placeFailure;
      placeFailure = null;
      return failure;
    }
    const queued = placeWaiting !== null;
    placeWaiting = contents;
    if (!queued) {
      placeWrites = placeWrites.then(async () => {
        const timestamp = new Date();
        const place = placeWaiting;
        placeWaiting = null;
        const failure = await page.inDatabase('readwrite', (store) => store.put({ timestamp, contents: place }, PLACE_KEY));
        if (failure === null) forgetSeed();
        else placeFailure ??= failure;
      });
    }
    return null;
  }

  // Once a seeded game's place is kept, the address asks for the seed no
  // more, so that a reload goes on with the game rather than starting the
  // seed afresh.
  function forgetSeed() {
    const address = new URL(location.href);
    if (!address.searchParams.has('seed')) return;
    address.searchParams.delete('seed');
    window.history.replaceState(window.history.state, '', address);
  }

  // After the writes handed over before.
  async function dropPlace() {
    if (page.role !== 'playing') return null;
    await placeWrites;
    return page.inDatabase('readwrite', (store) => store.delete(PLACE_KEY));
  }

  // Moves a refused place under the first free name beside it, in one
  // transaction, replacing nothing: { name } or { failure }.
  async function setPlaceAside() {
    if (page.role !== 'playing') return { failure: 'the game is being played in another tab' };
    let name = null;
    let problem = null;
    const failure = await page.inDatabase('readwrite', (store, transaction) => {
      const record = store.get(PLACE_KEY);
      const keys = store.getAllKeys(IDBKeyRange.bound(REFUSED_PLACE, `${REFUSED_PLACE}\uffff`));
      keys.onsuccess = () => {
        const taken = new Set(keys.result);
        for (let n = 1; n <= MAX_SET_ASIDE && name === null; n += 1) {
          const key = n === 1 ? REFUSED_PLACE : `${REFUSED_PLACE}.${n}`;
          if (!taken.has(key)) name = key;
        }
        problem =
          record.result === undefined ? 'it is gone' : name === null ? 'too many refused places are kept' : null;
        if (problem) {
          transaction.abort();
          return;
        }
        store.add(record.result, name);
        store.delete(PLACE_KEY);
      };
    });
    if (problem || failure) return { failure: problem ?? failure };
    return { name };
  }

  // Drops the kept place, then opens the page again on a new game; should
  // the database fail, the new game replaces the place at its first command.
  async function startAfresh() {
    try {
      sessionStorage.setItem(NEW_GAME, '1');
    } catch {
      // The place is dropped all the same.
    }
    leaving = true;
    await dropPlace();
    location.reload();
  }

  try {
    afresh = sessionStorage.getItem(NEW_GAME) === '1';
    sessionStorage.removeItem(NEW_GAME);
  } catch {
    // No session storage: what is kept is dropped before a new game.
  }

  return { readPlace, keepPlace, dropPlace, setPlaceAside, startAfresh };
}
