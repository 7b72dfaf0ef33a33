// The input line: it answers the game's reads, in order, with what the
// player typed (typed ahead while the game was busy, too), and recalls
// earlier commands with the arrow keys.

export function createInput({ form, input, logElement, log, isPlaying, onLeaving }) {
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
    if (!isPlaying()) return new Promise(() => {});
    log.draw();
    if (reading === 'leaving') onLeaving();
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
    input.disabled = true;
    input.placeholder = '';
  }

  return { readLine, stop };
}
