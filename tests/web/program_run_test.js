// The program's run in the page, as a learner has it: the bytes the page captured are the
// program's own, its console shows them as GBK text, the pause waits until a key or a tap, and
// only then does main return and the exit status show.
// Usage: node program_run_test.js key|tap|older-browser|served|again|hex|split
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { withPage, main, fail, expectEqual, pageDirectory } = require('./browser');

const goldenFile = process.env.EXPECTED_OUTPUT;
const golden = fs.readFileSync(goldenFile);
// The oracle for the pane's text is outside the browser: the C library's converter.
const goldenText = execFileSync('iconv', ['-f', 'GBK', '-t', 'UTF-8', goldenFile]).toString('utf8');

const phones = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

function state(page) {
  return page.evaluate(() => ({
    phase: window.orderedSetDemo.phase,
    mainReturned: window.orderedSetDemo.mainReturned,
    status: window.orderedSetDemo.status,
    output: Array.from(window.orderedSetDemo.output),
    pane: document.getElementById('output').textContent,
    statusText: document.getElementById('status').textContent,
    promptShown: !document.getElementById('prompt').hidden,
  }));
}

// Waits until the page has all of the program's bytes, then checks the run stands at the pause.
async function checkWaitingAtThePause(page) {
  // A run that failed has said so: no need to wait out the time allowed.
  await page.waitForFunction((length) => window.orderedSetDemo.output.length >= length ||
                                         window.orderedSetDemo.phase === 'failed' ||
                                         window.orderedSetDemo.errors !== '',
                             golden.length, { timeout: 60000 });
  const errors = await page.evaluate(() => window.orderedSetDemo.errors);
  if (errors !== '') {
    throw new Error(`the page reported, instead of the program's run: ${errors}`);
  }
  const before = await state(page);
  expectEqual(Buffer.from(before.output).toString('hex'), golden.toString('hex'),
              'the bytes the page captured');
  expectEqual(before.pane, goldenText, "the console's text");
  expectEqual(before.mainReturned, false, 'main has returned before a key');
  expectEqual(before.status, null, 'the exit status before a key');
  expectEqual(before.statusText, '', 'what the console shows of the status before a key');
  expectEqual(before.promptShown, true, 'the prompt shows');
  expectEqual(before.phase, 'paused', "the run's phase");
}

async function checkEndedWithStatusZero(page) {
  await page.waitForFunction(() => window.orderedSetDemo.phase === 'exited', null,
                             { timeout: 60000 });
  const after = await state(page);
  // Nothing more after the pause: main went on from the pause, not from its start.
  expectEqual(Buffer.from(after.output).toString('hex'), golden.toString('hex'),
              'the bytes the page captured, after the key');
  expectEqual(after.pane, goldenText, "the console's text, after the key");
  expectEqual(after.mainReturned, true, 'main has returned after the key');
  expectEqual(after.status, 0, 'the exit status');
  expectEqual(after.statusText, 'The program ended with exit status 0.', 'what the console shows');
  expectEqual(after.promptShown, false, 'the prompt shows after the key');
}

const cases = {
  // A key on a desktop: the console has the focus when the prompt shows.
  async key() {
    await withPage({}, async (page) => {
      await checkWaitingAtThePause(page);
      const look = await page.evaluate(() => {
        const output = document.getElementById('output');
        return { tabSize: getComputedStyle(output).tabSize, lang: output.closest('[lang]').lang,
                 focused: document.activeElement.id };
      });
      expectEqual(look, { tabSize: '8', lang: 'zh-CN', focused: 'console' }, "the console's look");
      // The page's first picture already holds the program's lines and the prompt: the browser
      // drew nothing before the program had reached its pause.
      const firstPicture = await page.evaluate(() => new Promise((resolve) => {
        new PerformanceObserver((seen) => resolve(seen.getEntries()[0].startTime))
          .observe({ type: 'paint', buffered: true });
      }));
      const promptShownAt = await page.evaluate(() => window.orderedSetDemo.promptShownAt);
      if (!(firstPicture >= promptShownAt)) {
        fail(`the page was first drawn at ${firstPicture} ms, before the prompt showed at ` +
             `${promptShownAt} ms`);
      }
      // A modifier alone types nothing: no answer.
      for (const modifier of ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock']) {
        await page.keyboard.press(modifier);
        await checkWaitingAtThePause(page);
      }
      // Tab moves the focus on ("Run again" is off during a run) and answers nothing either.
      await page.keyboard.press('Tab');
      await checkWaitingAtThePause(page);
      expectEqual(await page.evaluate(() => document.activeElement.id), 'show-hex',
                  'what Tab reaches from the console during the pause');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('x');
      await checkEndedWithStatusZero(page);
    });
  },
  // A tap on a phone's screen.
  async tap() {
    await withPage(phones, async (page) => {
      await checkWaitingAtThePause(page);
      await page.locator('#console').tap();
      await checkEndedWithStatusZero(page);
      const widths = await page.evaluate(() => {
        const pane = document.getElementById('console');
        return { page: document.documentElement.scrollWidth, pane: pane.scrollWidth,
                 paneShown: pane.clientWidth };
      });
      if (widths.page > 390) {
        fail(`the page is ${widths.page} pixels wide on a screen of 390`);
      }
      // The program's widest line is whole on the screen, with nothing to scroll to.
      if (widths.pane > widths.paneShown) {
        fail(`the console's lines are ${widths.pane} pixels wide in a pane of ${widths.paneShown}`);
      }
    });
  },
  // A browser without its own base64 decoder (older than Chromium 140, Firefox 133 or Safari
  // 18.2) decodes the WebAssembly the long way, to the same run.
  async 'older-browser'() {
    await withPage({ initScript: () => delete Uint8Array.fromBase64 }, async (page) => {
      expectEqual(await page.evaluate(() => typeof Uint8Array.fromBase64), 'undefined',
                  "the browser's base64 decoder, taken away");
      await checkWaitingAtThePause(page);
      await page.keyboard.press('x');
      await checkEndedWithStatusZero(page);
    });
  },
  // Served, as `cmake --build --preset serve-web` does and as the forge's pages site does: the page
  // asks the server for its own files only, and nothing it asks for is missing (no icon either).
  async served() {
    const server = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).slice(1);
      const file = path.join(pageDirectory, name || 'index.html');
      if (path.dirname(file) !== path.resolve(pageDirectory) || !fs.existsSync(file)) {
        response.writeHead(404);
        response.end();
        return;
      }
      const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript' };
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] });
      response.end(fs.readFileSync(file));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const own = `http://127.0.0.1:${server.address().port}/`;
    try {
      await withPage({ url: own, ownPrefix: own }, async (page) => {
        await checkWaitingAtThePause(page);
        await page.keyboard.press('x');
        await checkEndedWithStatusZero(page);
      });
    } finally {
      server.close();
    }
  },
  // Run again: the same bytes, and a new wait.
  async again() {
    await withPage({}, async (page) => {
      await checkWaitingAtThePause(page);
      await page.keyboard.press('Enter');
      await checkEndedWithStatusZero(page);
      // By keyboard alone: Tab from the console to "Run again", Enter, and a key for the new pause.
      await page.keyboard.press('Tab');
      expectEqual(await page.evaluate(() => document.activeElement.id), 'run-again',
                  'what Tab reaches from the console after the run');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.orderedSetDemo.phase !== 'exited');
      await checkWaitingAtThePause(page);
      await page.keyboard.press('Space');
      await checkEndedWithStatusZero(page);
    });
  },
  // The hex view: each line's bytes, as the golden file has them.
  async hex() {
    await withPage({}, async (page) => {
      await checkWaitingAtThePause(page);
      await page.locator('#show-hex').check();
      const shown = await page.evaluate(() => {
        const view = document.getElementById('hex');
        return {
          hidden: view.hidden,
          outputHidden: document.getElementById('output').hidden,
          text: Array.from(view.querySelectorAll('.text'), (text) => text.textContent),
          hex: Array.from(view.querySelectorAll('.bytes'), (bytes) => bytes.textContent).join('\n'),
        };
      });
      expectEqual([shown.hidden, shown.outputHidden], [false, true],
                  'the hex view and the text, hidden, with the box ticked');
      const hex = shown.hex;
      // Each line above its bytes, as the console shows it: iconv's text, line by line.
      expectEqual(shown.text, goldenText.split(/(?<=\n)/), "the hex view's lines of text");
      const lines = [];
      let start = 0;
      for (let i = 0; i < golden.length; i++) {
        if (golden[i] === 0x0a) {
          lines.push(golden.subarray(start, i + 1));
          start = i + 1;
        }
      }
      const expected = lines.map((line) => line.toString('hex').toUpperCase().match(/../g).join(' '));
      expectEqual(hex, expected.join('\n'), 'the hex view');
      // Unticked, the text is back as it was.
      await page.locator('#show-hex').uncheck();
      const back = await page.evaluate(() => [document.getElementById('hex').hidden,
                                              document.getElementById('output').hidden,
                                              document.getElementById('output').textContent]);
      expectEqual(back, [true, false, goldenText], 'the console with the box unticked');
    });
  },
  // A character whose two bytes come in two writes is still one character on the console: the run
  // of a stand-in module that writes 郭斌 as B9, then F9 B1 F3 and a line feed.
  async split() {
    await withPage({}, async (page) => {
      await checkWaitingAtThePause(page);
      const shown = await page.evaluate(async () => {
        const module = window.createOrderedSetDemo;
        const texts = [];
        window.createOrderedSetDemo = (settings) =>
          Promise.resolve({
            ccall: () => {
              settings.stdout(Uint8Array.of(0xb9));
              settings.stdout(Uint8Array.of(0xf9, 0xb1, 0xf3, 0x0a));
              return Promise.resolve(0);
            },
            _exit: (status) => settings.onExit(status),
          });
        try {
          await programConsole.run({ show: (text) => texts.push(text), problem() {}, pause() {},
                                     returned() {}, exit() {} });
        } finally {
          window.createOrderedSetDemo = module;
        }
        return texts[texts.length - 1];
      });
      expectEqual(shown, '\u90ed\u658c\n', 'the console after the two writes of 郭斌');
    });
  },
};

const which = process.argv[2];
if (!cases[which]) {
  console.error(`usage: node program_run_test.js ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
main(cases[which]);
