// What every test of the page shares: Debian's Chromium, headless, driven through the DevTools
// protocol, with a record of every request the page makes and every error it reports.
'use strict';

const path = require('path');
const { pathToFileURL } = require('url');
const { chromium } = require('playwright-core');

const pageDirectory = process.env.PAGE_DIRECTORY;
const chromiumProgram = process.env.CHROMIUM;

function fail(message) {
  console.error(message);
  process.exitCode = 1;
}

// Debian's Chromium, headless, as the environment names it. As root, Chromium refuses to start
// without --no-sandbox; a user's Chromium keeps its sandbox. A container's /dev/shm may be too
// small for the browser's shared memory. A test may add flags of its own (`extra`).
function launchChromium(extra = []) {
  const args = ['--disable-dev-shm-usage', ...extra];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  return chromium.launch({ executablePath: chromiumProgram, args });
}

// Opens the page from disk in a fresh browser and calls `use` with the page and what it saw;
// closes the browser whatever `use` does, and fails the test on any error the page reported or
// any request outside the page's folder.
async function withPage(options, use) {
  if (!pageDirectory || !chromiumProgram) {
    throw new Error('PAGE_DIRECTORY and CHROMIUM must name the built page and the browser');
  }
  const browser = await launchChromium(options.chromiumArgs);
  const seen = { requests: [], errors: [] };
  try {
    const context = await browser.newContext({
      viewport: options.viewport || { width: 1280, height: 900 },
      hasTouch: Boolean(options.hasTouch),
      isMobile: Boolean(options.isMobile),
      colorScheme: options.colorScheme || 'light',
      // The browser's language, whatever the machine's: the page follows it.
      locale: options.locale || 'en-US',
    });
    // What the views show once the page is parsed, before the explorer can have answered.
    await context.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => {
        if (!document.body.dataset.explorer) {
          window.viewsAtFirst = {
            'GBK view': document.getElementById('gbk-view').textContent.trim(),
            'UTF-8 view': document.getElementById('utf8-view').textContent.trim(),
          };
        }
      });
    });
    if (options.initScript) {
      await context.addInitScript(options.initScript);
    }
    const page = await context.newPage();
    page.on('request', (request) => seen.requests.push(request.url()));
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warning') {
        seen.errors.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => seen.errors.push(`uncaught: ${error.message}`));
    const url = options.url || pathToFileURL(path.join(pageDirectory, 'index.html')).href;
    try {
      await page.goto(url);
      await use(page, seen);
    } finally {
      // Also when a wait of the test timed out: the page's own errors usually say why.
      const own = options.ownPrefix || pathToFileURL(pageDirectory + path.sep).href;
      for (const request of seen.requests) {
        if (!request.startsWith(own)) {
          fail(`the page asked for something outside its own files: ${request}`);
        }
      }
      for (const error of seen.errors) {
        fail(`the page reported an error: ${error}`);
      }
    }
  } finally {
    await browser.close();
  }
}

// Runs a test's body, turning a thrown error into a failure with its message.
function main(body) {
  body().then(
    () => {
      if (process.exitCode) {
        console.error('FAILED');
      } else {
        console.log('passed');
      }
    },
    (error) => {
      console.error(error && error.stack ? error.stack : String(error));
      process.exitCode = 1;
    }
  );
}

function expectEqual(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) {
    fail(`${what}:\n  expected ${e}\n  but got  ${a}`);
  }
}

// Pastes TEXT into the page's box for what a learner sees, as an input event, and waits until the
// page has read all of it (1 MB of it takes a while under load).
async function pasteInto(page, text) {
  await page.$eval('#pasted', (box, value) => {
    box.value = value;
    box.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
  await page.waitForFunction((length) => window.orderedSetDemo.pasted &&
                             window.orderedSetDemo.pasted.length === length, text.length,
                             { timeout: 60000 });
}

module.exports = { launchChromium, withPage, main, fail, expectEqual, pageDirectory, pasteInto };
