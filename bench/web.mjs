// The browser part of the benchmark (run through bench/web): first-visit
// bytes as a static host sends them, time to the first text, and time from
// Enter to the answer on the screen, before and after a long scrollback.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import { basename, join } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';
import { openBrowser, rebuiltSite, serveSite, siteDir } from '../tests/browser/support.js';

const { values } = parseArgs({
  options: {
    commands: { type: 'string', default: '1000' },
    'load-runs': { type: 'string', default: '11' },
    scrollback: { type: 'string', default: '10000' },
  },
});
const COMMANDS = Number(values.commands);
const LOAD_RUNS = Number(values['load-runs']);
const SCROLLBACK = Number(values.scrollback);
const FRAME_MS = 1000 / 60;
// Commands typed into each page in turn.
const BATCH = 50;
const BUDGET_KIB = 150;
// Commands of the jungle floor: pictures, prose, a clear (status), long help.
const CYCLE = ['look', 'hint', 'look tree', 'status', 'help', 'menu'];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};
const ms = (x) => `${x.toFixed(2)} ms`;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// The files the service worker keeps, which it fetches on the first visit.
function keptFiles(dir = siteDir) {
  const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
  // The lists that make up FILES: the named files, the hashed ones, the rest.
  const start = worker.indexOf('const NAMED = [');
  const list = worker.slice(start, worker.indexOf('\n', worker.indexOf('const FILES = [', start)));
  const names = [...list.matchAll(/'([^']+)'/g)].map(([, name]) => (name === './' ? 'index.html' : name));
  return ['sw.js', ...new Set(names)];
}

const gzipped = (dir, name) => {
  const bytes = readFileSync(join(dir, name));
  return { name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
};

// Every file a first visit fetches (the page's, then the service worker's),
// gzipped alone as a static host would.
async function firstVisit(context, url) {
  const page = await context.newPage();
  const fetched = new Set();
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname;
    if (request.url().startsWith(url)) fetched.add(path === '/' ? 'index.html' : basename(path));
  });
  await page.goto(`${url}?seed=1`);
  await page.waitForFunction(() => document.documentElement.dataset.reads === '1');
  await page.close();
  for (const name of keptFiles()) fetched.add(name);
  return [...fetched].sort().map((name) => gzipped(siteDir, name));
}

// Until the service worker of the page's registration is `state` (the
// version it fetched is kept), within a minute.
function workerIs(page, state) {
  return page.evaluate(
    (wanted) =>
      new Promise((resolve, reject) => {
        const deadline = Date.now() + 60_000;
        const poll = async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          if (registration?.[wanted]) resolve();
          else if (Date.now() > deadline) reject(new Error(`no ${wanted} worker`));
          else setTimeout(poll, 50);
        };
        poll();
      }),
    state,
  );
}

// The bytes a first visit and a visit after an update put on the wire (the
// server counts them, headers and all), the site served as HOSTING.txt asks
// and gzipped as a host sends it, the service worker at work. Against them,
// each file the visit needs once, gzipped.
async function transfer() {
  const site = await serveSite(siteDir, { asHosted: true, compressed: true });
  const browser = await openBrowser(undefined, { serviceWorkers: 'allow' });
  const rebuilt = rebuiltSite(siteDir);
  try {
    const page = await browser.context.newPage();
    await page.goto(site.url);
    await page.waitForFunction(() => document.documentElement.dataset.reads === '1');
    await workerIs(page, 'active');
    const first = site.bytesSent();
    const firstFiles = keptFiles().map((name) => gzipped(siteDir, name));

    site.serve(rebuilt.dir);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.reads === '1');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
    await workerIs(page, 'waiting');
    const update = site.bytesSent() - first;
    // What the update changed: the page, the worker, and each file under a
    // new name.
    const changed = keptFiles(rebuilt.dir)
      .filter((name) => name === 'index.html' || name === 'sw.js' || !existsSync(join(siteDir, name)))
      .map((name) => gzipped(rebuilt.dir, name));
    return { first, firstFiles, update, changed, requests: site.requests.length };
  } finally {
    await browser.close();
    browser.remove();
    await site.close();
    rmSync(rebuilt.dir, { recursive: true, force: true });
  }
}

// Navigation start to the frame that first shows the game's text.
async function timeToFirstText(context, url) {
  const times = [];
  for (let run = 0; run < LOAD_RUNS; run += 1) {
    const page = await context.newPage();
    await page.addInitScript(() => {
      const observer = new MutationObserver(() => {
        const log = document.getElementById('log');
        if (log && log.textContent.trim() !== '') {
          observer.disconnect();
          requestAnimationFrame((frame) => {
            window.firstTextFrame = frame;
          });
        }
      });
      observer.observe(document, { childList: true, subtree: true, characterData: true });
    });
    await page.goto(`${url}?seed=1`);
    await page.waitForFunction(() => window.firstTextFrame !== undefined);
    times.push(await page.evaluate(() => window.firstTextFrame));
    await page.close();
  }
  return times;
}

// Types the commands in the page itself, so no round trip to the driver is
// timed. Enter is the form's submit, made just after a frame was drawn. The
// answer is in time when the page has it laid out before the next frame
// begins; the frame that shows it is over when a task queued from that
// frame's animation callback runs.
function typeCommands(page, lines) {
  return page.evaluate(async (commands) => {
    const root = document.documentElement;
    const input = document.getElementById('command');
    const form = document.getElementById('prompt');
    const nextRead = () =>
      new Promise((resolve) => {
        const before = root.dataset.reads;
        const observer = new MutationObserver(() => {
          if (root.dataset.reads !== before) {
            observer.disconnect();
            resolve(performance.now());
          }
        });
        observer.observe(root, { attributes: true, attributeFilter: ['data-reads'] });
      });
    const channel = new MessageChannel();
    const frameDrawn = () =>
      new Promise((resolve) => {
        requestAnimationFrame((begun) => {
          channel.port1.onmessage = () => resolve({ begun, drawn: performance.now() });
          channel.port2.postMessage(null);
        });
      });
    const samples = [];
    for (const command of commands) {
      await frameDrawn();
      input.value = command;
      const answered = nextRead();
      const frame = frameDrawn();
      const enter = performance.now();
      form.requestSubmit();
      const drawn = await answered;
      const { begun, drawn: shown } = await frame;
      samples.push({ answer: drawn - enter, inFirstFrame: drawn <= begun, shown: shown - enter });
    }
    return samples;
  }, lines);
}

function cycle(count) {
  return Array.from({ length: count }, (_, i) => CYCLE[i % CYCLE.length]);
}

function latencyRow(label, samples) {
  return {
    label,
    answer: samples.map((s) => s.answer),
    shown: samples.map((s) => s.shown),
    inFrame: samples.filter((s) => s.inFirstFrame).length / samples.length,
  };
}

async function main() {
  const site = await serveSite();
  const browser = await openBrowser();
  const other = await openBrowser();
  try {
    const files = await firstVisit(browser.context, site.url);
    const wire = await transfer();
    const loads = await timeToFirstText(browser.context, site.url);

    // A page with a short log and one with a long scrollback, each in a
    // browser of its own (one tab plays at a time), typed into in turns so
    // that the machine's load weighs on both alike.
    const open = async (context) => {
      const page = await context.newPage();
      await page.goto(`${site.url}?seed=1`);
      await page.waitForFunction(() => document.documentElement.dataset.reads === '1');
      await typeCommands(page, ['', '']);
      return page;
    };
    const shortLog = await open(browser.context);
    const longLog = await open(other.context);
    const printed = () =>
      longLog.evaluate(() => Number(document.documentElement.dataset.printed ?? 0));
    while ((await printed()) < SCROLLBACK) await typeCommands(longLog, cycle(120));
    const scrolled = await printed();
    const fresh = [];
    const later = [];
    let longest = 0;
    for (let done = 0; done < COMMANDS; done += BATCH) {
      const count = Math.min(BATCH, COMMANDS - done);
      await shortLog.reload();
      await shortLog.waitForFunction(() => document.documentElement.dataset.reads === '1');
      await typeCommands(shortLog, ['', '']);
      fresh.push(...(await typeCommands(shortLog, cycle(count))));
      longest = Math.max(longest, await shortLog.evaluate(() => Number(document.documentElement.dataset.printed)));
      later.push(...(await typeCommands(longLog, cycle(count))));
    }
    const kept = await longLog.evaluate(() => document.querySelectorAll('#log .screen > *').length);

    const total = files.reduce((sum, f) => sum + f.gzip, 0);
    const rows = [
      latencyRow(`a log of at most ${longest.toLocaleString('en')} lines`, fresh),
      latencyRow(`after ${scrolled.toLocaleString('en')} lines`, later),
    ];

    console.log(`Machine: ${os.cpus().length} cores, ${os.cpus()[0].model}; ${spawnSync('/usr/bin/chromium', ['--version'], { encoding: 'utf8' }).stdout.trim()}, headless; load average ${os.loadavg()[0].toFixed(2)}`);
    console.log('');
    console.log('| File | Bytes | gzip -9 |');
    console.log('|---|---|---|');
    for (const f of files) console.log(`| ${f.name} | ${f.raw.toLocaleString('en')} | ${f.gzip.toLocaleString('en')} |`);
    console.log(`| first visit, all | ${files.reduce((s, f) => s + f.raw, 0).toLocaleString('en')} | ${total.toLocaleString('en')} (${kib(total)}) |`);
    console.log('');
    // On the wire: headers, and whatever a file fetched twice costs.
    const once = (list) => list.reduce((sum, f) => sum + f.gzip, 0);
    console.log('| Visit, served as HOSTING.txt asks and gzipped | On the wire | Each file once, gzip -9 | Difference |');
    console.log('|---|---|---|---|');
    for (const [label, sent, needed] of [
      [`first visit (page, then the service worker's files)`, wire.first, once(wire.firstFiles)],
      [`visit after an update (${wire.changed.map((f) => f.name).join(', ')})`, wire.update, once(wire.changed)],
    ]) {
      console.log(`| ${label} | ${sent.toLocaleString('en')} (${kib(sent)}) | ${needed.toLocaleString('en')} (${kib(needed)}) | ${(sent - needed).toLocaleString('en')} |`);
    }
    console.log('');
    console.log('| Measurement | Median | 95th percentile | Max | Goal | Met |');
    console.log('|---|---|---|---|---|---|');
    console.log(`| first visit, compressed | ${kib(total)} | | | ≤ ${BUDGET_KIB} KiB | ${total <= BUDGET_KIB * 1024 ? 'yes' : 'no'} |`);
    console.log(`| navigation to the first text on screen (${LOAD_RUNS} loads) | ${ms(median(loads))} | ${ms(percentile(loads, 95))} | ${ms(Math.max(...loads))} | recorded | — |`);
    let met = total <= BUDGET_KIB * 1024;
    for (const row of rows) {
      const ok = row.inFrame >= 0.95;
      met &&= ok;
      console.log(`| Enter to the answer laid out in the page, ${row.label} (${COMMANDS.toLocaleString('en')} commands) | ${ms(median(row.answer))} | ${ms(percentile(row.answer, 95))} | ${ms(Math.max(...row.answer))} | ≥ 95 % before the next frame | ${ok ? 'yes' : 'no'}: ${(row.inFrame * 100).toFixed(1)} % |`);
      console.log(`| Enter to the end of the frame that shows it, ${row.label} | ${ms(median(row.shown))} | ${ms(percentile(row.shown, 95))} | ${ms(Math.max(...row.shown))} | recorded (one frame: ${ms(FRAME_MS)}) | — |`);
    }
    // What the player sees is the frame: a longer log may cost the page a
    // little more work, but the answer must not come a frame later.
    const work = median(rows[1].answer) / median(rows[0].answer);
    console.log(`| work to lay out the answer, long scrollback against a short log (medians, interleaved) | ${work.toFixed(2)} × | | | recorded | — |`);
    const frameRatio = median(rows[1].shown) / median(rows[0].shown);
    const frameOk = frameRatio <= 1.15;
    console.log(`| the frame that shows it, long scrollback against a short log (medians, interleaved) | ${frameRatio.toFixed(2)} × | | | no slowdown: ≤ 1.15 × | ${frameOk ? 'yes' : 'no'} |`);
    met &&= frameOk;
    console.log('');
    console.log(`The long log had ${scrolled.toLocaleString('en')} lines printed before its first timed command and ${kept.toLocaleString('en')} elements at the end (the page keeps the last 5,000 lines).`);
    console.log(met ? 'Every goal is met.' : 'Some goal is not met.');
    process.exitCode = met ? 0 : 1;
  } finally {
    await other.close();
    other.remove();
    await browser.close();
    browser.remove();
    await site.close();
  }
}

await main();
