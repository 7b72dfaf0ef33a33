// The page as a player meets it: the input and its history, focus, the
// screen after a clear, the end of a game, the settings, accessibility.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import {
  chooseSetting,
  GamePage,
  holdDatabase,
  OPENING,
  openBrowser,
  root,
  siteAndBrowserForTheFile,
} from './support.js';

const require = createRequire(import.meta.url);
const shared = siteAndBrowserForTheFile();

// One tab plays at a time, so each test closes its tab.
async function withGame(seed, body) {
  const game = await GamePage.open(shared.browser.context, `${shared.site.url}?seed=${seed}`);
  try {
    await body(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.page.close();
  }
}

const focused = (game) => game.page.evaluate(() => document.activeElement?.id ?? null);

test('up and down recall commands, never answers typed in a dialogue', async () => {
  await withGame(1, async (game) => {
    await game.play([...OPENING, 'look pocket', 'climb', 'climb', 'save game', 'a secret answer']);
    const input = game.page.locator('#command');
    await input.fill('half typed');
    const recalled = [];
    for (const key of ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowDown']) {
      await input.press(key);
      recalled.push(await input.inputValue());
    }
    // A command repeated at once is kept once; the start of the history stops
    // the arrow, and going past the end gives back what was being typed.
    assert.deepEqual(recalled, [
      'save game',
      'climb',
      'look pocket',
      'look pocket',
      'climb',
      'save game',
      'half typed',
    ]);
  });
});

test('the input has the focus, and a tap on the log gives it back', async () => {
  await withGame(1, async (game) => {
    assert.equal(await focused(game), 'command');
    await game.page.locator('#theme').focus();
    await game.page.locator('#log').click();
    assert.equal(await focused(game), 'command');
    // Typing then goes to the game.
    await game.page.keyboard.type('x');
    assert.equal(await game.page.locator('#command').inputValue(), 'x');
  });
});

test('a clear starts a fresh screen at the top and keeps the earlier text', async () => {
  await withGame(1, async (game) => {
    await game.play(OPENING);
    const layout = await game.page.evaluate(() => {
      const log = document.getElementById('log');
      const screens = log.querySelectorAll('.screen');
      const last = screens[screens.length - 1];
      return {
        screens: screens.length,
        earlier: screens[0].textContent,
        offset: last.getBoundingClientRect().top - log.getBoundingClientRect().top,
      };
    });
    assert.ok(layout.screens >= 2);
    assert.match(layout.earlier, /Press Enter to begin/);
    // Only the log's own padding lies above the fresh screen.
    assert.ok(Math.abs(layout.offset) <= 10, `the screen starts ${layout.offset}px down`);
    // Pictures are drawn as they stand and hidden from screen readers.
    const pictures = await game.page.evaluate(() =>
      [...document.querySelectorAll('#log .picture')].map((p) => [p.getAttribute('aria-hidden'), getComputedStyle(p).whiteSpace]),
    );
    assert.ok(pictures.length > 0);
    for (const picture of pictures) assert.deepEqual(picture, ['true', 'pre']);
    // On a laptop's screen every picture fits: none scrolls sideways.
    const overflowing = await game.page.evaluate(() =>
      [...document.querySelectorAll('#log .picture')].filter((p) => p.scrollWidth > p.clientWidth).length,
    );
    assert.equal(overflowing, 0);
  });
});

test('a seed that is no number is refused, and the game has a random one', async () => {
  const game = await GamePage.open(shared.browser.context, `${shared.site.url}?seed=12x`);
  try {
    assert.match(await game.page.locator('#notice').textContent(), /The seed must be a whole number from 0 to 18446744073709551615/);
    await game.play(OPENING);
    assert.match(await game.shown(), /Thick jungle is all around/);
  } finally {
    await game.page.close();
  }
});

test('the end of a game says so and offers another', async () => {
  await withGame(1, async (game) => {
    await game.play([...OPENING, 'exit']);
    assert.match(await game.shown(), /Thanks for playing, come back soon!\n$/);
    assert.equal(await game.page.locator('#ended').isVisible(), true);
    await game.type('');
    await game.page.waitForSelector('html[data-ended="true"]');
    assert.equal(await game.page.locator('#command').isDisabled(), true);
    assert.equal(await focused(game), 'play-again');

    await game.page.locator('#play-again').click();
    await game.page.waitForFunction(() => document.documentElement.dataset.reads === '1');
    assert.equal(await game.page.locator('#ended').isVisible(), false);
    assert.doesNotMatch(await game.shown(), /Thanks for playing/);
  });
});

// Undo at the game's last read takes back what ended it: the game goes on,
// and the page no longer says it ended. (A win ends at the same read, but no
// scene raises one yet.)
const ENDINGS = [
  ['exit', 1, [...OPENING, 'look pocket', 'exit']],
  ['a death and exit', 1, [...OPENING, 'look pocket', 'climb', 'jump', 'x']],
];

test('Undo at the last read after exit, or after a death and exit, withdraws the ending', async () => {
  for (const [what, seed, lines] of ENDINGS) {
    await withGame(seed, async (game) => {
      await game.play(lines);
      assert.match(await game.shown(), /Thanks for playing, come back soon!\n$/, what);
      assert.equal(await game.page.locator('#ended').isVisible(), true, what);
      assert.equal(await game.page.locator('#notice').textContent(), 'The game has ended.', what);
      await game.page.locator('#play-again').focus();

      const reads = await game.reads();
      await game.page.locator('#undo').click();
      await game.waitForRead(reads + 1);
      assert.match(await game.lastScreen(), /^\[Took back: /, what);
      assert.equal(await game.page.locator('#ended').isVisible(), false, what);
      assert.equal(await game.page.locator('#notice').textContent(), '', what);
      assert.equal(await focused(game), 'command', what);
      await game.type('look pocket');
      assert.match(await game.lastScreen(), /pocket/i, what);
    });
  }
});

test('the theme and the text size are remembered', async () => {
  await withGame(1, async (game) => {
    await game.page.locator('#theme').selectOption('dark');
    await game.page.locator('#font-size').selectOption('19');
    await game.page.reload();
    await game.waitForRead(1);
    const settings = await game.page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      size: getComputedStyle(document.getElementById('log')).fontSize,
    }));
    assert.deepEqual(settings, { theme: 'dark', size: '19px' });
    await game.page.locator('#theme').selectOption('system');
    await game.page.locator('#font-size').selectOption('16');
  });
});

test('axe finds no accessibility violation, light or dark, pictures shown or described', async () => {
  for (const [scheme, pictures] of [
    ['light', 'show'],
    ['dark', 'show'],
    ['light', 'describe'],
    ['dark', 'describe'],
  ]) {
    const page = await shared.browser.context.newPage();
    await page.emulateMedia({ colorScheme: scheme });
    const game = new GamePage(page);
    await page.goto(`${shared.site.url}?seed=1`);
    await game.waitForRead(1);
    await page.locator('#pictures').selectOption(pictures);
    await game.play([...OPENING, 'look pocket']);
    await page.locator('#saves-panel summary').click();
    // Evaluated rather than added as a script, which the page's policy forbids.
    await page.evaluate(readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
    const violations = await page.evaluate(async () => {
      const results = await window.axe.run(document);
      return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
    });
    assert.deepEqual(violations, [], `${scheme}, pictures ${pictures}`);
    await page.locator('#pictures').selectOption('show');
    await page.close();
  }
});

// A screen reader hears what a picture shows where it stands, once, and
// never its rows; "describe" puts the same words on the screen instead.
test('each picture is described in its place; "describe" shows the words instead and is remembered', async () => {
  await withGame(1, async (game) => {
    // The log reads as one text: the words stand between the lines around
    // the picture, with nothing of its rows.
    const crash = /your plane in the crash\.\.\. \[?Picture: The tail of a crashed plane[^.]*\.\]? Press Enter\.\.\./;
    try {
      await game.play(OPENING);
      const drawn = await game.page.locator('#log').ariaSnapshot();
      assert.match(drawn, crash);
      assert.match(drawn, /Picture: A dense jungle/);
      assert.doesNotMatch(drawn, /~~~~|&%&%/);
      assert.equal(drawn.match(/The tail of a crashed plane/g).length, 1);
      assert.match(await game.shown(), /~~~~~~~~~~\n/);

      await game.page.locator('#pictures').selectOption('describe');
      // The address asks for the seed again, so the game starts afresh.
      await game.page.goto(`${shared.site.url}?seed=1`);
      await game.waitForRead(1);
      await game.play(OPENING);
      assert.equal(await game.page.locator('#pictures').inputValue(), 'describe');
      assert.equal(await game.page.locator('#log .picture').count(), 0);
      const described = await game.page.locator('#log').ariaSnapshot();
      assert.match(described, crash);
      assert.equal(described.match(/The tail of a crashed plane/g).length, 1);
      assert.match(
        await game.lastScreen(),
        /^Thick jungle is all around\n\n\n\[Picture: A dense jungle: [^\n]*\]\n/,
      );
    } finally {
      await game.page.locator('#pictures').selectOption('show');
    }
  });
});

// The log is a live region that announces what is added: after a clear only
// the new screen's text is added, and the earlier screens stay as they were.
test('a clear makes a screen reader hear only the new text', async () => {
  await withGame(1, async (game) => {
    await game.type('');
    await game.page.evaluate(() => {
      window.added = [];
      window.removed = 0;
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) window.added.push(node.textContent);
          window.removed += record.removedNodes.length;
        }
      }).observe(document.getElementById('log'), { childList: true, subtree: true, characterData: true });
    });
    await game.type('');
    const { added, removed } = await game.page.evaluate(() => ({ added: window.added.join('\n'), removed: window.removed }));
    assert.match(added, /Thick jungle is all around/);
    assert.doesNotMatch(added, /Press Enter to begin|your plane in the crash|Welcome to Thornwallowtrail/);
    assert.equal(removed, 0);
  });
});

// Every file the page needs, each dropped in turn as one lost request or a
// partial deploy would drop it: the page says so in its own words, the
// browser's below, and Load again starts the game.
// Every module of the page but start.js, which loads the others.
function pageModules() {
  return readdirSync(join(root, 'src/browser/page'))
    .filter((file) => file.endsWith('.js') && file !== 'start.js' && file !== 'sw.js')
    .map((file) => file.slice(0, -3));
}

const NOT_LOADED =
  'The game could not be loaded: a file it needs did not arrive whole. Load again to fetch every file afresh; your saved games and your place are kept.';
const MODULE_FAILED = /For a bug report: .*(dynamically imported module|Failed to fetch|import)/;
const DROPPED = [
  ...pageModules().map((module) => [
    `**/${module}.*.js`,
    (route) => route.abort(),
    MODULE_FAILED,
  ]),
  ['**/*.wasm', (route) => route.abort(), /Failed to fetch/],
  ['**/*.wasm', (route) => route.fulfill({ status: 404 }), /both async and sync fetching of the wasm failed/],
  ['**/thornwallowtrail*.js', (route) => route.abort(), /its script did not arrive/],
];

test("each file that fails to load leaves the page's own words, and Load again starts the game", async () => {
  for (const [pattern, answer, detail] of DROPPED) {
    const page = await shared.browser.context.newPage();
    try {
      await page.route(pattern, answer);
      await page.goto(`${shared.site.url}?seed=1`);
      await page.waitForFunction(() => document.documentElement.dataset.failed === 'true');
      assert.equal(await page.locator('#notice').textContent(), NOT_LOADED, pattern);
      // The engine's words are for a bug report, below the sentence.
      assert.match(await page.locator('#failed-detail').textContent(), detail, pattern);
      assert.equal(await page.locator('#command').isDisabled(), true);

      await page.unroute(pattern);
      const game = new GamePage(page);
      await Promise.all([page.waitForEvent('load'), page.getByRole('button', { name: 'Load again' }).click()]);
      await game.waitForRead(1);
      assert.equal(await page.locator('#failed').isVisible(), false);
    } finally {
      await page.close();
    }
  }
});

// The file that starts the others can say nothing itself: the page says it
// once the script has had the time to start.
test('without the script that starts the page, the page says so itself and offers to load again', async () => {
  const page = await shared.browser.context.newPage();
  try {
    await page.route('**/start.*.js', (route) => route.abort());
    await page.goto(`${shared.site.url}?seed=1`);
    const stopped = page.locator('#not-started');
    assert.equal(await stopped.isVisible(), false);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('not-started')).visibility === 'visible', null, {
      timeout: 20_000,
    });
    assert.match(await stopped.textContent(), /^The game has not started: a file it needs may not have arrived\./);
    await page.unroute('**/start.*.js');
    const game = new GamePage(page);
    await Promise.all([page.waitForEvent('load'), stopped.getByRole('link', { name: 'Load again' }).click()]);
    await game.waitForRead(1);
    assert.equal(await stopped.isVisible(), false);
  } finally {
    await page.close();
  }
});

test('without JavaScript the page says the game needs it', async () => {
  const browser = await openBrowser(undefined, { javaScriptEnabled: false });
  try {
    const page = await browser.context.newPage();
    await page.goto(shared.site.url);
    const message = page.locator('noscript .stopped');
    assert.equal(await message.isVisible(), true);
    assert.match(await message.textContent(), /^The game needs JavaScript/);
  } finally {
    await browser.close();
    browser.remove();
  }
});

test('the list of commands is text a screen reader reads, and fits a phone', async () => {
  const page = await shared.browser.context.newPage();
  try {
    await page.setViewportSize({ width: 390, height: 844 });
    const game = new GamePage(page);
    await page.goto(`${shared.site.url}?seed=1`);
    await game.waitForRead(1);
    const line = page.getByText('"menu" to show this menu', { exact: true });
    assert.equal(await line.isVisible(), true);
    assert.equal(await line.evaluate((element) => element.closest('[aria-hidden="true"]')), null);
    const box = await line.boundingBox();
    assert.ok(box.x + box.width <= 390, `the line reaches ${box.x + box.width}px`);
    const snapshot = await page.locator('#log').ariaSnapshot();
    assert.match(snapshot, /to show this menu/);
    assert.match(snapshot, /if you are stuck/);
  } finally {
    await page.close();
  }
});

// The jungle's picture is 70 columns wide, more than a phone's 390 pixels
// hold at any text size: it is drawn smaller, whole, its rows unbroken, and
// the screenshot shows its last column inked on the screen.
test('on a phone a wide picture is drawn whole and smaller, at every text size, and the prose keeps its size', async () => {
  const page = await shared.browser.context.newPage();
  try {
    await page.setViewportSize({ width: 390, height: 844 });
    const game = new GamePage(page);
    await page.goto(`${shared.site.url}?seed=1`);
    await game.waitForRead(1);
    await game.play(OPENING);
    for (const size of ['14', '16', '19', '23']) {
      await chooseSetting(page, 'font-size', size);
      await page.locator('#log').click(); // the menu closes over the log
      const drawn = await page.evaluate(() => {
        const log = document.getElementById('log');
        const picture = [...log.querySelectorAll('.screen.current .picture')].at(-1);
        picture.scrollIntoView({ block: 'nearest' });
        const rows = picture.textContent.split('\n');
        const widest = rows.reduce((a, b) => (b.length > a.length ? b : a));
        // The widest row's last character, where it is drawn.
        const text = picture.firstChild;
        const start = picture.textContent.indexOf(widest) + widest.length - 1;
        const range = document.createRange();
        range.setStart(text, start);
        range.setEnd(text, start + 1);
        const last = range.getBoundingClientRect();
        const logBox = log.getBoundingClientRect();
        const style = getComputedStyle(picture);
        return {
          columns: widest.length,
          overflow: picture.scrollWidth - picture.clientWidth,
          height: picture.getBoundingClientRect().height,
          lineHeight: parseFloat(style.lineHeight),
          rows: rows.length,
          pictureSize: parseFloat(style.fontSize),
          proseSize: parseFloat(getComputedStyle(log.querySelector('.screen.current .prose')).fontSize),
          last: { x: last.x, y: last.y, width: last.width, height: last.height },
          logRight: logBox.right - parseFloat(getComputedStyle(log).paddingRight),
        };
      });
      assert.equal(drawn.columns, 70);
      assert.equal(drawn.proseSize, Number(size));
      assert.ok(drawn.pictureSize < Number(size), `text size ${size}: the picture is drawn at ${drawn.pictureSize}px`);
      assert.ok(drawn.overflow <= 0, `text size ${size}: ${drawn.overflow}px of the picture are cut off`);
      assert.ok(drawn.last.x + drawn.last.width <= drawn.logRight + 0.5, `text size ${size}: the rows end past the log`);
      assert.ok(drawn.last.y >= 0 && drawn.last.y + drawn.last.height <= 844, `text size ${size}: the picture is out of view`);
      assert.ok(Math.abs(drawn.height - drawn.rows * drawn.lineHeight) < 1, `text size ${size}: a row wrapped`);

      const shot = (await page.screenshot()).toString('base64');
      const inked = await page.evaluate(
        async ([png, box]) => {
          const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
          const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const x = Math.floor(box.x);
          const y = Math.floor(box.y);
          const pixels = context.getImageData(x, y, Math.max(1, Math.ceil(box.width)), Math.max(1, Math.ceil(box.height)));
          const background = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
          let count = 0;
          for (let i = 0; i < pixels.data.length; i += 4) {
            const distance = [0, 1, 2].reduce((sum, c) => sum + Math.abs(pixels.data[i + c] - background[c]), 0);
            if (distance > 120) count += 1;
          }
          return count;
        },
        [shot, drawn.last],
      );
      assert.ok(inked > 0, `text size ${size}: the last column is not drawn on the screen`);
    }
  } finally {
    await chooseSetting(page, 'font-size', '16');
    await page.close();
  }
});

// Zoomed far, a page has few CSS pixels: 320 by 256 is a 1280-pixel window
// at 400 %, 195 by 422 a 390-pixel phone at 200 %. The log keeps at least
// half the height at each size, with a notice shown too; where the controls
// fold into the menu, it opens over the log and closes again.
test('at every size and zoom the log keeps at least half the height, and the menu reaches every control', async () => {
  const page = await shared.browser.context.newPage();
  try {
    const game = new GamePage(page);
    await page.goto(`${shared.site.url}?seed=1`);
    await game.waitForRead(1);
    await game.play([...OPENING, 'look pocket']);
    for (const [width, height] of [[320, 256], [195, 422], [390, 844], [844, 390], [640, 400], [500, 520], [800, 600], [1280, 800]]) {
      await page.setViewportSize({ width, height });
      await page.evaluate(() => {
        document.getElementById('notice').textContent = 'A notice of one line.';
      });
      const log = await page.locator('#log').boundingBox();
      assert.ok(log.height >= height / 2, `${width}×${height}: the log is ${log.height}px high`);
      if (!(await page.locator('#menu').isVisible())) continue;
      assert.equal(await page.locator('#font-size').isVisible(), false, `${width}×${height}`);
      await page.locator('#menu').click();
      assert.equal(await page.locator('#menu').getAttribute('aria-expanded'), 'true');
      for (const id of ['undo', 'new-game', 'download-transcript', 'theme', 'font-size', 'pictures']) {
        await page.locator(`#${id}`).scrollIntoViewIfNeeded();
        assert.equal(await page.locator(`#${id}`).isVisible(), true, `${width}×${height}: #${id}`);
      }
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('#font-size').isVisible(), false, `${width}×${height}`);
      assert.equal(await focused(game), 'menu');
    }
    // The smallest page can still be played.
    await page.setViewportSize({ width: 320, height: 256 });
    await game.type('look');
    assert.match(await game.lastScreen(), /There are trees all around you/);
    assert.deepEqual(game.errors, []);
  } finally {
    await page.close();
  }
});

test('a new game can be started while playing', async () => {
  await withGame(1, async (game) => {
    await game.play([...OPENING, 'look pocket']);
    game.page.once('dialog', (dialog) => dialog.accept());
    await game.page.getByRole('button', { name: 'New game' }).click();
    await game.page.waitForFunction(() => document.documentElement.dataset.reads === '1');
    assert.doesNotMatch(await game.shown(), /pocket/);
  });
});

test('the panels close with Escape or a click outside, and the saved games\' button stands clear', async () => {
  await withGame(1, async (game) => {
    const about = game.page.locator('#about-panel');
    await about.locator('summary').click();
    assert.equal(await about.evaluate((p) => p.open), true);
    await game.page.keyboard.press('Escape');
    assert.equal(await about.evaluate((p) => p.open), false);
    await about.locator('summary').click();
    await game.page.locator('#log').click({ position: { x: 600, y: 500 } });
    assert.equal(await about.evaluate((p) => p.open), false);

    const panel = game.page.locator('#saves-panel');
    await panel.locator('summary').click();
    assert.equal(await panel.evaluate((p) => p.open), true);
    const [above, top] = await game.page.evaluate(() => {
      const button = document.querySelector('.panel .button');
      let shown = button.previousElementSibling;
      while (shown.getClientRects().length === 0) shown = shown.previousElementSibling;
      return [shown.getBoundingClientRect().bottom, button.getBoundingClientRect().top];
    });
    assert.ok(top >= above + 2, `the button starts at ${top}, what is above it ends at ${above}`);
    await game.page.keyboard.press('Escape');
    assert.equal(await panel.evaluate((p) => p.open), false);

    await panel.locator('summary').click();
    await game.page.locator('#log').click({ position: { x: 600, y: 500 } });
    assert.equal(await panel.evaluate((p) => p.open), false);
  });
});

test('a slow save says it is saving until it is done', async () => {
  await withGame(21, async (game) => {
    await game.play([...OPENING, 'save game']);
    await holdDatabase(game.page, 1500);
    const reads = await game.reads();
    await game.page.locator('#command').fill('slow');
    await game.page.locator('#command').press('Enter');
    await game.page.locator('#saving').waitFor({ state: 'visible' });
    assert.equal(await game.page.locator('#saving').textContent(), 'Saving…');
    await game.waitForRead(reads + 1);
    assert.equal(await game.page.locator('#saving').isVisible(), false);
    // Left for the next test's browser to start with no game.
    await game.play(['delete game', '1', 'y']);
  });
});

test('the page runs only its own files: no inline script, no violation of its policy', async () => {
  const page = await shared.browser.context.newPage();
  try {
    const violations = [];
    await page.exposeFunction('reportViolation', (what) => violations.push(what));
    await page.addInitScript(() =>
      document.addEventListener('securitypolicyviolation', (event) =>
        window.reportViolation(`${event.violatedDirective} ${event.blockedURI}`),
      ),
    );
    const game = new GamePage(page);
    await page.goto(`${shared.site.url}?seed=1`);
    await game.waitForRead(1);
    await game.play([...OPENING, 'look']);
    assert.deepEqual(violations, []);
    // What an injected name or file could try.
    const ran = await page.evaluate(async () => {
      const script = document.createElement('script');
      script.textContent = 'window.injected = true;';
      document.body.append(script);
      await new Promise((resolve) => setTimeout(resolve, 100));
      return window.injected === true;
    });
    assert.equal(ran, false);
    assert.ok(violations.some((v) => v.startsWith('script-src')), violations.join(', '));
    assert.deepEqual(game.errors, []);
  } finally {
    await page.close();
  }
});
