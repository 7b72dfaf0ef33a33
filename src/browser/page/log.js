// The log: what the game prints, drawn once for each answer, screen after
// screen, with the last MAX_LINES lines kept for scrolling back.

// Scrollback kept in the log; older lines go, so a long game stays fast.
const MAX_LINES = 5000;

export function createLog(log) {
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

  return {
    print: (text, kind) => pending.push({ text, kind }),
    clear: () => pending.push(null),
    picture: (rows, description) => pending.push({ kind: 'picture', rows, description }),
    // A line the player typed, shown after the answer it gives.
    typed: (text) => pending.push({ text, kind: 'prose', typed: true }),
    draw,
    newScreen,
    scrollToEnd,
    measureAdvance,
  };
}
