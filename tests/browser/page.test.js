// The page as a player meets it: the input and its history, focus, the
// screen after a clear, the end of a game, the settings, accessibility.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { GamePage, OPENING, siteAndBrowserForTheFile } from './support.js';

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

test('axe finds no accessibility violation, light or dark', async () => {
  for (const scheme of ['light', 'dark']) {
    const page = await shared.browser.context.newPage();
    await page.emulateMedia({ colorScheme: scheme });
    const game = new GamePage(page);
    await page.goto(`${shared.site.url}?seed=1`);
    await game.waitForRead(1);
    await game.play([...OPENING, 'look pocket']);
    await page.locator('#saves-panel summary').click();
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const violations = await page.evaluate(async () => {
      const results = await window.axe.run(document);
      return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
    });
    assert.deepEqual(violations, [], scheme);
    await page.close();
  }
});
