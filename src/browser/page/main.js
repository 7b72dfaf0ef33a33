// The page around the game: it starts the module, hands it the log, the
// input, the saved games and the kept place, and settles which tab plays.
import { createTransactions, describe } from './database.js';
import { createInput, TAKE_BACK } from './input.js';
import { createLog } from './log.js';
import { createPlace } from './place.js';
import { createSavedGames, download, shownName } from './saves.js';
import { setUpSettings } from './settings.js';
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
});

// ---- the end of the game ----

function showEnded() {
  const box = $('ended');
  if (!box.hidden) return;
  box.hidden = false;
  notice.textContent = 'The game has ended.';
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

// Another tab took the game: this one stops reading and writing, and what
// waits on the database ends without writing, as the other tab's game is
// the one kept now.
function lose() {
  if (page.role !== 'playing') return;
  setRole('lost');
  abandonAll();
  reader.stop();
  $('elsewhere-text').textContent = 'The game is now played in another tab of this browser.';
  $('elsewhere').hidden = false;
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

// The site's files kept for the next visit, which then starts offline.
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
