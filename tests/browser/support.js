// What the browser tests share: the site served on a free port of
// 127.0.0.1, headless Chromium, a page driven line by line, the terminal
// build driven through pipes, and the walkthrough of the C++ tests.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const siteDir = resolve(process.env.THORNWALLOWTRAIL_SITE ?? join(root, 'build/web/site'));
export const executable = resolve(
  process.env.THORNWALLOWTRAIL_EXECUTABLE ?? join(root, 'build/web-native/thornwallowtrail'),
);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// The site as a static host serves it: by default never to be cached; with
// `lastModified`, as most hosts serve files, with that date and no
// Cache-Control, which lets the browser keep them fresh for a while; with
// `asHosted`, as HOSTING.txt asks (the files named by their hash cached for
// ever, the rest revalidated by their ETag); with `compressed`, gzipped for a
// browser that takes it. `serve` puts another folder in its place, as a host
// does when a new version lands; `offline` drops every request, as a network
// gone does; `requests` lists what was asked for ({ path, status }), and `bytesSent` counts
// what went on the wire.
export async function serveSite(dir = siteDir, { lastModified, asHosted = false, compressed = false } = {}) {
  const requests = [];
  let offline = false;
  let bytesSent = 0;
  const sockets = new Set();
  const headersFor = (path, body) => {
    if (asHosted) {
      if (/\.[0-9a-f]{12}\.\w+$/.test(path)) return { 'Cache-Control': 'public, max-age=31536000, immutable' };
      return { 'Cache-Control': 'no-cache', ETag: `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"` };
    }
    return lastModified ? { 'Last-Modified': lastModified.toUTCString() } : { 'Cache-Control': 'no-store' };
  };
  const server = createServer((request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const asked = { path, status: 200 };
    requests.push(asked);
    const file = normalize(join(dir, path.endsWith('/') ? `${path}index.html` : path));
    if (!file.startsWith(dir + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = readFileSync(file);
    } catch {
      asked.status = 404;
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', ...headersFor(path, body) };
    if (headers.ETag && request.headers['if-none-match'] === headers.ETag) {
      asked.status = 304;
      response.writeHead(304, headers).end();
      return;
    }
    if (compressed && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      body = gzipSync(body, { level: 9 });
      Object.assign(headers, { 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' });
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      bytesSent += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    serve: (other) => {
      dir = resolve(other);
    },
    set offline(value) {
      offline = value;
    },
    bytesSent: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, bytesSent),
    close: () =>
      new Promise((done) => {
        server.close(done);
        // A browser's kept-alive connections would hold the server open.
        server.closeAllConnections();
      }),
  };
}

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A browser with a profile of its own, which a test may close and open again
// to see what survives; `args` adds to Chromium's command line, the rest to
// the browser's options.
export async function openBrowser(
  profile = mkdtempSync(join(tmpdir(), 'thornwallowtrail-')),
  { args = [], ...options } = {},
) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...CHROMIUM_ARGS, ...args],
    acceptDownloads: true,
    viewport: { width: 1280, height: 800 },
    // The page's requests reach the server (and page.route) as they are; the
    // offline test lets the service worker in.
    serviceWorkers: 'block',
    ...options,
  });
  return {
    context,
    profile,
    close: () => context.close(),
    remove: () => rmSync(profile, { recursive: true, force: true }),
  };
}

// A tab of the game, typed into line by line as a player does.
// The site served and one browser opened for all the tests of a file, and
// both closed after them.
export function siteAndBrowserForTheFile() {
  const shared = {};
  before(async () => {
    shared.site = await serveSite();
    shared.browser = await openBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.browser?.remove();
    await shared.site?.close();
  });
  return shared;
}

export class GamePage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (error) => this.errors.push(error.message));
  }

  static async open(context, url) {
    const game = new GamePage(await context.newPage());
    await game.page.goto(url);
    await game.waitForRead(1);
    return game;
  }

  reads() {
    return this.page.evaluate(() => Number(document.documentElement.dataset.reads ?? 0));
  }

  async waitForRead(count) {
    await this.page.waitForFunction(
      (n) => Number(document.documentElement.dataset.reads ?? 0) >= n ||
        document.documentElement.dataset.ended === 'true',
      count,
    );
  }

  // Types the line and waits until the game asks for the next one (or ends).
  async type(line) {
    const before = await this.reads();
    const input = this.page.locator('#command');
    await input.fill(line);
    await input.press('Enter');
    await this.waitForRead(before + 1);
  }

  async play(lines) {
    for (const line of lines) await this.type(line);
  }

  // What the game printed, as the terminal writes it to a pipe: each line
  // with its line end, pictures line by line, no echo of typed lines.
  shown(selector = '#log .screen > *') {
    return this.page.evaluate((elements) => {
      const lines = [];
      for (const element of document.querySelectorAll(elements)) {
        if (element.classList.contains('typed') || element.classList.contains('picture-words')) continue;
        if (element.classList.contains('picture')) lines.push(...element.textContent.split('\n'));
        else lines.push(element.textContent);
      }
      return lines.map((line) => `${line}\n`).join('');
    }, selector);
  }

  // What the game printed since it last cleared the screen.
  lastScreen() {
    return this.shown('#log .screen:last-child > *');
  }
}

// Chooses a setting at the top of the page, through the menu where a small
// page folds the controls into one.
export async function chooseSetting(page, id, value) {
  if (await page.locator('#menu').isVisible()) {
    if ((await page.locator('#menu').getAttribute('aria-expanded')) !== 'true') await page.locator('#menu').click();
  }
  await page.locator(`#${id}`).selectOption(value);
}

// The terminal build with its input and output through pipes.
export function playInTerminal(lines, { seed, saveDir, transcript, screenReader }) {
  const args = [`--seed=${seed}`];
  if (screenReader) args.push('--screen-reader');
  if (saveDir) args.push(`--save-dir=${saveDir}`);
  if (transcript) args.push(`--transcript=${transcript}`);
  const result = spawnSync(executable, args, {
    input: lines.map((line) => `${line}\n`).join(''),
    encoding: 'utf8',
    timeout: 60_000,
  });
  if (result.error) throw result.error;
  return result.stdout;
}

// The lines shown after the last time `command` was typed, in a transcript's
// text: what the game showed from then on, clears left out.
export function shownAfter(transcript, command) {
  const lines = transcript.split('\n');
  const from = lines.lastIndexOf(command === '' ? '>' : `> ${command}`);
  return lines
    .slice(from + 1)
    .filter((line) => line.startsWith('|'))
    .map((line) => `${line.slice(2)}\n`)
    .join('');
}

// The legs of tests/support/walkthrough.h, read from the header itself so
// the page plays exactly what the C++ tests play.
export function walkthrough() {
  const header = readFileSync(join(root, 'tests/support/walkthrough.h'), 'utf8');
  const legs = {};
  for (const [, name, body] of header.matchAll(/inline const Lines (\w+)\s*\{([\s\S]*?)\};/g)) {
    const code = body.replace(/\/\/[^\n]*/g, '');
    legs[name] = [...code.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map(([literal]) => JSON.parse(literal));
  }
  return legs;
}

// The blocks of tests/support/take_back_scenarios.txt, read as the C++
// tests read them (tests/support/take_back_scenarios.h): { name, before,
// taken, partial, tookBack, after }, each step { line, shown }, `shown`
// empty where the line leads back to the command prompt.
export function takeBackScenarios() {
  const legs = walkthrough();
  const all = [...legs.to_the_plane, ...legs.to_the_cave, ...legs.through_the_maze, ...legs.to_the_cliff];
  const scenarios = [];
  let takenBack = false;
  readFileSync(join(root, 'tests/support/take_back_scenarios.txt'), 'utf8')
    .split('\n')
    .forEach((line, index) => {
      const fail = (why) => {
        throw new Error(`take_back_scenarios.txt, line ${index + 1}: ${why}`);
      };
      if (line === '' || line.startsWith('#')) return;
      // Quoted strings and bare words; a quote left open is a fault.
      const words = [];
      for (const [, quoted, bare, other] of line.matchAll(/"((?:[^"\\]|\\["\\])*)"|([^ "]+)|(.)/g)) {
        if (quoted !== undefined) words.push({ text: JSON.parse(`"${quoted}"`), quoted: true });
        else if (bare !== undefined) words.push({ text: bare, quoted: false });
        else if (other !== ' ') fail(`not a scenario's line: ${line}`);
      }
      const is = (i, word) => i < words.length && !words[i].quoted && words[i].text === word;
      const quoted = (i) => i < words.length && words[i].quoted;
      if (is(0, 'scenario') && quoted(1) && words.length === 2) {
        if (scenarios.length > 0 && scenarios.at(-1).after.length === 0) {
          fail('the scenario before has no lines after its take-back');
        }
        scenarios.push({ name: words[1].text, before: [], taken: [], partial: '', tookBack: '', after: [] });
        takenBack = false;
        return;
      }
      const scenario = scenarios.at(-1) ?? fail('no scenario named yet');
      if (['before', 'the', 'walkthrough', 'up', 'to'].every((word, i) => is(i, word)) && quoted(5)) {
        const marker = words.slice(5).map((word) => (word.quoted ? word.text : fail("a walkthrough's line is quoted")));
        const at = all.findIndex((_, i) => marker.every((wanted, j) => all[i + j] === wanted));
        if (at < 0) fail('the walkthrough never types the lines given');
        scenario.before = all.slice(0, at);
      } else if (
        is(0, 'type') &&
        quoted(1) &&
        (words.length === 2 || (words.length === 4 && is(2, 'shows') && quoted(3)))
      ) {
        (takenBack ? scenario.after : scenario.taken).push({ line: words[1].text, shown: words[3]?.text ?? '' });
      } else if (is(0, 'back') && quoted(1) && is(2, 'shows') && quoted(3) && words.length === 4) {
        if (takenBack) fail('one take-back a scenario');
        if (scenario.taken.length === 0) fail('nothing typed to take back');
        scenario.partial = words[1].text;
        scenario.tookBack = words[3].text;
        takenBack = true;
      } else {
        fail(`not a scenario's line: ${line}`);
      }
    });
  if (scenarios.length === 0) throw new Error('take_back_scenarios.txt: no scenario');
  if (scenarios.at(-1).after.length === 0) {
    throw new Error('take_back_scenarios.txt: the last scenario has no lines after its take-back');
  }
  // The harnesses compare from where B's first line was typed last.
  for (const { name, after } of scenarios) {
    if (after.filter((step) => step.line === after[0].line).length > 1) {
      throw new Error(`take_back_scenarios.txt: ${name}: B types its first line again`);
    }
  }
  return scenarios;
}

// The records of the browser's database whose keys start with `prefix`,
// read from the database itself, not from the page's copy in memory: by
// key, their text where they hold bytes, else the value itself.
function recordsStartingWith(page, prefix) {
  return page.evaluate(
    (prefix) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('/saved_games');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve({});
            return;
          }
          const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
          const range = IDBKeyRange.bound(prefix, `${prefix}\uffff`);
          const all = store.getAll(range);
          const keys = store.getAllKeys(range);
          keys.onerror = () => reject(keys.error);
          keys.onsuccess = () => {
            db.close();
            const records = {};
            keys.result.forEach((key, i) => {
              const value = all.result[i];
              records[key] = value?.contents instanceof Uint8Array ? new TextDecoder().decode(value.contents) : value;
            });
            resolve(records);
          };
        };
      }),
    prefix,
  );
}

// The names of the games the browser's database holds.
export async function storedGames(page) {
  const prefix = '/saved_games/';
  return Object.keys(await recordsStartingWith(page, prefix))
    .map((key) => key.slice(prefix.length))
    .sort();
}

// The records of the database that hold the kept place or a refused one.
export function placeRecords(page) {
  return recordsStartingWith(page, '/kept_place');
}

// A saved game as the terminal writes it, for a page to bring in.
export function savedGameFromTerminal() {
  const folder = mkdtempSync(join(tmpdir(), 'thornwallowtrail-saved-'));
  try {
    playInTerminal([...OPENING, 'look pocket', 'save game', 'kept'], { seed: 1, saveDir: folder });
    return readFileSync(join(folder, 'kept'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Brings a file of that name and those bytes into the page, as the player's
// file picker would.
export async function bringIn(page, name, buffer) {
  await page.locator('#import-file').setInputFiles({ name, mimeType: 'application/json', buffer });
}

// Waits until the element shows exactly that text.
export async function waitForText(page, selector, text) {
  await page.waitForFunction(
    ([sel, expected]) => document.querySelector(sel)?.textContent === expected,
    [selector, text],
  );
}

// The place is written while the game reads: waits until the database has
// one whose screen holds the text.
export async function waitForPlace(page, text) {
  for (let tries = 0; tries < 100; tries += 1) {
    const kept = (await placeRecords(page))['/kept_place'];
    if (typeof kept === 'string') {
      // A picture is its description, then its rows.
      const screen = JSON.parse(kept)
        .screen.map(([kind, line, rows]) => (kind === 'picture' ? rows : [line]).map((row) => `${row}\n`).join(''))
        .join('');
      if (screen.includes(text)) return;
    }
    await page.waitForTimeout(100);
  }
  throw new Error(`no place kept that shows ${JSON.stringify(text)}`);
}

// Past the two Enter presses of the opening, to the first scene.
export const OPENING = ['', ''];

// Holds the database busy for the time given, as a slow disk would: every
// write of the page waits behind this transaction. releaseDatabase ends the
// hold at once.
export function holdDatabase(page, milliseconds) {
  return page.evaluate(
    (ms) =>
      new Promise((started, failed) => {
        const request = indexedDB.open('/saved_games');
        request.onerror = () => failed(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
          const end = Date.now() + ms;
          window.databaseReleased = false;
          const keepBusy = () => {
            if (Date.now() < end && !window.databaseReleased) store.get('').onsuccess = keepBusy;
            else db.close();
          };
          keepBusy();
          started();
        };
      }),
    milliseconds,
  );
}

export function releaseDatabase(page) {
  return page.evaluate(() => {
    window.databaseReleased = true;
  });
}

// The site as a rebuild from changed sources lays it out: every hashed file
// the page names (but those other modules import) changed and under its new hash, the page and the worker
// naming them, the worker's cache under a new version.
export function rebuiltSite(from) {
  const to = mkdtempSync(join(tmpdir(), 'thornwallowtrail-site-'));
  const renamed = new Map();
  const names = readdirSync(from);
  const index = readFileSync(join(from, 'index.html'), 'utf8');
  // A module that others import keeps its name, which they carry.
  const imported = names
    .filter((name) => name.endsWith('.js') && name !== 'sw.js')
    .map((name) => readFileSync(join(from, name), 'utf8'))
    .join('\n');
  for (const name of names) {
    const hashed = /^(\w+)\.[0-9a-f]{12}(\.\w+)$/.exec(name);
    if (!hashed || !index.includes(`"${name}"`) || imported.includes(`'./${name}'`)) continue;
    const [, stem, extension] = hashed;
    // A module takes a custom section at its end: id 0, its size, the name.
    const added =
      extension === '.wasm' ? Buffer.from([0, 8, 7, ...Buffer.from('rebuilt')]) : Buffer.from('\n/* rebuilt */\n');
    const bytes = Buffer.concat([readFileSync(join(from, name)), added]);
    const rebuilt = `${stem}.${createHash('sha256').update(bytes).digest('hex').slice(0, 12)}${extension}`;
    renamed.set(name, rebuilt);
    writeFileSync(join(to, rebuilt), bytes);
  }
  for (const name of names.filter((name) => !renamed.has(name))) {
    let bytes = readFileSync(join(from, name));
    if (name === 'index.html' || name === 'sw.js') {
      let text = bytes.toString();
      for (const [old, rebuilt] of renamed) text = text.replaceAll(old, rebuilt);
      bytes = Buffer.from(text.replace(/'thornwallowtrail-[0-9a-f]{12}'/, "'thornwallowtrail-0123456789ab'"));
    }
    writeFileSync(join(to, name), bytes);
  }
  return { dir: to, pageScript: renamed.get(names.find((name) => name.startsWith('main.'))) };
}

// A browser of its own for the body, so no test sees another's games or
// kept place; closed and removed whatever happens.
export async function withBrowser(body) {
  const browser = await openBrowser();
  try {
    await body(browser);
  } finally {
    await browser.close();
    browser.remove();
  }
}
