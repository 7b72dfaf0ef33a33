// The page's transaction helper on its own, with a stand-in for the
// browser's database: a tab that does not play writes nothing, and one that
// loses the game abandons what is in flight, which then ends as failed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createTransactions, onBrowserWords } from '../../src/browser/page/database.js';

// A transaction that ends only when told to: complete, or aborted.
class Transaction extends EventTarget {
  error = null;
  done = false;
  objectStore() {
    return { put: () => {} };
  }
  abort() {
    if (this.done) throw new Error('InvalidStateError');
    this.done = true;
    this.error = Object.assign(new Error('The transaction was aborted.'), { name: 'AbortError' });
    queueMicrotask(() => this.dispatchEvent(new Event('abort')));
  }
  complete() {
    this.done = true;
    this.dispatchEvent(new Event('complete'));
  }
}

test('transactions: none for a tab that does not play; abandoned ones end as failed; a finished one is untouched', async () => {
  const opened = [];
  const database = {
    transaction: () => {
      opened.push(new Transaction());
      return opened.at(-1);
    },
  };
  let playing = false;
  const reported = [];
  onBrowserWords((words) => reported.push(words));
  const { inDatabase, abandonAll } = createTransactions(() => database, () => playing);

  assert.equal(await inDatabase('readwrite', () => {}), 'the game is being played in another tab');
  assert.equal(opened.length, 0);

  playing = true;
  const written = inDatabase('readwrite', (store) => store.put('place', '/kept_place'));
  const waiting = inDatabase('readwrite', (store) => store.put('game', '/saved_games/a'));
  opened[0].complete();
  assert.equal(await written, null);
  abandonAll();
  assert.equal(await waiting, 'the browser cancelled it');
  assert.equal(opened.length, 2);

  // Work that throws aborts its transaction and says why, in the page's
  // words; the browser's are kept for a bug report.
  const thrown = await inDatabase('readwrite', () => {
    throw Object.assign(new Error('Key already exists in the object store.'), { name: 'ConstraintError' });
  });
  assert.equal(thrown, 'a saved game of that name is already stored');
  assert.equal(opened[2].done, true);
  assert.equal(reported[0], 'AbortError: The transaction was aborted.');
  assert.equal(reported.at(-1), 'ConstraintError: Key already exists in the object store.');
});
