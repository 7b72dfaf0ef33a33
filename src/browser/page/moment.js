// The kept moment: where the game stood at its last command read, written
// to the browser's database so that the page opened again goes on from
// there; dropped for a new game and when the game is won or lost, moved
// aside when the game refuses it.
//
// The database answers later than the game may wait, so what must come
// first is done before the game starts (reading the record, moving a
// refused one aside) and what may come later is queued, in order, on one
// line of writes: each kept moment, and a drop after the writes handed over
// before it. The page reads the next line only once a drop is done
// (settled), so a dead game shows its death screen only when it can no
// longer be gone on with, as when the game itself waited for the drop.
import { MAX_SAVED_GAME } from './utilities.js';

// A record of the same database as the saved games under a key outside
// their folder, which their listing and count never see.
const MOMENT_KEY = '/kept_place';
const REFUSED_MOMENT = `${MOMENT_KEY}.refused`;
// As many refused moments as are kept aside, as on a terminal.
const MAX_SET_ASIDE = 1000;
const NEW_GAME = 'thornwallowtrail.new-game';

// `inDatabase` runs work in one transaction of the database (store.js),
// `hasDatabase` says whether it is open, `isPlaying` whether this tab plays.
export function createMoments({ inDatabase, hasDatabase, isPlaying }) {
  // The player asked for a new game: nothing kept is read.
  let afresh = false;
  // This tab writes no moment while it leaves for a new game.
  let leaving = false;
  // What the start found: the kept bytes, { failure }, or null.
  let kept = null;
  // Where a refused moment went ({ name } or { failure }); null until moved.
  let movedAside = null;
  // Whether this game keeps its moments: not where a refused one could not
  // be moved aside, which a write or a drop would then replace.
  let keeping = true;

  let writes = Promise.resolve(); // the line of writes and drops
  let waiting = null; // the newest moment not yet written
  let failure = null; // of a write, told at the next
  let dropped = Promise.resolve(); // the last drop, for the next read

  // Reads the kept record before the game starts: the bytes, or { failure },
  // or null when there is none to go on with (an address that asks for a
  // seed, like New game, starts afresh).
  async function read() {
    if (afresh || new URLSearchParams(location.search).has('seed') || !hasDatabase()) return;
    let value;
    const failed = await inDatabase('readonly', (store) => {
      const request = store.get(MOMENT_KEY);
      request.onsuccess = () => {
        value = request.result;
      };
    });
    if (failed) kept = { failure: failed };
    else if (value === undefined) kept = null;
    else if (!value || typeof value !== 'object' || !(value.contents instanceof Uint8Array)) {
      kept = { failure: 'the record holds no place' };
    } else if (value.contents.length > MAX_SAVED_GAME) kept = { failure: 'the record is larger than 1 MiB' };
    else kept = { contents: value.contents };
  }

  // Moves a refused record under the first free name beside it, in one
  // transaction, replacing nothing, before the game starts. Where that
  // fails, this game keeps no moment of its own.
  async function setAside() {
    if (!isPlaying()) {
      movedAside = { failure: 'the game is being played in another tab' };
    } else {
      let name = null;
      let problem = null;
      const failed = await inDatabase('readwrite', (store, transaction) => {
        const record = store.get(MOMENT_KEY);
        const keys = store.getAllKeys(IDBKeyRange.bound(REFUSED_MOMENT, `${REFUSED_MOMENT}\uffff`));
        keys.onsuccess = () => {
          const taken = new Set(keys.result);
          for (let n = 1; n <= MAX_SET_ASIDE && name === null; n += 1) {
            const key = n === 1 ? REFUSED_MOMENT : `${REFUSED_MOMENT}.${n}`;
            if (!taken.has(key)) name = key;
          }
          problem =
            record.result === undefined ? 'it is gone' : name === null ? 'too many refused places are kept' : null;
          if (problem) {
            transaction.abort();
            return;
          }
          store.add(record.result, name);
          store.delete(MOMENT_KEY);
        };
      });
      movedAside = problem || failed ? { failure: problem ?? failed } : { name };
    }
    if (movedAside.failure !== undefined) keeping = false;
  }

  // Once a seeded game's moment is kept, the address asks for the seed no
  // more, so that a reload goes on with the game rather than starting the
  // seed afresh.
  function forgetSeed() {
    const address = new URL(location.href);
    if (!address.searchParams.has('seed')) return;
    address.searchParams.delete('seed');
    window.history.replaceState(window.history.state, '', address);
  }

  // Hands a moment over: written while the game reads the next command, the
  // newest waiting replacing an older one. Returns the failure of an earlier
  // write not yet told, or null. Only the tab that plays keeps its moment:
  // another tab's game goes on.
  function keep(contents) {
    // Without a database the page has said it keeps nothing.
    if (leaving || !isPlaying() || !hasDatabase() || !keeping) return null;
    if (failure !== null) {
      const told = failure;
      failure = null;
      return told;
    }
    const queued = waiting !== null;
    waiting = contents;
    if (!queued) {
      writes = writes.then(async () => {
        const timestamp = new Date();
        const moment = waiting;
        waiting = null;
        const failed = await inDatabase('readwrite', (store) => store.put({ timestamp, contents: moment }, MOMENT_KEY));
        if (failed === null) forgetSeed();
        else failure ??= failed;
      });
    }
    return null;
  }

  // Drops the kept moment after the writes handed over before; a moment
  // still waiting to be written is written first, then dropped with it.
  // Null once dropped, or what went wrong.
  function drop() {
    if (!isPlaying() || !keeping) return Promise.resolve(null);
    const done = writes.then(() => inDatabase('readwrite', (store) => store.delete(MOMENT_KEY)));
    writes = done.then(() => {});
    dropped = writes;
    return done;
  }

  // Drops the kept moment, then opens the page again on a new game; should
  // the database fail, the new game replaces the moment at its first command.
  async function startAfresh() {
    try {
      sessionStorage.setItem(NEW_GAME, '1');
    } catch {
      // The moment is dropped all the same.
    }
    leaving = true;
    await drop();
    location.reload();
  }

  try {
    afresh = sessionStorage.getItem(NEW_GAME) === '1';
    sessionStorage.removeItem(NEW_GAME);
  } catch {
    // No session storage: what is kept is dropped before a new game.
  }

  return {
    read,
    // What read() found, for the game's start.
    kept: () => kept,
    setAside,
    movedAside: () => movedAside,
    keep,
    drop,
    // Ends once the last drop asked for is done.
    settled: () => dropped,
    startAfresh,
  };
}
