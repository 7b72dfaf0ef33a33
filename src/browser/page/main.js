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
  const SETTINGS = { theme: 'thornwallowtrail.theme', fontSize: 'thornwallowtrail.font-size' };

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

  applyTheme(readSetting(SETTINGS.theme));
  applyFontSize(readSetting(SETTINGS.fontSize));
  $('theme').addEventListener('change', (event) => {
    applyTheme(event.target.value);
    writeSetting(SETTINGS.theme, event.target.value);
  });
  $('font-size').addEventListener('change', (event) => {
    applyFontSize(event.target.value);
    writeSetting(SETTINGS.fontSize, event.target.value);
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

  // Draws what is pending in one go: one layout per answer of the game.
  function draw() {
    if (pending.length === 0) return;
    let fragment = document.createDocumentFragment();
    let picture = screen.lastElementChild?.classList.contains('picture') ? screen.lastElementChild : null;
    let pictureLines = null;
    const endPicture = () => {
      if (pictureLines) picture.textContent = pictureLines.join('\n');
      pictureLines = null;
    };
    for (const item of pending) {
      if (item === null) {
        endPicture();
        screen.append(fragment);
        fragment = document.createDocumentFragment();
        newScreen();
        picture = null;
      } else if (item.drawn) {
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
        line.className = item.typed ? 'prose typed' : 'prose';
        line.textContent = item.typed ? `> ${item.text}` : item.text;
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

  // Keeps commands, never answers, for the arrow keys.
  function answer(reading, line) {
    if (reading === 'command' && line.trim() !== '' && history[history.length - 1] !== line) {
      history.push(line);
    }
    historyIndex = history.length;
    draft = '';
    pending.push({ text: line, drawn: false, typed: true });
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
    const ended = $('ended');
    if (!ended.hidden) return;
    ended.hidden = false;
    notice.textContent = 'The game has ended.';
  }

  function gameEnded() {
    draw();
    waiting = null;
    input.disabled = true;
    input.placeholder = '';
    showEnded();
    document.documentElement.dataset.ended = 'true';
    $('play-again').focus();
  }

  $('play-again').addEventListener('click', () => location.reload());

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

  // ---- saved games ----

  let game = null; // the module, once it runs
  let saveDirectory = null;
  let syncing = Promise.resolve();

  function describe(error) {
    if (!error) return 'unknown error';
    return error.message || error.name || String(error);
  }

  // One database sync at a time; resolves to null, or what went wrong.
  function syncfs(populate) {
    const run = () =>
      new Promise((resolve) => {
        try {
          game.FS.syncfs(populate, (error) => resolve(error ? describe(error) : null));
        } catch (error) {
          resolve(describe(error));
        }
      });
    syncing = syncing.then(run, run);
    return syncing;
  }

  // A sync writes the whole folder over the database, so after a failed load
  // it would wipe the games the database holds: nothing is written then.
  let loaded = false;

  async function persist() {
    if (!loaded) return 'the saved games of this browser could not be read';
    const failure = await syncfs(false);
    listSavedGames();
    return failure;
  }

  // Called once the database is mounted at the directory.
  async function loadSavedGames(directory) {
    saveDirectory = directory;
    const failure = await syncfs(true);
    loaded = failure === null;
    if (failure) notice.textContent = `The saved games of this browser could not be read: ${failure}`;
    listSavedGames();
  }

  function savedGameNames() {
    if (!game || !saveDirectory) return [];
    return game.FS.readdir(saveDirectory).filter((name) => {
      if (name === '.' || name === '..' || RESERVED_NAME.test(name)) return false;
      return game.FS.isFile(game.FS.stat(`${saveDirectory}/${name}`).mode);
    });
  }

  function listSavedGames() {
    const list = $('saves-list');
    list.replaceChildren();
    const names = savedGameNames();
    for (const name of names) {
      const item = document.createElement('li');
      const label = document.createElement('span');
      label.textContent = name;
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Download';
      button.setAttribute('aria-label', `Download ${name}`);
      button.addEventListener('click', () => {
        const bytes = game.FS.readFile(`${saveDirectory}/${name}`);
        download(/\.json$/i.test(name) ? name : `${name}.json`, [bytes], 'application/json');
      });
      item.append(label, button);
      list.append(item);
    }
    $('saves-empty').hidden = names.length > 0;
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
    const bytes = new Uint8Array(await file.arrayBuffer());
    const encoder = new TextEncoder();
    const args = [encoder.encode(saveDirectory), encoder.encode(name), bytes].map(toModule);
    // Called directly: ccall would wait for the game's pending read to end.
    const refusal = game._import_saved_game(...args, bytes.length);
    args.forEach((pointer) => game._free(pointer));
    if (refusal) {
      message.textContent = `Not brought in: ${game.UTF8ToString(refusal)}`;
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
    message.textContent = `"${name}" is among your saved games: type load game to play it.`;
  }

  $('import-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file && game && saveDirectory) await importSavedGame(file);
  });

  $('saves-panel').addEventListener('toggle', () => listSavedGames());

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

  async function play() {
    seed = chooseSeed();
    newScreen();
    // The factory makes this object the module, so the page's hooks reach it
    // from the game's first read on.
    game = {
      arguments: [seed],
      page: {
        print: (text, drawn) => pending.push({ text, drawn }),
        clear: () => pending.push(null),
        readLine,
        transcript: (text) => transcript.push(text),
        transcriptFailed: () => {
          notice.textContent = 'The transcript of this game could not be kept.';
        },
        persist,
        loadSavedGames,
        gameEnded,
      },
    };
    await createThornwallowtrail(game);
  }

  // Saved games are mirrored between the tab's memory and the database in
  // whole sweeps, so two tabs writing at once could undo each other's saves.
  // One tab plays at a time: another waits, and starts when that one closes.
  function start() {
    const begin = () => {
      if (notice.textContent.startsWith('The game is open')) notice.textContent = '';
      play();
      // Held until the tab closes.
      return new Promise(() => {});
    };
    if (!navigator.locks) {
      begin();
      return;
    }
    navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
      if (lock) return begin();
      notice.textContent =
        'The game is open in another tab of this browser; it starts here once that tab is closed.';
      navigator.locks.request(LOCK_NAME, begin);
      return undefined;
    });
  }

  start();
})();
