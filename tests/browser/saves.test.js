// Saved games in the browser's database: they survive a reload and a closed
// browser, are reported only once stored, and follow the store's rules as
// the terminal does.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  bringIn,
  GamePage,
  holdDatabase,
  OPENING,
  openBrowser,
  playInTerminal,
  savedGameFromTerminal,
  serveSite,
  storedGames,
  waitForText,
  withBrowser,
} from './support.js';

// The terminal's play of the lines, saving into a folder of its own that
// starts empty and is gone afterwards.
function playInTerminalWithNoSaves(lines, seed) {
  const saveDir = mkdtempSync(join(tmpdir(), 'thornwallowtrail-saves-'));
  try {
    return playInTerminal(lines, { seed, saveDir });
  } finally {
    rmSync(saveDir, { recursive: true, force: true });
  }
}

let site;

before(async () => {
  site = await serveSite();
});

after(async () => {
  await site?.close();
});


const SCORED = [...OPENING, 'look pocket', 'climb', 'look plane'];

test('a saved game is stored before it is reported, and loads after a reload and a restart', async () => {
  let browser = await openBrowser();
  try {
    let game = await GamePage.open(browser.context, `${site.url}?seed=5`);
    await game.play([...SCORED, 'status']);
    const status = await game.lastScreen();
    assert.match(status, /Score: [1-9]/);
    // The save waits for a slow database before it says so.
    await game.play(['save game']);
    // Timed from before the hold, which the page starts a moment later.
    const started = Date.now();
    await holdDatabase(game.page, 700);
    await game.type('plane wreck');
    assert.ok(Date.now() - started >= 600);
    assert.match(await game.shown(), /Your game was saved succesfully\n$/);
    assert.deepEqual(await storedGames(game.page), ['plane wreck']);

    await game.page.reload();
    await game.waitForRead(1);
    await game.play([...OPENING, 'load game', '1', 'status']);
    assert.equal(await game.lastScreen(), status);

    // A closed browser keeps it too.
    await browser.close();
    browser = await openBrowser(browser.profile);
    game = await GamePage.open(browser.context, `${site.url}?seed=6`);
    await game.play([...OPENING, 'load game', '1', 'status']);
    assert.equal(await game.lastScreen(), status);
    assert.deepEqual(game.errors, []);
  } finally {
    await browser.close();
    browser.remove();
  }
});

test('the dialogues and their errors read as in the terminal', async () => {
  const lines = [
    ...SCORED,
    'save game',
    'first',
    // Taken, then the store's own reserved name, then a name with a slash.
    'save game',
    'first',
    '.saved-game-1-2.tmp',
    'x/y',
    'load game',
    '7',
    'load game',
    'abc',
    'load game',
    '99',
    'delete game',
    '1',
    'n',
    'look',
    'load game',
    '1',
    'status',
    'delete game',
    '1',
    'y',
    'load game',
    '99',
  ];
  const expected = playInTerminalWithNoSaves(lines, 11);
  assert.match(expected, /That name already exists/);
  assert.match(expected, /a name cannot contain/);
  assert.match(expected, /no saved game numbered 7/);
  assert.match(expected, /Your game was deleted succesfully/);

  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=11`);
    await game.play(lines);
    assert.equal(await game.shown(), expected);
    assert.deepEqual(await storedGames(game.page), []);
  });
});

test('ten games at most: the eleventh offers to delete one', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=3`);
    await game.play(OPENING);
    const names = Array.from({ length: 10 }, (_, i) => `game ${i + 1}`);
    for (const name of names) await game.play(['save game', name]);
    assert.deepEqual(await storedGames(game.page), [...names].sort());

    await game.play(['save game', 'eleventh']);
    const shown = await game.shown();
    assert.match(shown, /There are already 10 saved games, please delete one first'\n/);
    assert.match(shown, /10: game 10\n99: Never mind\nWhich game do you want to delete\?\n$/);
    await game.play(['3', 'y']);
    assert.match(await game.shown(), /Your game was deleted succesfully\n$/);
    await game.play(['save game', 'eleventh']);
    assert.match(await game.shown(), /Your game was saved succesfully\n$/);
    assert.deepEqual(
      await storedGames(game.page),
      [...names.filter((name) => name !== 'game 3'), 'eleventh'].sort(),
    );
  });
});

test('a save the database refuses is reported as failed and leaves no game', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=4`);
    await game.play(OPENING);
    await game.page.evaluate(() => {
      IDBObjectStore.prototype.add = IDBObjectStore.prototype.put = () => {
        throw new Error('the disk is full');
      };
    });
    await game.play(['save game', 'doomed']);
    assert.match(
      await game.shown(),
      /There was a problem saving your game, tell Orvo about it! Error is: the browser did not store it: the browser failed to do it\n$/,
    );
    // The browser's own words, for a bug report, below the game.
    assert.equal(await game.page.locator('#report').textContent(), 'For a bug report: the disk is full');
    await game.play(['load game', '99']);
    assert.match(await game.shown(), /------------\n99: Never mind\n/);

    await game.page.reload();
    await game.waitForRead(1);
    assert.deepEqual(await storedGames(game.page), []);
  });
});

test('when the saved games cannot be read, a save fails rather than wipe them', async () => {
  await withBrowser(async (browser) => {
    const first = await GamePage.open(browser.context, `${site.url}?seed=2`);
    await first.play([...OPENING, 'save game', 'kept']);
    await first.page.close();

    const page = await browser.context.newPage();
    await page.addInitScript(() => {
      IDBObjectStore.prototype.openCursor = () => {
        throw new Error('the database is locked');
      };
    });
    const game = new GamePage(page);
    await page.goto(`${site.url}?seed=2`);
    await game.waitForRead(1);
    assert.equal(
      await page.locator('#notice').textContent(),
      'The saved games of this browser could not be read: the browser failed to do it',
    );
    assert.equal(await page.locator('#report').textContent(), 'For a bug report: the database is locked');
    await game.play([...OPENING, 'save game', 'over it']);
    assert.match(
      await game.shown(),
      /Error is: the browser did not store it: the saved games of this browser could not be read\n$/,
    );
    await page.close();

    const later = await GamePage.open(browser.context, `${site.url}?seed=2`);
    assert.deepEqual(await storedGames(later.page), ['kept']);
  });
});

// In the page's words; the browser's ("QuotaExceededError") are for a bug
// report, below the game.
const SAVE_FAILED =
  /There was a problem saving your game, tell Orvo about it! Error is: the browser did not store it: the browser's storage for this page is full\n$/;

test('with the storage quota used up, a save and an import end with an error and the game goes on', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=4`);
    // The browser then ends every write with an abort alone. Set before the
    // game first keeps its place: set after a write it allowed, the save got in.
    const cdp = await browser.context.newCDPSession(game.page);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(site.url).origin, quotaSize: 1 });
    await game.play(OPENING);
    const started = Date.now();
    await game.play(['save game', 'no room']);
    // The place, written meanwhile, failed too: said once, at the next command.
    const [saveFailed, placeFailed] = (await game.shown()).split(/(?<=\n)(?=Your place)/);
    assert.match(saveFailed, SAVE_FAILED);
    assert.match(placeFailed, /^Your place in the game cannot be kept: the browser's storage for this page is full\n$/);
    assert.match(await game.page.locator('#report').textContent(), /^For a bug report: QuotaExceededError/);
    // Ended by the abort itself, well before the time limit.
    assert.ok(Date.now() - started < 5000);

    await game.page.locator('#saves-panel summary').click();
    await bringIn(game.page, 'brought.json', savedGameFromTerminal());
    await game.page.waitForFunction(() =>
      document.getElementById('saves-message').textContent ===
        "Not brought in: the browser did not store it: the browser's storage for this page is full",
    );
    assert.equal(await game.page.locator('#saves-list li').count(), 0);

    await game.play(['load game', '99', 'status']);
    assert.match(await game.lastScreen(), /Life: /);
    await game.play(['exit']);
    assert.match(await game.shown(), /Thanks for playing, come back soon!\n$/);
    assert.deepEqual(await storedGames(game.page), []);
  });
});

test('a database that never answers fails the save in time', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=4`);
    await game.play([...OPENING, 'save game']);
    await holdDatabase(game.page, 14_000);
    const started = Date.now();
    const reads = await game.reads();
    await game.page.locator('#command').fill('stuck');
    await game.page.locator('#command').press('Enter');
    await game.page.waitForFunction((n) => Number(document.documentElement.dataset.reads) > n, reads, {
      timeout: 20_000,
    });
    assert.ok(Date.now() - started < 13_000);
    assert.match(await game.shown(), /Error is: the browser did not store it: the browser took too long to answer\n$/);
  });
});

test('a damaged record is reported and left alone, and saves go on', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=7`);
    await game.play([...OPENING, 'save game', 'good']);
    // Another program wrote a record whose date is none.
    await game.page.evaluate(
      () =>
        new Promise((resolve, reject) => {
          const request = indexedDB.open('/saved_games');
          request.onsuccess = () => {
            const db = request.result;
            const transaction = db.transaction('FILE_DATA', 'readwrite');
            transaction
              .objectStore('FILE_DATA')
              .put({ timestamp: 'yesterday', mode: 0o100644, contents: new Uint8Array([123, 125]) }, '/saved_games/odd');
            transaction.oncomplete = () => {
              db.close();
              resolve();
            };
            transaction.onerror = () => reject(transaction.error);
          };
        }),
    );
    await game.page.reload();
    await game.waitForRead(1);
    assert.match(await game.page.locator('#notice').textContent(), /damaged and were left as they are: odd$/);
    await game.play([...OPENING, 'save game', 'better']);
    assert.match(await game.shown(), /Your game was saved succesfully\n$/);
    await game.play(['load game']);
    assert.match(await game.shown(), /------------\n1: good\n2: better\n99: Never mind\n/);
    await game.play(['99', 'delete game', '1', 'y']);
    assert.deepEqual(await storedGames(game.page), ['better', 'odd']);
    assert.deepEqual(game.errors, []);
  });
});

test('without IndexedDB the game plays without saved games and says so', async () => {
  await withBrowser(async (browser) => {
    const page = await browser.context.newPage();
    await page.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
    const game = new GamePage(page);
    await page.goto(`${site.url}?seed=2`);
    await game.waitForRead(1);
    assert.equal(
      await page.locator('#notice').textContent(),
      'This browser keeps no saved games for this page: the game plays without them.',
    );
    await game.play([...OPENING, 'save game', 'nowhere']);
    assert.match(await game.shown(), /Error is: the browser did not store it: this browser keeps no saved games for this page\n$/);
    await page.locator('#saves-panel summary').click();
    assert.match(await page.locator('#saves-empty').textContent(), /does not keep them/);
    assert.deepEqual(game.errors, []);
  });
});

// A browser set not to let sites keep data (Chromium's setting in the
// profile: its Web Locks and its database then refuse the page), and one
// whose indexedDB throws when read, as Firefox's may then.
const BLOCKED = [
  {
    what: "the browser's setting blocks site data",
    profile: (folder) => {
      mkdirSync(join(folder, 'Default'));
      writeFileSync(
        join(folder, 'Default', 'Preferences'),
        JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }),
      );
    },
    report: /UnknownError: The user denied permission/,
  },
  {
    what: 'reading indexedDB throws',
    init: () =>
      Object.defineProperty(window, 'indexedDB', {
        get() {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        },
      }),
    report: /SecurityError: The operation is insecure/,
  },
];

for (const c of BLOCKED) {
  test(`where ${c.what}, the game plays without saving and says why`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-blocked-'));
    c.profile?.(folder);
    const browser = await openBrowser(folder);
    try {
      const page = await browser.context.newPage();
      if (c.init) await page.addInitScript(c.init);
      const game = new GamePage(page);
      await page.goto(`${site.url}?seed=2`);
      await game.waitForRead(1);
      assert.equal(
        await page.locator('#notice').textContent(),
        "This browser's settings keep this page from storing anything: the game plays without saving.",
      );
      assert.match(await page.locator('#report').textContent(), c.report);
      await game.play([...OPENING, 'save game', 'nowhere', 'look']);
      assert.match(await game.shown(), /Error is: the browser did not store it: this browser keeps no saved games for this page\n/);
      assert.match(await game.lastScreen(), /There are trees all around you/);
      assert.deepEqual(game.errors, []);
    } finally {
      await browser.close();
      browser.remove();
    }
  });
}

// A newer version of the page, open in another tab, asks for a newer
// version of the database: this tab closes its own at once, so the newer one
// opens, and tells its player to reload.
test('a tab lets a newer version of the database open, and tells its player to reload', async () => {
  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=3`);
    await game.play([...OPENING, 'save game', 'before']);
    const newer = await browser.context.newPage();
    await newer.goto(`${site.url}icon.svg`);
    const opened = await newer.evaluate(
      () =>
        new Promise((resolve) => {
          const request = indexedDB.open('/saved_games', 1000);
          let blocked = false;
          request.onblocked = () => {
            blocked = true;
          };
          request.onsuccess = () => {
            request.result.close();
            resolve(blocked ? 'blocked first' : 'opened');
          };
          request.onerror = () => resolve(request.error.name);
          setTimeout(() => resolve('still blocked'), 5000);
        }),
    );
    assert.equal(opened, 'opened');
    await waitForText(
      game.page,
      '#notice',
      'A newer version of this page was opened in another tab: reload this page to go on saving.',
    );
    await game.play(['save game', 'after']);
    assert.match(
      await game.shown(),
      /Error is: the browser did not store it: a newer version of this page has the saved games: reload this page\n$/,
    );
    assert.deepEqual(game.errors, []);
  });
});

test('names the terminal refuses as too long are refused here too', async () => {
  const long = 'n'.repeat(256);
  const lines = [...OPENING, 'save game', long, 'save game', 'm'.repeat(255), 'load game', '99'];
  const expected = playInTerminalWithNoSaves(lines, 9);
  assert.match(expected, /Error is: File name too long\n/);

  await withBrowser(async (browser) => {
    const game = await GamePage.open(browser.context, `${site.url}?seed=9`);
    await game.play(lines);
    assert.equal(await game.shown(), expected);
    await game.page.locator('#saves-panel summary').click();
    await bringIn(game.page, `${long}.json`, savedGameFromTerminal());
    await waitForText(game.page, '#saves-message', 'Not brought in: the name is longer than 255 bytes');
    // A name that fits is offered as a file a terminal's folder takes.
    const [download] = await Promise.all([
      game.page.waitForEvent('download'),
      game.page.locator('#saves-list button').first().click(),
    ]);
    assert.equal(download.suggestedFilename(), 'm'.repeat(255));
    assert.deepEqual(await storedGames(game.page), ['m'.repeat(255)]);
  });
});
