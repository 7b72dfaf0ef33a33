// The page around the game: it makes the page's parts, each handed the
// others it needs, starts the game in the tab that plays, and shows the
// menu, the end of a game and a failure.
import { describe, onBrowserWords } from './database.js';
import { createInput } from './input.js';
import { createLog } from './log.js';
import { createMoments } from './moment.js';
import { createSavedGamesPanel } from './panel.js';
import { createPlay } from './play.js';
import { setUpSettings } from './settings.js';
import { NOT_LOADED, shownName, showFailure } from './start.js';
import { createStore } from './store.js';
import { createTabs, LOCK_NAME } from './tabs.js';
import { download } from './utilities.js';

const SEED_MAX = (1n << 64n) - 1n;
const TAKE_OVER = 'thornwallowtrail.take-over';

// The module's file, whose name carries a hash as this script's does.
const MODULE_FILE = document.querySelector('script[data-module]')?.dataset.module ?? 'thornwallowtrail.wasm';

const $ = (id) => document.getElementById(id);
const logElement = $('log');
const input = $('command');
const notice = $('notice');

let ended = false; // the game ended

// What the browser said of a failure the page tells in its own words.
onBrowserWords((words) => {
  const report = $('report');
  report.textContent = `For a bug report: ${shownName(words)}`;
  report.hidden = false;
});

const tabs = createTabs({
  locks: navigator.locks,
  channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK_NAME) : null,
});
const screen = createLog(logElement);
const settings = setUpSettings({ theme: $('theme'), fontSize: $('font-size'), pictures: $('pictures') }, () => {
  screen.measureAdvance();
  screen.scrollToEnd();
});
screen.measureAdvance();
const store = createStore({ isPlaying: tabs.isPlaying, notice, saving: $('saving') });
const moments = createMoments({ inDatabase: store.inDatabase, hasDatabase: store.hasDatabase, isPlaying: tabs.isPlaying });
const reader = createInput({
  form: $('prompt'),
  input,
  undo: $('undo'),
  logElement,
  log: screen,
  isPlaying: tabs.isPlaying,
  onLeaving: showEnded,
  onGoingOn: withdrawEnded,
});
const play = createPlay({
  log: screen,
  settings,
  input: reader,
  store,
  moments,
  moduleFile: MODULE_FILE,
  running: keepFilesForNextVisit,
  ended: gameEnded,
  failed: failedToStart,
  tell: (line) => {
    notice.textContent = line;
  },
});
const panel = createSavedGamesPanel({ store, role: tabs.role, bringIn: play.bringIn, hasEnded: () => ended });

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
  ended = true;
  screen.draw();
  reader.stop();
  showEnded();
  document.documentElement.dataset.ended = 'true';
  $('play-again').focus();
}

$('play-again').addEventListener('click', () => moments.startAfresh());
$('new-game').addEventListener('click', () => {
  if (ended || window.confirm('Start a new game? What this game has not saved is lost.')) moments.startAfresh();
});

$('download-transcript').addEventListener('click', () => {
  const { seed, parts } = play.transcript();
  download(`thornwallowtrail-seed-${seed}.txt`, parts, 'text/plain');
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

// WebAssembly modules of one function that returns by a tail call, and of
// one that catches (try, catch_all), which the game's module needs (every
// engine since 2024 runs both).
const TAIL_CALL = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 6, 1, 4, 0, 18, 0, 11,
]);
const EXCEPTIONS = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 8, 1, 6, 0, 6, 64, 25, 11, 11,
]);

// The module failed to load, or stopped: the page's own sentence, never a
// blank page or the engine's words, which go below it for a bug report.
function failedToStart(error, running) {
  if (tabs.role() === 'failed') return;
  tabs.fail();
  let sentence = NOT_LOADED;
  if (typeof WebAssembly !== 'object') {
    sentence = 'The game could not be loaded: this browser cannot run it, as it runs no WebAssembly.';
  } else if (!WebAssembly.validate(TAIL_CALL) || !WebAssembly.validate(EXCEPTIONS)) {
    sentence = 'The game could not be loaded: this browser cannot run it, as its WebAssembly is older than the game needs. An updated browser runs it.';
  } else if (running) {
    sentence =
      'The game stopped on an error of its own. Load again to go on from your last command; your saved games are kept.';
  }
  reader.stop();
  showFailure(sentence, describe(error));
}

// ---- one tab plays ----

// The sentence is said in a live region that is there from the start, so a
// screen reader hears it.
function showElsewhere(text) {
  $('elsewhere-text').textContent = text;
  $('play-here').hidden = false;
  $('elsewhere').dataset.shown = 'true';
}

tabs.onRole((role) => {
  document.documentElement.dataset.role = role;
  panel.list();
  if (role === 'playing') {
    $('elsewhere-text').textContent = '';
    $('play-here').hidden = true;
    delete $('elsewhere').dataset.shown;
    screen.newScreen();
    play.start(chooseSeed());
  } else if (role === 'waiting') {
    keepFilesForNextVisit();
    notice.textContent = '';
    showElsewhere('The game is open in another tab of this browser.');
  } else if (role === 'lost') {
    // Another tab took the game: this one stops reading and writing, and
    // what waits on the database ends without writing, as the other tab's
    // game is the one kept now.
    store.abandonAll();
    reader.stop();
    showElsewhere('The game is now played in another tab of this browser.');
    // The input went quiet under the focus: the control that brings the
    // game back takes it.
    $('play-here').focus();
  }
});

$('play-here').addEventListener('click', () => {
  if (tabs.role() === 'waiting') {
    tabs.claim(true);
  } else if (tabs.role() === 'lost') {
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
tabs.claim(takeOver);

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
