// The page around the game: a log that shows what the game prints, an input
// that answers its reads, the saved games in the browser's database, the
// settings, and the transcript of the game for the player to download.
'use strict';

(() => {
  const SEED_MAX = (1n << 64n) - 1n;
  // Scrollback kept in the log; older lines go, so a long game stays fast.
  const MAX_LINES = 5000;
  const LOCK_NAME = 'thornwallowtrail-saved-games';
  const RESERVED_NAME = /^\.saved-game-\d+-\d+\.tmp$/;
  const SETTINGS = {
    theme: 'thornwallowtrail.theme',
    fontSize: 'thornwallowtrail.font-size',
    pictures: 'thornwallowtrail.pictures',
  };

  // The module's file, whose name carries a hash as this script's does.
  const MODULE_FILE = document.currentScript?.dataset.module ?? 'thornwallowtrail.wasm';

  const $ = (id) => document.getElementById(id);
  const log = $('log');
  const input = $('command');
  const notice = $('notice');

  // ---- settings, remembered in this browser ----

  function readSetting(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  }

  function writeSetting(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      // Private windows may refuse; the setting holds for this visit.
    }
  }

  function applyTheme(theme) {
    if (theme === 'light' || theme === 'dark') document.documentElement.dataset.theme = theme;
    else delete document.documentElement.dataset.theme;
    $('theme').value = theme === 'light' || theme === 'dark' ? theme : 'system';
  }

  function applyFontSize(size) {
    const choice = [...$('font-size').options].find((option) => option.value === size);
    const value = choice ? choice.value : '16';
    document.documentElement.style.setProperty('--font-size', `${value}px`);
    $('font-size').value = value;
  }

  // "describe": each picture from now on is the line that says what it
  // shows, as a screen reader hears it, rather than its drawing.
  function applyPictures(choice) {
    $('pictures').value = choice === 'describe' ? 'describe' : 'show';
  }

  applyTheme(readSetting(SETTINGS.theme));
  applyFontSize(readSetting(SETTINGS.fontSize));
  measureAdvance();
  applyPictures(readSetting(SETTINGS.pictures));
  $('pictures').addEventListener('change', (event) => {
    applyPictures(event.target.value);
    writeSetting(SETTINGS.pictures, event.target.value);
  });
  $('theme').addEventListener('change', (event) => {
    applyTheme(event.target.value);
    writeSetting(SETTINGS.theme, event.target.value);
  });
  $('font-size').addEventListener('change', (event) => {
    applyFontSize(event.target.value);
    writeSetting(SETTINGS.fontSize, event.target.value);
    measureAdvance();
    scrollToEnd();
  });

  // ---- the log ----

  // What the game printed since the page last drew: lines, and clears.
  let pending = [];
  let screen = null;
  let lineCount = 0; // in the log now
  let printed = 0; // by the game since the page opened

  // Classes rather than :last-child, which would have the browser match
  // every earlier screen again each time a screen is added.
  function newScreen() {
    if (screen) screen.className = 'screen earlier';
    screen = document.createElement('div');
    screen.className = 'screen current';
    log.append(screen);
  }

  function linesIn(element) {
    return element.classList.contains('picture') ? element.textContent.split('\n').length : 1;
  }

  // Keeps the last MAX_LINES lines; whole elements go, oldest first.
  function trimScrollback() {
    while (lineCount > MAX_LINES) {
      const oldest = log.firstElementChild;
      if (oldest === screen && oldest.childElementCount <= 1) break;
      const first = oldest.firstElementChild;
      if (!first) {
        oldest.remove();
        continue;
      }
      lineCount -= linesIn(first);
      first.remove();
      if (!oldest.firstElementChild && oldest !== screen) oldest.remove();
    }
  }

  function scrollToEnd() {
    // The screen being played is at least as tall as the log, so the end is
    // the top of a fresh screen, or its latest line.
    log.scrollTop = log.scrollHeight;
    atEnd = true;
  }

  // A player reading the latest lines keeps them in view when the log
  // changes size (a phone's keyboard, a turned screen, a larger text); one
  // who scrolled back to a clue stays there.
  let atEnd = true;
  log.addEventListener('scroll', () => {
    atEnd = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  });
  new ResizeObserver(() => {
    if (atEnd) scrollToEnd();
  }).observe(log);

  // A name from a file or a typed line may hold characters that reorder
  // text: each is isolated, so it reorders nothing around it, and the line
  // keeps its text as the game printed it.
  const BIDI = /([\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069])/;
  function setLineText(line, text) {
    if (!BIDI.test(text)) {
      line.textContent = text;
      return;
    }
    line.replaceChildren(
      ...text.split(BIDI).map((part, i) =>
        i % 2 === 0 ? part : Object.assign(document.createElement('span'), { className: 'bidi', textContent: part }),
      ),
    );
  }

  // A picture is as wide as its widest row; the style sheet draws it smaller
  // where the log is narrower than that.
  function fitPicture(element, rows) {
    const columns = Math.max(1, ...rows.map((row) => [...row].length));
    element.style.setProperty('--columns', String(columns));
  }

  // The width of a glyph of the log's font, in ems, measured at the
  // player's size: what the style sheet needs to fit a picture's columns.
  function measureAdvance() {
    const probe = document.createElement('pre');
    probe.className = 'picture';
    probe.style.setProperty('position', 'absolute');
    probe.style.setProperty('visibility', 'hidden');
    probe.style.setProperty('font-size', '1em');
    probe.textContent = 'M'.repeat(100);
    log.append(probe);
    const size = parseFloat(getComputedStyle(probe).fontSize);
    const advance = probe.getBoundingClientRect().width / 100 / size;
    probe.remove();
    if (Number.isFinite(advance) && advance > 0) {
      document.documentElement.style.setProperty('--advance', advance.toFixed(4));
    }
  }

  // Draws what is pending in one go: one layout per answer of the game.
  function draw() {
    if (pending.length === 0) return;
    let fragment = document.createDocumentFragment();
    let picture = screen.lastElementChild?.classList.contains('picture') ? screen.lastElementChild : null;
    let pictureLines = null;
    const endPicture = () => {
      if (pictureLines) {
        picture.textContent = pictureLines.join('\n');
        fitPicture(picture, pictureLines);
      }
      pictureLines = null;
    };
    for (const item of pending) {
      if (item === null) {
        endPicture();
        screen.append(fragment);
        fragment = document.createDocumentFragment();
        newScreen();
        picture = null;
      } else if (item.kind === 'picture') {
        endPicture();
        picture = null;
        // ASCII art says nothing to a screen reader: it hears, in the
        // picture's place, what the picture shows.
        const words = document.createElement('div');
        words.className = 'picture-words visually-hidden';
        words.textContent = `Picture: ${item.description}`;
        const drawing = document.createElement('pre');
        drawing.className = 'picture';
        drawing.setAttribute('aria-hidden', 'true');
        drawing.textContent = item.rows.join('\n');
        fitPicture(drawing, item.rows);
        fragment.append(words, drawing);
        lineCount += 1 + item.rows.length;
      } else if (item.kind === 'drawn') {
        if (!picture) {
          picture = document.createElement('pre');
          picture.className = 'picture';
          // ASCII art says nothing to a screen reader.
          picture.setAttribute('aria-hidden', 'true');
          fragment.append(picture);
          pictureLines = [];
        } else if (!pictureLines) {
          pictureLines = picture.textContent.split('\n');
        }
        pictureLines.push(item.text);
        lineCount += 1;
      } else {
        endPicture();
        picture = null;
        const line = document.createElement('div');
        line.className = item.typed ? 'prose typed' : item.kind === 'laid out' ? 'prose laid-out' : 'prose';
        setLineText(line, item.typed ? `> ${item.text}` : item.text);
        fragment.append(line);
        lineCount += 1;
      }
    }
    endPicture();
    screen.append(fragment);
    printed += pending.filter((item) => item && !item.typed).length;
    document.documentElement.dataset.printed = String(printed);
    pending = [];
    trimScrollback();
    scrollToEnd();
  }

  // ---- reading lines ----

  const history = [];
  let historyIndex = 0;
  let draft = '';
  // Lines entered while the game was busy, answered in order.
  const typedAhead = [];
  let waiting = null; // { reading, resolve } while the game waits for a line
  let reads = 0;

  function setPlaceholder(reading) {
    input.placeholder =
      reading === 'leaving' ? 'Press Enter to finish' : reading === 'answer' ? 'Your answer' : '';
  }

  function readLine(reading) {
    // A tab that lost the game to another reads nothing more: its game stays
    // stopped at this read.
    if (role !== 'playing') return new Promise(() => {});
    draw();
    if (reading === 'leaving') showEnded();
    input.disabled = false;
    // The input takes the focus when nothing has it (at the start, or after
    // a click on nothing), never from a control the player is using.
    if (document.activeElement === document.body || document.activeElement === null) {
      input.focus({ preventScroll: true });
    }
    setPlaceholder(reading);
    document.documentElement.dataset.reads = String(++reads);
    if (typedAhead.length > 0) return Promise.resolve(answer(reading, typedAhead.shift()));
    return new Promise((resolve) => {
      waiting = { reading, resolve };
    });
  }

  // The line as the game gets it: a terminal cuts a line after 1 MiB.
  const MAX_LINE = 1024 * 1024;
  function cutLine(line) {
    if (line.length * 3 <= MAX_LINE) return line;
    const bytes = new TextEncoder().encode(line);
    return bytes.length <= MAX_LINE ? line : new TextDecoder().decode(bytes.subarray(0, MAX_LINE));
  }

  // Keeps commands, never answers, for the arrow keys.
  function answer(reading, line) {
    if (reading === 'command' && line.trim() !== '' && history[history.length - 1] !== line) {
      history.push(line);
    }
    historyIndex = history.length;
    draft = '';
    pending.push({ text: cutLine(line), kind: 'prose', typed: true });
    return line;
  }

  $('prompt').addEventListener('submit', (event) => {
    event.preventDefault();
    if (input.disabled) return;
    const line = input.value;
    input.value = '';
    if (waiting) {
      const { reading, resolve } = waiting;
      waiting = null;
      resolve(answer(reading, line));
    } else {
      typedAhead.push(line);
    }
  });

  input.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    if (historyIndex === history.length) draft = input.value;
    if (event.key === 'ArrowUp' && historyIndex > 0) historyIndex -= 1;
    else if (event.key === 'ArrowDown' && historyIndex < history.length) historyIndex += 1;
    else return;
    input.value = historyIndex === history.length ? draft : history[historyIndex];
    input.setSelectionRange(input.value.length, input.value.length);
  });

  // A tap anywhere on the log brings up the keyboard, unless it selected text
  // to copy.
  log.addEventListener('click', () => {
    const selection = window.getSelection();
    if ((!selection || selection.isCollapsed) && !input.disabled) input.focus({ preventScroll: true });
  });

  // ---- the end of the game ----

  function showEnded() {
    const box = $('ended');
    if (!box.hidden) return;
    box.hidden = false;
    notice.textContent = 'The game has ended.';
  }

  let ended = false;

  function gameEnded() {
    ended = true;
    draw();
    waiting = null;
    input.disabled = true;
    input.placeholder = '';
    showEnded();
    document.documentElement.dataset.ended = 'true';
    $('play-again').focus();
  }

  $('play-again').addEventListener('click', () => startAfresh());
  $('new-game').addEventListener('click', () => {
    if (ended || window.confirm('Start a new game? What this game has not saved is lost.')) startAfresh();
  });

  // ---- the transcript ----

  const transcript = [];
  let seed = '0';

  function download(name, parts, type) {
    const url = URL.createObjectURL(new Blob(parts, { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  $('download-transcript').addEventListener('click', () => {
    download(`thornwallowtrail-seed-${seed}.txt`, transcript, 'text/plain');
  });

  // ---- names from outside ----

  // Control characters as the game shows them (C0, DEL and C1 as one '?'),
  // and the characters that reorder text (embeddings, overrides, isolates,
  // marks) as '?' too, so that no name can disguise itself or its
  // neighbours.
  const UNSAFE = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
  const shownName = (name) => name.replace(UNSAFE, '?');

  // ---- saved games ----

  // The games are records of the browser's database under their path, in the
  // database and the form that earlier versions of the page kept them in.
  const DB_NAME = '/saved_games';
  const DB_VERSION = 21;
  const STORE = 'FILE_DATA';
  const MAX_SAVED_GAME = 1024 * 1024;
  // A database that has answered nothing by then is treated as failed, so
  // that a save always ends.
  const DB_TIME_LIMIT_MS = 10_000;
  // A save slower than this says so.
  const SAVING_SHOWN_AFTER_MS = 300;

  let game = null; // the module, once it runs
  let running = false; // the module was loaded and started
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

  function describe(error) {
    if (!error) return 'unknown error';
    return error.message || error.name || String(error);
  }

  // Ends with null once the transaction is done, or what went wrong: an
  // error, an abort (a full quota ends a transaction with an abort alone),
  // or no answer in time.
  function finished(transaction) {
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

  function openDatabase() {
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
    if (failure) throw new Error(failure);
    return records;
  }

  // Called once the folder is made, before the game first reads it.
  async function loadSavedGames(directory) {
    // The first the module asks of the page: from here on it runs.
    running = true;
    saveDirectory = directory;
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      loadFailure = 'this browser keeps no saved games for this page';
      notice.textContent = 'This browser keeps no saved games for this page: the game plays without them.';
      listSavedGames();
      return;
    }
    try {
      database = await openDatabase();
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
        game.FS.writeFile(path, record.contents);
        const time = record.timestamp.getTime();
        game.FS.utime(path, time, time);
        known.add(record.name);
      }
      loaded = true;
      if (broken.length > 0) {
        notice.textContent = `Some saved games of this browser are damaged and were left as they are: ${broken.join(', ')}`;
      }
    } catch (error) {
      notice.textContent = `The saved games of this browser could not be read: ${describe(error)}`;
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
    const failure = await inDatabase('readwrite', (store) => {
      for (const name of added) {
        const path = `${saveDirectory}/${name}`;
        const { mode, mtime } = game.FS.stat(path);
        // add(), never put(): a game of that name that another tab stored
        // fails this save instead of being replaced.
        store.add({ timestamp: new Date(mtime), mode, contents: game.FS.readFile(path) }, path);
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
    if (role !== 'playing') return 'the game is being played in another tab';
    const shown = setTimeout(() => {
      $('saving').hidden = false;
    }, SAVING_SHOWN_AFTER_MS);
    const run = async () => {
      try {
        return await writeChanges();
      } catch (error) {
        return describe(error);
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
    if (!game || !saveDirectory || !loaded) return [];
    return game.FS.readdir(saveDirectory).filter((name) => {
      if (name === '.' || name === '..' || RESERVED_NAME.test(name)) return false;
      return game.FS.isFile(game.FS.stat(`${saveDirectory}/${name}`).mode);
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
    const names = role === 'playing' ? savedGameNames() : [];
    for (const name of names) {
      const item = document.createElement('li');
      const label = document.createElement('bdi');
      label.textContent = shownName(name);
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.setAttribute('aria-label', `Download ${shownName(name)}`);
      button.addEventListener('click', () => {
        const bytes = game.FS.readFile(`${saveDirectory}/${name}`);
        const file = downloadName(name);
        // Under a JSON type the browser would add the ".json" that did not fit.
        download(file, [bytes], file.endsWith('.json') ? 'application/json' : 'application/octet-stream');
      });
      item.append(label, button);
      list.append(item);
    }
    const empty = $('saves-empty');
    empty.hidden = names.length > 0;
    if (role === 'waiting' || role === 'lost') {
      empty.textContent = 'The saved games are in use in the other tab.';
    } else if (role === 'playing' && !loaded) {
      empty.textContent = 'No saved games here: this browser does not keep them for this page.';
    } else {
      empty.replaceChildren('No saved games yet: type ', Object.assign(document.createElement('kbd'), { textContent: 'save game' }), ' to keep one.');
    }
  }

  // Copies the bytes into the module's memory with a NUL after them.
  function toModule(bytes) {
    const pointer = game._malloc(bytes.length + 1);
    game.HEAPU8.set(bytes, pointer);
    game.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  }

  async function importSavedGame(file) {
    const message = $('saves-message');
    const name = file.name.replace(/\.json$/i, '');
    const shown = shownName(name);
    if (role !== 'playing' || !game || !saveDirectory) {
      message.textContent =
        role === 'waiting' || role === 'lost'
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
      message.textContent = `Not brought in: the file could not be read: ${describe(error)}`;
      return;
    }
    const encoder = new TextEncoder();
    const args = [encoder.encode(saveDirectory), encoder.encode(name), bytes].map(toModule);
    // Called directly: ccall would wait for the game's pending read to end.
    const refusal = game._import_saved_game(...args, bytes.length);
    args.forEach((pointer) => game._free(pointer));
    if (refusal) {
      message.textContent = `Not brought in: ${shownName(game.UTF8ToString(refusal))}`;
      game._free(refusal);
      return;
    }
    const failure = await persist();
    if (failure) {
      game.FS.unlink(`${saveDirectory}/${name}`);
      listSavedGames();
      message.textContent = `Not brought in: the browser did not store it: ${failure}`;
      return;
    }
    message.textContent = ended
      ? `"${shown}" is among your saved games: start a new game and type load game to play it.`
      : `"${shown}" is among your saved games: type load game to play it.`;
  }

  $('import-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) await importSavedGame(file);
  });

  const panel = $('saves-panel');
  panel.addEventListener('toggle', () => listSavedGames());
  // Escape, or a click anywhere else, closes the panel, which covers the log.
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !panel.open) return;
    panel.open = false;
    panel.querySelector('summary').focus();
  });
  document.addEventListener('click', (event) => {
    // The page's own clicks (a download) are no player's.
    if (event.isTrusted && panel.open && !panel.contains(event.target)) panel.open = false;
  });

  // ---- the kept place ----

  // Where the game stood at its last read, kept so that the page opened again
  // goes on from there: a record of the same database under a key outside
  // the saved games' folder, which their listing and count never see.
  const PLACE_KEY = '/kept_place';
  const REFUSED_PLACE = `${PLACE_KEY}.refused`;
  // As many refused places as are kept aside, as on a terminal.
  const MAX_SET_ASIDE = 1000;
  const NEW_GAME = 'thornwallowtrail.new-game';
  // The player asked for a new game: nothing kept is read.
  let afresh = false;
  // This tab writes no place while it leaves for a new game.
  let leaving = false;

  // The transactions not yet done, which a tab that loses the game abandons.
  const inFlight = new Set();

  // Runs work on the store in one transaction; null once it is done, or what
  // went wrong, within the database's time limit.
  async function inDatabase(mode, work) {
    if (!database) return 'this browser keeps nothing for this page';
    if (role !== 'playing') return 'the game is being played in another tab';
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

  // The kept bytes, or { failure }, or null when there is none to go on
  // with: an address that asks for a seed, like New game, starts afresh.
  async function readPlace() {
    if (afresh || new URLSearchParams(location.search).has('seed') || !database) return null;
    let value;
    const failure = await inDatabase('readonly', (store) => {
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
    if (leaving || role !== 'playing' || !database) return null;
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
        const failure = await inDatabase('readwrite', (store) => store.put({ timestamp, contents: place }, PLACE_KEY));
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
    if (role !== 'playing') return null;
    await placeWrites;
    return inDatabase('readwrite', (store) => store.delete(PLACE_KEY));
  }

  // Moves a refused place under the first free name beside it, in one
  // transaction, replacing nothing: { name } or { failure }.
  async function setPlaceAside() {
    if (role !== 'playing') return { failure: 'the game is being played in another tab' };
    let name = null;
    let problem = null;
    const failure = await inDatabase('readwrite', (store, transaction) => {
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

  // ---- starting ----

  function chooseSeed() {
    const asked = new URLSearchParams(location.search).get('seed');
    if (asked !== null) {
      if (/^\d{1,20}$/.test(asked) && BigInt(asked) <= SEED_MAX) return BigInt(asked).toString();
      notice.textContent = `The seed must be a whole number from 0 to ${SEED_MAX}; this game has a random one.`;
    }
    const words = crypto.getRandomValues(new Uint32Array(2));
    return ((BigInt(words[0]) << 32n) | BigInt(words[1])).toString();
  }

  // The module failed to load, or stopped: the page's own sentence, never a
  // blank page or the engine's words, which go below it for a bug report.
  function failedToStart(error) {
    if (role === 'failed') return;
    role = 'failed';
    input.disabled = true;
    $('elsewhere').hidden = true;
    if (typeof WebAssembly !== 'object') {
      notice.textContent = 'The game could not be loaded: this browser cannot run it, as it runs no WebAssembly.';
    } else if (running) {
      notice.textContent =
        'The game stopped on an error of its own. Load again to go on from your last command; your saved games are kept.';
    } else {
      notice.textContent =
        'The game could not be loaded: a file it needs did not arrive whole. Load again to fetch every file afresh; your saved games and your place are kept.';
    }
    $('failed-detail').textContent = `For a bug report: ${shownName(describe(error))}`;
    $('failed').hidden = false;
    document.documentElement.dataset.failed = 'true';
  }

  // Past the service worker and whatever it kept: the next load is the
  // network's, and the worker is installed afresh from it.
  async function loadAgain() {
    $('load-again').disabled = true;
    const forget = async () => {
      const registrations = (await navigator.serviceWorker?.getRegistrations()) ?? [];
      await Promise.all(registrations.map((registration) => registration.unregister()));
      if (typeof caches === 'undefined') return;
      const keys = await caches.keys();
      await Promise.all(keys.filter((key) => key.startsWith('thornwallowtrail-')).map((key) => caches.delete(key)));
    };
    // A browser that never answers reloads all the same.
    await Promise.race([forget().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 3000))]);
    location.reload();
  }
  $('load-again').addEventListener('click', loadAgain);

  async function play() {
    seed = chooseSeed();
    newScreen();
    if (typeof createThornwallowtrail !== 'function') {
      failedToStart(new Error('its script did not arrive'));
      return;
    }
    // The factory makes this object the module, so the page's hooks reach it
    // from the game's first read on.
    game = {
      arguments: [seed],
      locateFile: (path) => (path.endsWith('.wasm') ? MODULE_FILE : path),
      onAbort: (what) => failedToStart(what instanceof Error ? what : new Error(String(what ?? 'it stopped'))),
      page: {
        print: (text, kind) => pending.push({ text, kind }),
        clear: () => pending.push(null),
        picture: (rows, description) => pending.push({ kind: 'picture', rows, description }),
        describesPictures: () => $('pictures').value === 'describe',
        readLine,
        transcript: (text) => transcript.push(text),
        transcriptFailed: () => {
          notice.textContent = 'The transcript of this game could not be kept.';
        },
        persist,
        loadSavedGames,
        gameEnded,
        readPlace,
        keepPlace,
        dropPlace,
        setPlaceAside,
        toModule,
        tell: (line) => {
          notice.textContent = line;
        },
        continued: (keptSeed) => {
          seed = keptSeed;
        },
      },
    };
    try {
      await createThornwallowtrail(game);
    } catch (error) {
      failedToStart(error);
    }
  }

  // ---- one tab plays ----

  // Saved games are written from the tab's memory, so two tabs playing at
  // once could lose each other's work. One tab plays; another waits and
  // offers to play there instead, taking the game over from the first, which
  // then says so. A Web Lock marks the tab that plays; where the browser has
  // none (plain http from any host but localhost), the tabs agree over a
  // BroadcastChannel.
  const TAKE_OVER = 'thornwallowtrail.take-over';
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK_NAME) : null;
  let role = 'starting'; // then 'waiting', 'playing', 'lost' or 'failed'
  let answered = false; // another tab said it plays

  function setRole(next) {
    role = next;
    document.documentElement.dataset.role = next;
    listSavedGames();
  }

  function begin() {
    if (role === 'playing' || role === 'failed') return;
    $('elsewhere').hidden = true;
    setRole('playing');
    play();
  }

  function wait() {
    setRole('waiting');
    notice.textContent = '';
    $('elsewhere-text').textContent = 'The game is open in another tab of this browser.';
    $('elsewhere').hidden = false;
  }

  // Another tab took the game: this one stops reading and writing.
  function lose() {
    if (role !== 'playing') return;
    setRole('lost');
    // What waits on the database ends without writing: the other tab's game
    // is the one kept now.
    for (const transaction of inFlight) {
      try {
        transaction.abort();
      } catch {
        // Already ending.
      }
    }
    waiting = null;
    input.disabled = true;
    input.placeholder = '';
    $('elsewhere-text').textContent = 'The game is now played in another tab of this browser.';
    $('elsewhere').hidden = false;
  }

  // Without Web Locks, tabs that start together (a restored session) must
  // still agree on one player: each starting tab announces a random ticket,
  // answers the announcements it hears while it starts, and the lowest
  // ticket heard plays.
  const ticket = crypto.getRandomValues(new Uint32Array(2)).join('.');
  let lowerTicket = false; // a tab starting beside this one drew lower
  const lower = (other) => {
    const [a, b] = other.split('.').map(Number);
    const [c, d] = ticket.split('.').map(Number);
    return a < c || (a === c && b < d);
  };

  function claim(takeOver) {
    const held = new Promise(() => {}); // until the tab closes or loses it
    if (navigator.locks) {
      navigator.locks
        .request(LOCK_NAME, takeOver ? { steal: true } : { ifAvailable: true }, (lock) => {
          if (!lock) {
            wait();
            return undefined;
          }
          begin();
          return held;
        })
        .catch(() => lose());
      return;
    }
    if (!channel || takeOver) {
      channel?.postMessage({ type: 'take' });
      begin();
      return;
    }
    channel.postMessage({ type: 'who', ticket });
    setTimeout(() => (answered || lowerTicket ? wait() : begin()), 300);
  }

  channel?.addEventListener('message', ({ data }) => {
    if (!data || typeof data !== 'object') return;
    if (data.type === 'who' && role === 'playing') {
      channel.postMessage({ type: 'playing' });
    } else if ((data.type === 'who' || data.type === 'starting') && role === 'starting') {
      if (typeof data.ticket === 'string' && data.ticket !== ticket && lower(data.ticket)) lowerTicket = true;
      if (data.type === 'who') channel.postMessage({ type: 'starting', ticket });
    } else if (data.type === 'playing') {
      answered = true;
    } else if (data.type === 'take' && !navigator.locks) {
      lose();
    }
  });

  $('play-here').addEventListener('click', () => {
    if (role === 'waiting') {
      claim(true);
    } else if (role === 'lost') {
      // This tab's game is stopped in the middle of a read: a fresh page
      // takes the game over.
      try {
        sessionStorage.setItem(TAKE_OVER, '1');
      } catch {
        // Without it the fresh page waits, and offers this button again.
      }
      location.reload();
    }
  });

  let takeOver = false;
  try {
    takeOver = sessionStorage.getItem(TAKE_OVER) === '1';
    sessionStorage.removeItem(TAKE_OVER);
  } catch {
    // No session storage: no take-over after a reload.
  }
  claim(takeOver);

  // The site's files kept for the next visit, which then starts offline.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
})();
