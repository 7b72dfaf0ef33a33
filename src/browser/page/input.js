// The input line: it answers the game's reads, in order, with what the
// player typed (typed ahead while the game was busy, too), and recalls
// earlier commands with the arrow keys. The Undo button, or Alt+U, answers
// a read by taking the last move back, where the game says it can.

// A read's answer that is no line: the player took the last move back.
export const TAKE_BACK = Symbol('take back');

export function createInput({ form, input, undo, logElement, log, isPlaying, onLeaving, onGoingOn }) {
  const history = [];
  let historyIndex = 0;
  let draft = '';
  // Lines entered while the game was busy, answered in order.
  const typedAhead = [];
  let waiting = null; // { reading, resolve } while the game waits for a line
  let reads = 0;

  // Offered only while the game waits and can take a move back: a take-back
  // while it is busy would have to guess which read it was meant for.
  function offerTakeBack(possible) {
    undo.disabled = !possible;
  }

  function setPlaceholder(reading) {
    input.placeholder =
      reading === 'leaving' ? 'Press Enter to finish' : reading === 'answer' ? 'Your answer' : '';
  }

  function readLine(reading, canTakeBack) {
    // A tab that lost the game to another reads nothing more: its game stays
    // stopped at this read.
    if (!isPlaying()) return new Promise(() => {});
    log.draw();
    if (reading === 'leaving') onLeaving();
    else onGoingOn();
    input.disabled = false;
    // The input takes the focus when nothing has it (at the start, or after
    // a click on nothing), never from a control the player is using.
    if (document.activeElement === document.body || document.activeElement === null) {
      input.focus({ preventScroll: true });
    }
    setPlaceholder(reading);
    document.documentElement.dataset.reads = String(++reads);
    if (typedAhead.length > 0) return Promise.resolve(answer(reading, typedAhead.shift()));
    offerTakeBack(canTakeBack);
    return new Promise((resolve) => {
      waiting = { reading, resolve };
    });
  }

  // The key asks even where nothing can be taken back, so that the game says
  // so to a player who cannot see the button greyed out.
  function takeBack({ byKey = false } = {}) {
    if (!waiting || (undo.disabled && !byKey)) return;
    const { resolve } = waiting;
    waiting = null;
    offerTakeBack(false);
    resolve(TAKE_BACK);
  }
  undo.addEventListener('click', () => {
    takeBack();
    // The button turns off under the focus: the player goes on typing.
    if (document.activeElement === undo || document.activeElement === document.body) {
      input.focus({ preventScroll: true });
    }
  });
  // Alt+U, as terminal interpreters of text games bind it; no browser or
  // screen reader takes it. The physical key, so that every layout has it.
  document.addEventListener('keydown', (event) => {
    if (event.code !== 'KeyU' || !event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    takeBack({ byKey: true });
  });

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
    log.typed(cutLine(line));
    return line;
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (input.disabled) return;
    const line = input.value;
    input.value = '';
    if (waiting) {
      const { reading, resolve } = waiting;
      waiting = null;
      offerTakeBack(false);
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
  logElement.addEventListener('click', () => {
    const selection = window.getSelection();
    if ((!selection || selection.isCollapsed) && !input.disabled) input.focus({ preventScroll: true });
  });

  // The game reads no more: the input goes quiet.
  function stop() {
    waiting = null;
    offerTakeBack(false);
    input.disabled = true;
    input.placeholder = '';
  }

  return { readLine, stop };
}
