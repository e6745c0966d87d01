// The explorer of bounds against the table of keys whose answers a native set gave: every key
// typed into the page must get the same lower_bound and upper_bound in both views, equal_range
// must be the pair of them, and a key that GBK cannot hold must get a message, not an answer, that
// a learner can read.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { withPage, main, fail, expectEqual } = require('./browser');

const rows = fs
  .readFileSync(path.join(__dirname, 'bound-keys.tsv'), 'utf8')
  .split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => {
    const [label, key, gbkLower, gbkUpper, utf8Lower, utf8Upper] = line.split('\t');
    return { label, key, gbk: [gbkLower, gbkUpper], utf8: [utf8Lower, utf8Upper] };
  });

// The key's GBK bytes by the C library's converter, outside the browser; null where it has none.
function gbkByIconv(key) {
  try {
    return Array.from(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: key,
                                                                             stdio: 'pipe' }));
  } catch (noBytes) {
    return null;
  }
}

// What the page answered for the key now in the box, each answer named as the table names it.
function answers(page) {
  return page.evaluate(() => {
    const explored = window.orderedSetDemo.explored;
    const decoders = { gbk: new TextDecoder('gbk'), utf8: new TextDecoder('utf-8') };
    const named = (view) => {
      const answer = explored[view];
      if (answer.missing !== undefined) {
        return { bounds: ['not in GBK', 'not in GBK'], range: null, key: null };
      }
      const name = (position) =>
        position < answer.names.length ? decoders[view].decode(answer.names[position]) : 'end()';
      return { bounds: [name(answer.lower), name(answer.upper)],
               range: [answer.first === answer.lower, answer.second === answer.upper],
               key: answer.key ? Array.from(answer.key) : null };
    };
    // The drawing: the element (or end()) of the row marked [ and of the row marked ), the row
    // that comes right after the key's own row (null where there is none), and the line under it.
    const drawn = (id) => {
      const marked = { '[': [], ')': [] };
      let afterKey = null;
      let keyRowSeen = false;
      for (const row of document.querySelectorAll(`#${id} tbody tr`)) {
        const [mark, element] = row.cells;
        if (row.classList.contains('key')) {
          keyRowSeen = true;
          continue;
        }
        if (keyRowSeen && afterKey === null) {
          afterKey = element.textContent;
        }
        for (const sign of Object.keys(marked)) {
          if (mark.textContent.includes(sign)) {
            marked[sign].push(element.textContent);
          }
        }
      }
      const summary = document.querySelector(`#${id} .summary`);
      return { bounds: [marked['['].join(' and '), marked[')'].join(' and ')], afterKey,
               summary: summary ? summary.textContent : null };
    };
    return { gbk: named('gbk'), utf8: named('utf8'), gbkDrawn: drawn('gbk-view'),
             utf8Drawn: drawn('utf8-view'),
             alert: (document.querySelector('#gbk-view [role=alert]') || {}).textContent || null };
  });
}

// A view's drawing against the table's answers: [ and ) at their rows; for a key not in the set,
// its own row right before the element it would be inserted before; the line of equal_range.
function expectDrawn(drawn, [lower, upper], row, view) {
  expectEqual(drawn.bounds, [lower, upper], `the ${view} view's [ and ) for ${row.label}`);
  const inTheSet = lower === row.key;
  expectEqual(drawn.afterKey, inTheSet ? null : lower,
              `the row after the ${view} view's key row for ${row.label}`);
  const expected = `equal_range: [${lower}, ${upper}), count ${inTheSet ? 1 : 0}: the key is ` +
    (inTheSet ? 'in the set' : 'not in the set');
  expectEqual(drawn.summary, expected, `the ${view} view's equal_range for ${row.label}`);
}

// What the GBK view says of a key that GBK cannot hold: the first character it lacks, quoted where
// it shows, and named by its code alone where it shows nothing by itself (a quoted no-break space
// reads as an ordinary space, refused).
const lacks = 'is not in code page 936 (GBK), so this key has no GBK bytes and the set cannot be ' +
  'asked.';
const invisible = 'a character that shows nothing by itself,';
const refusals = [
  ['😀', `“😀” (U+1F600) ${lacks}`],
  ['郭⺁', `“⺁” (U+2E81) ${lacks}`],
  ['a\u00a0b', `U+00A0, ${invisible} ${lacks}`], // no-break space
  ['\u2003', `U+2003, ${invisible} ${lacks}`], // em space
  ['\u200d', `U+200D, ${invisible} ${lacks}`], // zero-width joiner
  ['\ufeff', `U+FEFF, ${invisible} ${lacks}`], // zero-width no-break space
  ['e\u0301', `U+0301, ${invisible} ${lacks}`], // combining acute accent, on the e
  ['\u0085', `U+0085, ${invisible} ${lacks}`], // next line, a control character
];

// The explorer's sets are the program's second set, not a copy of it: the GBK view lists the very
// bytes of the line the program wrote for name2 (its fourth), each name followed by a tab, and the
// UTF-8 view holds the same names. Asked once the explorer is ready, when the program is at its
// pause and has written every line.
async function expectTheProgramsNames(page) {
  const got = await page.evaluate(() => {
    const state = window.orderedSetDemo;
    const lines = [];
    let start = 0;
    state.output.forEach((byte, at) => {
      if (byte === 0x0a) {
        lines.push(Array.from(state.output.slice(start, at)));
        start = at + 1;
      }
    });
    const gbk = new TextDecoder('gbk');
    const utf8 = new TextDecoder('utf-8');
    const hex = (bytes) => bytes.map((byte) => byte.toString(16).toUpperCase().padStart(2, '0'))
      .join(' ');
    return {
      printed: lines[3] ? hex(lines[3]) : null,
      listed: hex(state.explored.gbk.names.flatMap((name) => [...Array.from(name), 0x09])),
      gbkNames: state.explored.gbk.names.map((name) => gbk.decode(name)).sort(),
      utf8Names: state.explored.utf8.names.map((name) => utf8.decode(name)).sort(),
    };
  });
  expectEqual(got.listed, got.printed,
              "the GBK view's names against the line that the program wrote for name2");
  expectEqual(got.utf8Names, got.gbkNames, "the UTF-8 view's names against the GBK view's");
}

main(async () => {
  await withPage({}, async (page) => {
    await page.waitForFunction(() => document.body.dataset.explorer === 'ready');
    await expectTheProgramsNames(page);
    for (const row of rows) {
      let got;
      try {
        await page.locator('#key').fill(row.key, { timeout: 5000 });
        got = await answers(page);
      } catch (error) {
        // Not only that a wait ran out: which key, what the table answers and what the page shows.
        const shown = await answers(page).then((now) => JSON.stringify([now.gbk.bounds, now.utf8.bounds]),
                                                (why) => `nothing (${why.message.split('\n')[0]})`);
        fail(`the key ${row.label} (${row.key}): ${error.message.split('\n')[0]}; the table ` +
             `answers ${JSON.stringify([row.gbk, row.utf8])}, the page shows ${shown}`);
        continue;
      }
      expectEqual(got.gbk.key, gbkByIconv(row.key), `the GBK bytes of ${row.label} (${row.key})`);
      expectEqual(got.gbk.bounds, row.gbk, `GBK bounds of ${row.label} (${row.key})`);
      expectEqual(got.utf8.bounds, row.utf8, `UTF-8 bounds of ${row.label} (${row.key})`);
      if (row.gbk[0] === 'not in GBK') {
        if (!got.alert || !got.alert.includes(row.key)) {
          fail(`no message naming ${row.key} for a key GBK lacks: ${got.alert}`);
        }
      } else {
        expectEqual(got.gbk.range, [true, true], `GBK equal_range of ${row.label}`);
        expectDrawn(got.gbkDrawn, row.gbk, row, 'GBK');
      }
      expectEqual(got.utf8.range, [true, true], `UTF-8 equal_range of ${row.label}`);
      expectDrawn(got.utf8Drawn, row.utf8, row, 'UTF-8');
    }
    for (const [key, message] of refusals) {
      await page.locator('#key').fill(key);
      expectEqual(await page.$eval('#gbk-view', (view) => view.textContent), message,
                  `the GBK view for the key ${Array.from(key, (c) =>
                    'U+' + c.codePointAt(0).toString(16).toUpperCase()).join(' ')}`);
    }
  });
});
