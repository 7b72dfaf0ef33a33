// The saved games' panel: the games listed, each downloaded as a file, and
// a game brought in from a file.
import { explain } from './database.js';
import { shownName } from './start.js';
import { download, MAX_SAVED_GAME } from './utilities.js';

// A name a terminal's folder takes: ".json" is added only where it fits.
function downloadName(name) {
  if (/\.json$/i.test(name)) return name;
  return new TextEncoder().encode(name).length + 5 <= 255 ? `${name}.json` : name;
}

// `store` is the store's mirror, `role` this tab's role (tabs.js);
// `bringIn(name, bytes)` puts a game into the game's folder under the
// rules of a save, returning why it refused it, or null; `hasEnded` says
// whether the game ended.
export function createSavedGamesPanel({ store, role, bringIn, hasEnded }) {
  const $ = (id) => document.getElementById(id);

  function list() {
    const items = $('saves-list');
    items.replaceChildren();
    const names = role() === 'playing' ? store.names() : [];
    for (const name of names) {
      const item = document.createElement('li');
      const label = document.createElement('bdi');
      label.textContent = shownName(name);
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.setAttribute('aria-label', `Download ${shownName(name)}`);
      button.addEventListener('click', () => {
        const file = downloadName(name);
        // Under a JSON type the browser would add the ".json" that did not fit.
        download(file, [store.readFile(name)], file.endsWith('.json') ? 'application/json' : 'application/octet-stream');
      });
      item.append(label, button);
      items.append(item);
    }
    const empty = $('saves-empty');
    empty.hidden = names.length > 0;
    if (role() === 'waiting' || role() === 'lost') {
      empty.textContent = 'The saved games are in use in the other tab.';
    } else if (role() === 'playing' && !store.loaded()) {
      empty.textContent = 'No saved games here: this browser does not keep them for this page.';
    } else {
      empty.replaceChildren('No saved games yet: type ', Object.assign(document.createElement('kbd'), { textContent: 'save game' }), ' to keep one.');
    }
  }

  async function importSavedGame(file) {
    const message = $('saves-message');
    const name = file.name.replace(/\.json$/i, '');
    const shown = shownName(name);
    if (role() !== 'playing' || !store.ready()) {
      message.textContent =
        role() === 'waiting' || role() === 'lost'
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
    const refusal = bringIn(name, bytes);
    if (refusal !== null) {
      message.textContent = `Not brought in: ${shownName(refusal)}`;
      return;
    }
    const failure = await store.persist();
    if (failure) {
      store.forget(name);
      message.textContent = `Not brought in: the browser did not store it: ${failure}`;
      return;
    }
    message.textContent = hasEnded()
      ? `"${shown}" is among your saved games: start a new game and type load game to play it.`
      : `"${shown}" is among your saved games: type load game to play it.`;
  }

  $('import-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) await importSavedGame(file);
  });

  $('saves-panel').addEventListener('toggle', () => list());
  store.onChange(list);

  return { list };
}
