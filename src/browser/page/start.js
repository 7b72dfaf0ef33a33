// Starts the page's script, and says so in the page's own words, with Load
// again, when a file the page needs does not arrive: a module of the page,
// the game's script or its module. It imports nothing, so it runs whatever
// else failed; index.html says what it can should this file fail too.

const $ = (id) => document.getElementById(id);

// Control characters as the game shows them (C0, DEL and C1 as one '?'),
// and the characters that reorder text (embeddings, overrides, isolates,
// marks) as '?' too, so that no name can disguise itself or its
// neighbours.
const UNSAFE = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;
export const shownName = (name) => name.replace(UNSAFE, '?');

export const NOT_LOADED =
  'The game could not be loaded: a file it needs did not arrive whole. Load again to fetch every file afresh; your saved games and your place are kept.';

// The page's sentence, and below it the browser's words for a bug report.
export function showFailure(sentence, words) {
  $('command').disabled = true;
  $('elsewhere-text').textContent = '';
  $('play-here').hidden = true;
  delete $('elsewhere').dataset.shown;
  $('notice').textContent = sentence;
  $('failed-detail').textContent = `For a bug report: ${shownName(words)}`;
  $('failed').hidden = false;
  document.documentElement.dataset.failed = 'true';
}

// Whether the network answers with the page: Load again drops the files the
// service worker kept only then, so that a player offline keeps them. The
// worker lets a request past the caches through to the network.
async function networkAnswers() {
  try {
    const response = await fetch('./', { cache: 'no-store', signal: AbortSignal.timeout(5000) });
    return response.ok && (await response.text()).includes('data-module=');
  } catch {
    return false;
  }
}

async function forgetKeptFiles() {
  const registrations = (await navigator.serviceWorker?.getRegistrations()) ?? [];
  await Promise.all(registrations.map((registration) => registration.unregister()));
  if (typeof caches === 'undefined') return;
  const keys = await caches.keys();
  await Promise.all(keys.filter((key) => key.startsWith('thornwallowtrail-')).map((key) => caches.delete(key)));
}

// Past the service worker and whatever it kept, once the network has the
// page: the next load is the network's, and the worker is installed afresh
// from it. Offline, the page opens again from the kept files.
async function loadAgain() {
  $('load-again').disabled = true;
  if (await networkAnswers()) {
    // A browser that never answers reloads all the same.
    await Promise.race([forgetKeptFiles().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 3000))]);
  }
  location.reload();
}

document.documentElement.dataset.started = 'true';
$('load-again').addEventListener('click', loadAgain);
const script = document.querySelector('script[data-page]');
import(`./${script?.dataset.page ?? 'main.js'}`).catch((error) => showFailure(NOT_LOADED, describeError(error)));

function describeError(error) {
  return error?.message ? `${error.name ?? 'Error'}: ${error.message}` : String(error);
}
