// The three engines the page is played in, behind one small interface, so
// the same scenarios run in each: Chromium through Playwright (as the rest
// of the suite), Firefox ESR through WebDriver BiDi (puppeteer-core), and
// WebKitGTK through WebKitWebDriver, its MiniBrowser on a display of Xvfb
// of its own. Each is Debian's package.
//
//   const browser = await launch('firefox');
//   const tab = await browser.open(url);
//   await tab.evaluate((arg) => ..., arg);  // runs in the page, awaited
//
// A function handed to evaluate runs in the page: it takes one argument
// (anything JSON carries) and sees nothing of this file.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { CHROMIUM_ARGS } from './support.js';

// THORNWALLOWTRAIL_ENGINES=webkit (or a list, with commas) plays fewer.
export const ENGINES = process.env.THORNWALLOWTRAIL_ENGINES?.split(',') ?? ['chromium', 'firefox', 'webkit'];

const FIREFOX = '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export async function launch(engine) {
  const profile = mkdtempSync(join(tmpdir(), `thornwallowtrail-${engine}-`));
  const remove = () => rmSync(profile, { recursive: true, force: true });
  try {
    if (engine === 'chromium') return withProfile(await launchChromium(profile), remove);
    if (engine === 'firefox') return withProfile(await launchFirefox(profile), remove);
    if (engine === 'webkit') return withProfile(await launchWebKit(), remove);
  } catch (error) {
    remove();
    throw error;
  }
  throw new Error(`no engine ${engine}`);
}

function withProfile(browser, remove) {
  return {
    ...browser,
    close: async () => {
      try {
        await browser.close();
      } finally {
        remove();
      }
    },
  };
}

async function launchChromium(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 800 },
  });
  const tab = (page) => ({
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    close: () => page.close(),
  });
  return {
    version: context.browser()?.version() ?? 'Chromium',
    open: async (url) => {
      const page = await context.newPage();
      await page.goto(url);
      return tab(page);
    },
    close: () => context.close(),
  };
}

async function launchFirefox(profile) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
    protocol: 'webDriverBiDi',
  });
  const tab = (page) => ({
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    close: () => page.close(),
  });
  return {
    version: await browser.version(),
    open: async (url) => {
      const page = await browser.newPage();
      await page.goto(url);
      return tab(page);
    },
    close: () => browser.close(),
  };
}

// A port nobody listens on, for the driver.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X display of its own: Xvfb picks a free number and writes it.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let number = '';
    const timer = setTimeout(() => {
      xvfb.kill();
      reject(new Error('Xvfb gave no display'));
    }, 20_000);
    xvfb.on('error', reject);
    xvfb.stdio[3].on('data', (data) => {
      number += data;
      if (number.includes('\n')) {
        clearTimeout(timer);
        resolve({ display: `:${number.trim()}`, stop: () => xvfb.kill() });
      }
    });
  });
}

// WebKitWebDriver speaks WebDriver over HTTP: a session, one window a tab.
async function launchWebKit() {
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: xvfb.display },
    stdio: 'ignore',
  });
  const stop = () => {
    driver.kill();
    xvfb.stop();
  };
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let session;
  try {
    for (let tries = 0; !session; tries += 1) {
      try {
        session = await call('POST', '/session', {
          capabilities: {
            alwaysMatch: {
              browserName: 'MiniBrowser',
              'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
            },
          },
        });
      } catch (error) {
        if (tries > 50) throw error;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
  } catch (error) {
    stop();
    throw error;
  }
  const s = `/session/${session.sessionId}`;
  await call('POST', `${s}/timeouts`, { script: 300_000 });
  let current = await call('GET', `${s}/window`);
  const focus = async (handle) => {
    if (handle !== current) await call('POST', `${s}/window`, { handle });
    current = handle;
  };
  const tab = (handle) => ({
    goto: async (url) => {
      await focus(handle);
      await call('POST', `${s}/url`, { url });
    },
    reload: async () => {
      await focus(handle);
      await call('POST', `${s}/refresh`, {});
    },
    evaluate: async (fn, arg) => {
      await focus(handle);
      const answer = await call('POST', `${s}/execute/async`, {
        script: `const done = arguments[1];
          const arg = arguments[0] === null ? undefined : arguments[0];
          Promise.resolve().then(() => (${fn})(arg)).then(
            (value) => done({ value: value === undefined ? null : value }),
            (error) => done({ error: \`\${error}\n\${error && error.stack}\` }));`,
        args: [arg === undefined ? null : arg],
      });
      if (answer.error) throw new Error(answer.error);
      return answer.value;
    },
    // The session ends with its last window: that one is only emptied,
    // and serves the next tab.
    close: async () => {
      await focus(handle);
      if ((await call('GET', `${s}/window/handles`)).length > 1) {
        await call('DELETE', `${s}/window`);
        current = null;
      } else {
        await call('POST', `${s}/url`, { url: 'about:blank' });
        first = handle;
      }
    },
  });
  let first = current;
  return {
    version: `WebKitGTK ${session.capabilities.browserVersion}`,
    open: async (url) => {
      // The session's first window serves the first tab.
      let handle = first;
      first = null;
      if (!handle) ({ handle } = await call('POST', `${s}/window/new`, { type: 'tab' }));
      const opened = tab(handle);
      await opened.goto(url);
      return opened;
    },
    close: async () => {
      try {
        await call('DELETE', s);
      } finally {
        stop();
      }
    },
  };
}
