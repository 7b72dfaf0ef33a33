// The page around the game: it starts the module, hands it the log, the
// input, the saved games and the kept place, and settles which tab plays.
import { createTransactions, describe, onBrowserWords } from './database.js';
import { createInput, TAKE_BACK } from './input.js';
import { createLog } from './log.js';
import { createPlace } from './place.js';
import { createSavedGames, download } from './saves.js';
import { setUpSettings } from './settings.js';
import { NOT_LOADED, shownName, showFailure } from './start.js';
import { coordinateTabs, LOCK_NAME } from './tabs.js';

const SEED_MAX = (1n << 64n) - 1n;
const TAKE_OVER = 'thornwallowtrail.take-over';

// The module's file, whose name carries a hash as this script's does.
const MODULE_FILE = document.querySelector('script[data-module]')?.dataset.module ?? 'thornwallowtrail.wasm';

const $ = (id) => document.getElementById(id);
const logElement = $('log');
const input = $('command');
const notice = $('notice');

// What the parts of the page share: the module once it runs (game), this
// tab's role ('starting', then 'waiting', 'playing', 'lost' or 'failed'),
// whether the game ended, and the database's transaction helper.
const page = { game: null, role: 'starting', ended: false };
let running = false; // the module was loaded and started
let seed = '0';
const transcript = [];

// What the browser said of a failure the page tells in its own words.
onBrowserWords((words) => {
  const report = $('report');
  report.textContent = `For a bug report: ${shownName(words)}`;
  report.hidden = false;
});

const screen = createLog(logElement);
const settings = setUpSettings({ theme: $('theme'), fontSize: $('font-size'), pictures: $('pictures') }, () => {
  screen.measureAdvance();
  screen.scrollToEnd();
});
screen.measureAdvance();
const saves = createSavedGames(page);
const { inDatabase, abandonAll } = createTransactions(saves.database, () => page.role === 'playing');
page.inDatabase = inDatabase;
page.database = saves.database;
const place = createPlace(page);
const reader = createInput({
  form: $('prompt'),
  input,
  undo: $('undo'),
  logElement,
  log: screen,
  isPlaying: () => page.role === 'playing',
  onLeaving: showEnded,
  onGoingOn: withdrawEnded,
});

// ---- the menu ----

// Where the page is small (a phone, or text zoomed far), the controls fold
// into a menu, so the log keeps most of the height.
const menu = $('menu');
function openMenu(open) {
  menu.setAttribute('aria-expanded', String(open));
  document.querySelector('.bar').toggleAttribute('data-open', open);
}
menu.addEventListener('click', () => openMenu(menu.getAttribute('aria-expanded') !== 'true'));
// Escape closes the saved games' panel, open inside the menu, first: this
// runs before the panel's own handler, which would close it.
document.addEventListener(
  'keydown',
  (event) => {
    if (event.key !== 'Escape' || menu.getAttribute('aria-expanded') !== 'true' || $('saves-panel').open) return;
    openMenu(false);
    menu.focus();
  },
  { capture: true },
);
document.addEventListener('click', (event) => {
  if (event.isTrusted && !menu.contains(event.target) && !$('controls').contains(event.target)) openMenu(false);
});

// ---- the end of the game ----

function showEnded() {
  const box = $('ended');
  if (!box.hidden) return;
  box.hidden = false;
  notice.textContent = 'The game has ended.';
}

// Undo at the last read took back what ended the game: it goes on.
function withdrawEnded() {
  const box = $('ended');
  if (box.hidden) return;
  const hadFocus = box.contains(document.activeElement);
  box.hidden = true;
  if (notice.textContent === 'The game has ended.') notice.textContent = '';
  if (hadFocus) input.focus({ preventScroll: true });
}

function gameEnded() {
  page.ended = true;
  screen.draw();
  reader.stop();
  showEnded();
  document.documentElement.dataset.ended = 'true';
  $('play-again').focus();
}

$('play-again').addEventListener('click', () => place.startAfresh());
$('new-game').addEventListener('click', () => {
  if (page.ended || window.confirm('Start a new game? What this game has not saved is lost.')) place.startAfresh();
});

$('download-transcript').addEventListener('click', () => {
  download(`thornwallowtrail-seed-${seed}.txt`, transcript, 'text/plain');
});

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
  if (page.role === 'failed') return;
  page.role = 'failed';
  let sentence = NOT_LOADED;
  if (typeof WebAssembly !== 'object') {
    sentence = 'The game could not be loaded: this browser cannot run it, as it runs no WebAssembly.';
  } else if (running) {
    sentence =
      'The game stopped on an error of its own. Load again to go on from your last command; your saved games are kept.';
  }
  showFailure(sentence, describe(error));
}

async function play() {
  seed = chooseSeed();
  screen.newScreen();
  if (typeof createThornwallowtrail !== 'function') {
    failedToStart(new Error('its script did not arrive'));
    return;
  }
  // The factory makes this object the module, so the page's hooks reach it
  // from the game's first read on.
  page.game = {
    arguments: [seed],
    locateFile: (path) => (path.endsWith('.wasm') ? MODULE_FILE : path),
    onAbort: (what) => failedToStart(what instanceof Error ? what : new Error(String(what ?? 'it stopped'))),
    page: {
      print: screen.print,
      clear: screen.clear,
      picture: screen.picture,
      describesPictures: settings.describesPictures,
      readLine: reader.readLine,
      TAKE_BACK,
      transcript: (text) => transcript.push(text),
      transcriptFailed: () => {
        notice.textContent = 'The transcript of this game could not be kept.';
      },
      persist: saves.persist,
      loadSavedGames: (directory) => {
        // The first the module asks of the page: from here on it runs.
        running = true;
        keepFilesForNextVisit();
        return saves.loadSavedGames(directory);
      },
      gameEnded,
      readPlace: place.readPlace,
      keepPlace: place.keepPlace,
      dropPlace: place.dropPlace,
      setPlaceAside: place.setPlaceAside,
      toModule: saves.toModule,
      tell: (line) => {
        notice.textContent = line;
      },
      continued: (keptSeed) => {
        seed = keptSeed;
      },
    },
  };
  try {
    await createThornwallowtrail(page.game);
  } catch (error) {
    failedToStart(error);
  }
}

// ---- one tab plays ----

function setRole(next) {
  page.role = next;
  document.documentElement.dataset.role = next;
  saves.listSavedGames();
}

function begin() {
  if (page.role === 'playing' || page.role === 'failed') return;
  $('elsewhere-text').textContent = '';
  $('play-here').hidden = true;
  delete $('elsewhere').dataset.shown;
  setRole('playing');
  play();
}

// The sentence is said in a live region that is there from the start, so a
// screen reader hears it.
function showElsewhere(text) {
  $('elsewhere-text').textContent = text;
  $('play-here').hidden = false;
  $('elsewhere').dataset.shown = 'true';
}

function wait() {
  setRole('waiting');
  keepFilesForNextVisit();
  notice.textContent = '';
  showElsewhere('The game is open in another tab of this browser.');
}

// Another tab took the game: this one stops reading and writing, and what
// waits on the database ends without writing, as the other tab's game is
// the one kept now.
function lose() {
  if (page.role !== 'playing') return;
  setRole('lost');
  abandonAll();
  reader.stop();
  showElsewhere('The game is now played in another tab of this browser.');
  // The input went quiet under the focus: the control that brings the game
  // back takes it.
  $('play-here').focus();
}

const { claim } = coordinateTabs({
  locks: navigator.locks,
  channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK_NAME) : null,
  role: () => page.role,
  begin,
  wait,
  lose,
});

$('play-here').addEventListener('click', () => {
  if (page.role === 'waiting') {
    claim(true);
  } else if (page.role === 'lost') {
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

// Escape, or a click anywhere else, closes a panel of the bar (the saved
// games, About), which covers the log.
const panels = document.querySelectorAll('.bar details');
document.addEventListener('keydown', (event) => {
  for (const panel of panels) {
    if (event.key !== 'Escape' || !panel.open) continue;
    panel.open = false;
    panel.querySelector('summary').focus();
  }
});
document.addEventListener('click', (event) => {
  // The page's own clicks (a download) are no player's.
  for (const panel of panels) if (event.isTrusted && panel.open && !panel.contains(event.target)) panel.open = false;
});

// The site's files kept for the next visit, which then starts offline. Only
// once this visit has its files (the game runs, or the tab waits), so that
// the worker takes those named by their hash from the HTTP cache rather than
// fetching them beside the page.
let registered = false;
function keepFilesForNextVisit() {
  if (registered || !('serviceWorker' in navigator)) return;
  registered = true;
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
