// The page as a learner uses it, beyond the program's own bytes: a key of millions of characters,
// a line of the paused console selected and copied, the layout at a phone's and a desktop's size,
// the contrast of every text in both colour schemes, and the comparisons each search asked.
// Usage: node page_use_test.js long-key|select|phone|desktop|contrast|walk
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { withPage, main, fail, expectEqual } = require('./browser');

const phones = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
const desktop = { viewport: { width: 1280, height: 800 } };

function atThePause(page) {
  return page.waitForFunction(() => window.orderedSetDemo.phase === 'paused', null,
                              { timeout: 60000 });
}

function explorerReady(page) {
  return page.waitForFunction(() => document.body.dataset.explorer === 'ready', null,
                              { timeout: 60000 });
}

// The answers each view shows now: the elements of [ and ), and the line of equal_range.
function shownAnswers(page) {
  return page.evaluate(() => {
    const view = (id) => {
      const root = document.getElementById(id);
      const marked = (sign) => Array.from(root.querySelectorAll('tbody tr:not(.key)'))
        .filter((row) => row.cells[0].textContent.includes(sign))
        .map((row) => row.cells[1].textContent).join(' and ');
      const summary = root.querySelector('.summary');
      const alert = root.querySelector('[role=alert]');
      return { lower: marked('['), upper: marked(')'),
               summary: summary ? summary.textContent : null,
               alert: alert ? alert.textContent : null };
    };
    return { gbk: view('gbk-view'), utf8: view('utf8-view') };
  });
}

// The text's GBK bytes by iconv, in hex as the views show them.
function gbkHex(text) {
  return Array.from(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: text }),
                    (byte) => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');
}

// Whether the characters from `start` to `end` of the element's text lie on one line.
function onOneLine(page, selector, start, end) {
  return page.$eval(selector, (element, [from, to]) => {
    const range = document.createRange();
    const text = element.firstChild;
    range.setStart(text, from);
    range.setEnd(text, to);
    const tops = new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top)));
    return tops.size === 1;
  }, [start, end]);
}

// "R, G, B[, A]" of a computed colour, its relative luminance, and the contrast of two colours.
const colourScript = `
  function channels(colour) {
    const parts = colour.match(/[\\d.]+/g).map(Number);
    return { r: parts[0], g: parts[1], b: parts[2], a: parts.length > 3 ? parts[3] : 1 };
  }
  function luminance(c) {
    const linear = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  }
  function ratio(one, other) {
    const [light, dark] = [luminance(one), luminance(other)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  }`;

// Every element that shows text of its own (or a form control's value), with the contrast of its
// colour against what lies behind it: the backgrounds of it and its ancestors, blended, down to
// the first opaque one. An element with no opaque background below it is reported as such.
function contrasts(page) {
  return page.evaluate(`(() => {
    ${colourScript}
    function over(top, bottom) {
      const a = top.a + bottom.a * (1 - top.a);
      const mix = (c) => (top[c] * top.a + bottom[c] * bottom.a * (1 - top.a)) / a;
      return { r: mix('r'), g: mix('g'), b: mix('b'), a };
    }
    function background(element) {
      const layers = [];
      for (let e = element; e; e = e.parentElement) {
        const c = channels(getComputedStyle(e).backgroundColor);
        if (c.a > 0) layers.push(c);
        if (c.a === 1) break;
      }
      if (layers.length === 0 || layers[layers.length - 1].a !== 1) return null;
      return layers.reduceRight((below, layer) => over(layer, below));
    }
    const found = [];
    for (const element of document.querySelectorAll('body *')) {
      if (element.closest('[hidden], script, style, noscript') || element.getClientRects().length === 0) continue;
      const own = Array.from(element.childNodes).some((n) => n.nodeType === 3 && n.textContent.trim() !== '');
      const control = (element.tagName === 'INPUT' && element.type === 'text' && element.value !== '') ||
                      element.tagName === 'BUTTON';
      if (!own && !control) continue;
      const style = getComputedStyle(element);
      if (style.visibility === 'hidden') continue;
      const behind = background(element);
      const what = element.tagName.toLowerCase() + (element.id ? '#' + element.id : '') +
                   (element.className ? '.' + String(element.className).replace(/ /g, '.') : '') +
                   ' "' + (element.textContent || element.value).trim().slice(0, 30) + '"';
      if (!behind) { found.push({ what, ratio: null }); continue; }
      const colour = over(channels(style.color), behind);
      found.push({ what, ratio: ratio(colour, behind), colour: style.color,
                   behind: 'rgb(' + [behind.r, behind.g, behind.b].map(Math.round).join(', ') + ')' });
    }
    return found;
  })()`);
}

async function expectContrast(page, when) {
  const all = await contrasts(page);
  if (all.length < 20) {
    fail(`only ${all.length} texts found ${when}`);
  }
  for (const text of all) {
    if (text.ratio === null) {
      fail(`${when}: ${text.what} has no opaque background behind it`);
    } else if (text.ratio < 4.5) {
      fail(`${when}: ${text.what} is ${text.ratio.toFixed(2)}:1 (${text.colour} on ${text.behind})`);
    }
  }
}

// How far the console stands out from the page around it: the contrast of its background and of
// its border (0 where a side has none) against the page's background. A pane needs one at 3:1.
function paneContrast(page) {
  return page.evaluate(`(() => {
    ${colourScript}
    const around = channels(getComputedStyle(document.body).backgroundColor);
    const style = getComputedStyle(document.getElementById('console'));
    const border = Math.min(...['Top', 'Right', 'Bottom', 'Left'].map((side) => {
      const drawn = style['border' + side + 'Style'] !== 'none' &&
        parseFloat(style['border' + side + 'Width']) >= 1;
      return drawn ? ratio(channels(style['border' + side + 'Color']), around) : 0;
    }));
    return { background: ratio(channels(style.backgroundColor), around), border };
  })()`);
}

// Keys whose row must stay on one line in both views, at a phone's size and a desktop's (up to
// three Chinese characters or five Latin letters, even where quotes are as wide as a Chinese
// character), and keys that may wrap: every key's view must be no wider than its place, so that
// nothing of it is cut off and it takes no Tab stop of its own.
const shortKeys = ['王芳', '王小明', 'Anna', 'Tina', 'z', ''];
const longKeys = ['Alexander the Great', 'a'.repeat(100), '\u90ed'.repeat(60), '😀' + 'x'.repeat(40),
                  'the quick brown fox jumps over a lazy dog 郭斌'];

async function expectKeysFit(page, size) {
  for (const key of shortKeys.concat(longKeys)) {
    await page.locator('#key').fill(key);
    const views = await page.evaluate(() => ['gbk-view', 'utf8-view'].map((id) => {
      const view = document.getElementById(id);
      const cell = view.querySelector('tr.key td.key-text');
      let height = null;
      if (cell) {
        // One line box: the text's rectangles, of whatever fonts, span less than two lines.
        const range = document.createRange();
        range.selectNodeContents(cell);
        const line = parseFloat(getComputedStyle(cell).lineHeight);
        height = range.getBoundingClientRect().height / line;
      }
      return { id, wide: view.scrollWidth, room: view.clientWidth, lines: height };
    }));
    for (const view of views) {
      if (view.wide > view.room) {
        fail(`${size}: the ${view.id} is ${view.wide} pixels wide in ${view.room} for the key ` +
             `“${key.slice(0, 20)}”`);
      }
      if (shortKeys.includes(key) && view.lines !== null && view.lines >= 1.5) {
        fail(`${size}: the ${view.id}'s row of the short key “${key}” takes more than one line`);
      }
    }
    const [wide, room] = await page.evaluate(() => [document.documentElement.scrollWidth,
                                                    innerWidth]);
    if (wide > room) {
      fail(`${size}: the page is ${wide} pixels wide in ${room} for the key “${key.slice(0, 20)}”`);
    }
  }
}

// The outline the element with the focus shows, as "style width".
function focusRing(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    return { id: element.id, body: element === document.body,
             ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
  });
}

const cases = {
  // A key of two million characters gets its own answers in both views, and so does the next key.
  async 'long-key'() {
    await withPage(desktop, async (page) => {
      await explorerReady(page);
      await page.locator('#key').fill('陈宇');
      // 郭 two million times: after 郭斌 in both byte orders, and 6,000,000 bytes as UTF-8.
      await page.$eval('#key', (box) => {
        box.value = '\u90ed'.repeat(2000000);
        box.dispatchEvent(new Event('input', { bubbles: true }));
      });
      const long = await shownAnswers(page);
      expectEqual(long.gbk, { lower: '马骏', upper: '马骏',
                              summary: 'equal_range: [马骏, 马骏), count 0: the key is not in the set',
                              alert: null },
                  'the GBK view for 郭 two million times');
      expectEqual(long.utf8, { lower: '陈宇', upper: '陈宇',
                               summary: 'equal_range: [陈宇, 陈宇), count 0: the key is not in the set',
                               alert: null },
                  'the UTF-8 view for 郭 two million times');
      await page.locator('#key').fill('杨敏');
      const after = await shownAnswers(page);
      expectEqual([after.gbk.lower, after.gbk.upper, after.utf8.lower, after.utf8.upper],
                  ['杨敏', 'end()', '杨敏', '郭斌'], 'the answers for 杨敏 after the long key');
    });
  },
  // A drag across a line of the paused console selects it, and Ctrl+C copies it: neither ends the
  // wait. A click then does.
  async select() {
    await withPage(desktop, async (page) => {
      await atThePause(page);
      const box = await page.locator('#output').boundingBox();
      const y = box.y + 8;
      await page.mouse.move(box.x + 2, y);
      await page.mouse.down();
      await page.mouse.move(box.x + 120, y, { steps: 5 });
      await page.mouse.move(box.x + 240, y, { steps: 5 });
      await page.mouse.up();
      const selected = await page.evaluate(() => String(window.getSelection()));
      if (selected.length < 3) {
        fail(`the drag selected "${selected}"`);
      }
      await page.keyboard.press('Control+c');
      expectEqual(await page.evaluate(() => [window.orderedSetDemo.phase,
                                            window.orderedSetDemo.mainReturned]),
                  ['paused', false], 'the run after a line was selected and copied');
      await page.locator('#output').click();
      await page.waitForFunction(() => window.orderedSetDemo.phase === 'exited');
      expectEqual(await page.evaluate(() => window.orderedSetDemo.status), 0, 'the exit status');
    });
  },
  // On a phone: short keys on one line and no view wider than its place; hex breaks only between
  // bytes, words only between words, and the key is quoted.
  async phone() {
    await withPage(phones, async (page) => {
      await explorerReady(page);
      await expectKeysFit(page, '390 by 844');
      const key = 'the quick brown fox jumps over a lazy dog 郭斌';
      await page.locator('#key').fill(key);
      expectEqual(await page.$eval('#gbk-view tr.key', (row) => Array.from(row.cells, (cell) =>
        cell.textContent)), ['', `“${key}”`, gbkHex(key), 'the key would go here'], "the key's row");
      for (const view of ['gbk-view', 'utf8-view']) {
        const selector = `#${view} tr.key td.bytes`;
        const hex = await page.$eval(selector, (cell) => cell.textContent);
        for (let at = 0; at < hex.length; at += 3) {
          if (!(await onOneLine(page, selector, at, at + 2))) {
            fail(`the ${view}'s hex of the key breaks inside the byte ${hex.slice(at, at + 2)}`);
          }
        }
        const said = `#${view} tr.key td:last-child`;
        const words = await page.$eval(said, (cell) => cell.textContent);
        let at = 0;
        for (const word of words.split(' ')) {
          if (!(await onOneLine(page, said, at, at + word.length))) {
            fail(`the ${view}'s "${words}" breaks inside "${word}"`);
          }
          at += word.length + 1;
        }
      }
      if ((await page.evaluate(() => document.documentElement.scrollWidth)) > 390) {
        fail('the page is wider than the screen with a long key');
      }
    });
  },
  // At a desktop's size: a part that is not ready says so; the key box and both views' answers are
  // on the screen at once; the focus shows a ring wherever it is; both views fit side by side,
  // with short keys on one line.
  async desktop() {
    await withPage(desktop, async (page) => {
      // Before any script has run: what the views show.
      // What the views showed once the page was parsed (browser.js notes it), if the explorer was
      // not ready by then.
      const early = await page.evaluate(() => window.viewsAtFirst || {});
      for (const [view, text] of Object.entries(early)) {
        if (!/preparing/i.test(text)) {
          fail(`the ${view} shows "${text}" before the explorer is ready`);
        }
      }
      await atThePause(page);
      expectEqual(await focusRing(page), { id: 'console', body: false, ring: true },
                  'the focus ring at the first pause');
      await explorerReady(page);
      const inView = await page.evaluate(() => {
        const seen = (selector) => {
          const rect = document.querySelector(selector).getBoundingClientRect();
          return rect.top >= 0 && rect.bottom <= window.innerHeight && rect.height > 0;
        };
        return ['#key', '#gbk-view table', '#gbk-view .summary', '#utf8-view table',
                '#utf8-view .summary'].filter((selector) => !seen(selector));
      });
      expectEqual(inView, [], 'what is not on the screen at 1280 by 800 with the key box');
      const visited = [];
      // From the console to the last control; past it, the focus leaves the page. A view wider
      // than its place would take the focus too, to be scrolled by keyboard: none may be.
      for (let step = 0; step < 6; step++) {
        await page.keyboard.press('Tab');
        const ring = await focusRing(page);
        if (ring.body) {
          break;
        }
        visited.push(ring.id);
        if (!ring.ring) {
          fail(`no focus ring on ${ring.id}`);
        }
      }
      if (!visited.includes('key') || !visited.includes('show-hex')) {
        fail(`Tab did not reach the key box and the hex box: ${visited}`);
      }
      if (visited.some((id) => id.endsWith('-view'))) {
        fail(`Tab stopped at a view, which scrolls: ${visited}`);
      }
      const sideBySide = await page.evaluate(() => {
        const [gbk, utf8] = ['gbk-view', 'utf8-view'].map((id) =>
          document.getElementById(id).getBoundingClientRect());
        return utf8.left >= gbk.right && utf8.top === gbk.top;
      });
      expectEqual(sideBySide, true, 'the views side by side at 1280 by 800');
      await expectKeysFit(page, '1280 by 800');
    });
  },
  // Every text at least 4.5:1 against its background, in both colour schemes, in each state; the
  // console a pane of its own, its background or its border at least 3:1 against the page.
  async contrast() {
    for (const colorScheme of ['light', 'dark']) {
      await withPage({ ...desktop, colorScheme }, async (page) => {
        await atThePause(page);
        await explorerReady(page);
        await page.locator('#key').fill('李');
        await expectContrast(page, `${colorScheme}, paused`);
        const pane = await paneContrast(page);
        if (Math.max(pane.background, pane.border) < 3) {
          fail(`${colorScheme}: the console does not stand out from the page: its background is ` +
               `${pane.background.toFixed(2)}:1 against it and its border ` +
               `${pane.border.toFixed(2)}:1`);
        }
        await page.locator('#key').fill('😀');
        await expectContrast(page, `${colorScheme}, a key GBK lacks`);
        await page.locator('#console').click();
        await page.waitForFunction(() => window.orderedSetDemo.phase === 'exited');
        await page.locator('#show-hex').check();
        await expectContrast(page, `${colorScheme}, ended, with hex`);
      });
    }
  },
  // The comparisons lower_bound and upper_bound asked: each answered truly (by the key's and the
  // name's bytes, from iconv), each search's bound is the least element that answered for it, a
  // set of five asks at most three times, and each line the page shows says just that.
  async walk() {
    const rows = fs.readFileSync(path.join(__dirname, 'bound-keys.tsv'), 'utf8').split('\n')
      .filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => line.split('\t')[1]);
    const bytesOf = (text, encoding) => (encoding === 'utf8' ? Buffer.from(text, 'utf8') :
      execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: text, stdio: 'pipe' }));
    await withPage(desktop, async (page) => {
      await explorerReady(page);
      for (const key of rows) {
        await page.locator('#key').fill(key);
        const got = await page.evaluate(() => {
          const explored = window.orderedSetDemo.explored;
          const out = {};
          for (const view of ['gbk', 'utf8']) {
            const answer = explored[view];
            if (answer.missing !== undefined) {
              continue;
            }
            const decoder = new TextDecoder(view === 'gbk' ? 'gbk' : 'utf-8');
            const lines = Array.from(document.querySelectorAll(`#${view}-view .walk li`),
                                     (li) => li.textContent);
            const heads = Array.from(document.querySelectorAll(`#${view}-view .walk h3`),
                                     (h) => h.textContent);
            out[view] = { names: answer.names.map((n) => decoder.decode(n)), lower: answer.lower,
                          upper: answer.upper, walk: answer.walk, lines, heads };
          }
          return out;
        });
        for (const [view, answer] of Object.entries(got)) {
          let keyBytes;
          try {
            keyBytes = bytesOf(key, view);
          } catch (noBytes) {
            continue;
          }
          const shownKey = `“${key}”`;
          const expectedLines = [];
          const expectedHeads = [];
          for (const search of ['lower', 'upper']) {
            const asked = answer.walk[search];
            if (asked.length < 1 || asked.length > 3) {
              fail(`${view} ${search}_bound of ${key} asked ${asked.length} times`);
            }
            let least = answer.names.length;
            for (const question of asked) {
              const name = bytesOf(answer.names[question.element], view);
              const truth = question.keyFirst ? Buffer.compare(keyBytes, name) < 0 :
                Buffer.compare(name, keyBytes) < 0;
              if (question.answer !== truth) {
                fail(`${view} ${search}_bound of ${key}: a wrong answer ${JSON.stringify(question)}`);
              }
              // lower_bound asks "element < key?" and keeps the element on a no; upper_bound asks
              // "key < element?" and keeps it on a yes.
              const keeps = search === 'lower' ? question.keyFirst === false && !question.answer :
                question.keyFirst === true && question.answer;
              if (keeps) {
                least = Math.min(least, question.element);
              }
              const element = answer.names[question.element];
              expectedLines.push(question.keyFirst ?
                `${shownKey} < ${element}? ${question.answer ? 'yes' : 'no'}` :
                `${element} < ${shownKey}? ${question.answer ? 'yes' : 'no'}`);
            }
            expectEqual(least, answer[search], `${view} ${search}_bound of ${key} by its questions`);
            expectedHeads.push(`${search}_bound compared ` +
                               (asked.length === 1 ? 'once' : `${asked.length} times`));
          }
          expectEqual(answer.lines, expectedLines, `the ${view} view's questions for ${key}`);
          expectEqual(answer.heads, expectedHeads, `the ${view} view's counts for ${key}`);
        }
      }
    });
  },
};

const which = process.argv[2];
if (!cases[which]) {
  console.error(`usage: node page_use_test.js ${Object.keys(cases).join('|')}`);
  process.exit(2);
}
main(cases[which]);
