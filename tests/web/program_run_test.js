// The program's run in the page, as a learner has it: the bytes the page captured are the
// program's own, its console shows them as GBK text, the pause waits until a key or a tap, and
// only then does main return and the exit status show.
// Usage: node program_run_test.js key|tap|again|hex
'use strict';

const fs = require('fs');
const { execFileSync } = require('child_process');
const { withPage, main, fail, expectEqual } = require('./browser');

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
  await page.waitForFunction((length) => window.orderedSetDemo.output.length >= length,
                             golden.length, { timeout: 60000 });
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
      await page.keyboard.press('Shift'); // types nothing: no answer
      await checkWaitingAtThePause(page);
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
      const hex = await page.evaluate(() => {
        const view = document.getElementById('hex');
        if (view.hidden) {
          return null;
        }
        return Array.from(view.querySelectorAll('.bytes'), (bytes) => bytes.textContent).join('\n');
      });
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
    });
  },
};

const which = process.argv[2];
if (!cases[which]) {
  console.error(`usage: node program_run_test.js ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
main(cases[which]);
